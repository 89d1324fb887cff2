// SPDX-License-Identifier: MIT
// Writes the program's icon from the same drawing the window uses: the 32 × 32 PNG, the ICO a
// Windows build links into the program file, and whole-factor enlargements for icon themes
// (nearest neighbour, so that every pixel stays a sharp square).
#include "app/Form1Icon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: icongen <output folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QImage icon = Form1Icon();

    bool ok = icon.save(out.filePath(QStringLiteral("eapprox.png")), "PNG");
    QImageWriter ico(out.filePath(QStringLiteral("eapprox.ico")), "ico");
    ok = ok && ico.write(icon);
    for (int factor : {2, 4, 8}) {
        const int size = 32 * factor;
        const QImage scaled =
            icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        ok = ok && scaled.save(out.filePath(QStringLiteral("eapprox-%1.png").arg(size)), "PNG");
    }
    if (!ok) {
        std::fprintf(stderr, "icongen: could not write the icon files into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
