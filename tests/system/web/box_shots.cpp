// SPDX-License-Identifier: MIT
// Draws the program's two message boxes as the Linux program draws them, in the same faces as
// the page embeds, for the browser tests to hold the page's boxes against: the exit question
// (終　了), the box at the count's end, and a run-time error (Picture2's Cls failing under
// 初期化). Each box's client area as <name>.png, its message alone (the label, where the box
// lays it) as <name>-text.png.
// usage: eapprox-box-shots <folder>
#include "BoxAnswerer.h"
#include "FormDriver.h"
#include "FormFixture.h"

#include "testing/ApproxStateTesting.h"

#include <QDir>
#include <QLabel>

#include <cstdio>

namespace {
bool save(QMessageBox& box, const QString& folder, const QString& name)
{
    const QImage whole = box.grab().toImage();
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return false;
    const QRect place(label->mapTo(&box, QPoint(0, 0)), label->size());
    return whole.save(QDir(folder).filePath(name + QStringLiteral(".png"))) &&
           whole.copy(place).save(QDir(folder).filePath(name + QStringLiteral("-text.png")));
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    FormFixture form;
    bool saved = true;
    {
        BoxAnswerer answerer(QMessageBox::No, [&](QMessageBox& box) {
            saved = save(box, folder, QStringLiteral("exit-question")) && saved;
        });
        click(form->Command3());
        saved = answerer.answered && saved;
    }
    click(form->Command1());
    ApproxStateTesting::setCount(form->state(), 2147483646);
    tick(*form);
    {
        BoxAnswerer answerer(QMessageBox::Ok, [&](QMessageBox& box) {
            saved = save(box, folder, QStringLiteral("count-at-end")) && saved;
        });
        tick(*form);
        saved = answerer.answered && saved;
    }
    {
        BoxAnswerer answerer(QMessageBox::Ok, [&](QMessageBox& box) {
            saved = save(box, folder, QStringLiteral("runtime-error")) && saved;
        });
        FaultInjection::arm(QStringLiteral("Picture2"), QStringLiteral("Cls"));
        click(form->Command4());
        saved = answerer.answered && saved;
    }
    if (!saved) {
        std::fprintf(stderr, "eapprox-box-shots: a box was not shown or not written\n");
        return 1;
    }
    return 0;
}
