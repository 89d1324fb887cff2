// SPDX-License-Identifier: MIT
// Writes every text the program can show, as a JSON array of strings: the window's title and
// captions, the boxes' title and messages, the run-time errors as their box words them, and the
// boxes' buttons as Qt's Japanese translation (the one the program loads) words them. The
// browser's build cuts its embedded faces to these characters, and its tests check the faces
// against them, so a text added to the program reaches both by itself.
// usage: textlist <qtbase_ja.qm> <output.json>
#include "app/Form1Description.h"
#include "core/RuntimeError.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QString>
#include <QTranslator>

#include <cstdio>

namespace {
void add(QJsonArray& texts, const QString& text)
{
    if (!text.isEmpty() && !texts.contains(text))
        texts.append(text);
}

void add(QJsonArray& texts, const char16_t* text)
{
    if (text)
        add(texts, QString::fromUtf16(text));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <qtbase_ja.qm> <output.json>\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QTranslator qt;
    if (!qt.load(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const FormDescription& form = Form1Description();
    QJsonArray texts;
    add(texts, form.caption);
    for (const ControlDescription& row : form.controls)
        add(texts, row.caption);
    add(texts, kProgramTitle);
    add(texts, kExitQuestion);
    add(texts, kCountAtEndMessage);
    // The control and the status in a control's failure are ASCII, as its name is.
    for (const RuntimeError& error :
         {RuntimeErrors::overflow(), RuntimeErrors::divisionByZero(),
          RuntimeErrors::controlFailure("MMControl1.Command", "0x80004005")})
        add(texts, QString::fromStdString(RuntimeErrors::boxText(error)));
    // The buttons of the program's boxes (Yes and No; OK), as Qt's theme names them.
    for (const char* button : {"&Yes", "&No", "OK"}) {
        const QString text = qt.translate("QPlatformTheme", button);
        if (text.isEmpty()) {
            std::fprintf(stderr, "%s: %s has no Japanese for %s\n", argv[0], argv[1], button);
            return 1;
        }
        add(texts, text);
    }
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(QJsonDocument(texts).toJson(QJsonDocument::Indented)) < 0 || !out.commit()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
