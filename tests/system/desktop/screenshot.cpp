// SPDX-License-Identifier: MIT
// Draws the README's picture: the window paused at the end of the count, the widest values in
// both panels. `make screenshot` runs it; no test writes the picture.
// usage: eapprox-screenshot <file.png>
#include "BoxAnswerer.h"
#include "FormDriver.h"
#include "FormFixture.h"

#include "testing/ApproxStateTesting.h"

#include "forms/PictureBox.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    FormFixture form;
    click(form->Command1());
    ApproxStateTesting::setCount(form->state(), 2147483646);
    tick(*form);
    // The next tick finds the count at its end: the box says so and the run pauses.
    BoxAnswerer answerer(QMessageBox::Ok);
    tick(*form);
    if (!answerer.answered || !QTest::qWaitFor([&] { return !form->Picture1().repaintPending(); }))
        return 1;
    if (!form->grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "eapprox-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
