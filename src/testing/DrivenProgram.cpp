// SPDX-License-Identifier: MIT
// The program as tests drive it from outside, where they cannot reach into the process (the
// Windows build under Wine, the whole program on a desktop): EAPPROX_FAULT="Control.Member" makes that operation fail once, and
// EAPPROX_STATE_FILE receives the count and the value shown when the program ends. A console
// program, so that its messages reach the test.
#include "app/Form1.h"
#include "app/Program.h"
#include "forms/PictureBox.h"
#include "testing/FaultInjection.h"

#include <QApplication>
#include <QFile>

#include <cstdlib>

int main(int argc, char* argv[])
{
    if (!Program::prepare("eapprox"))
        return EXIT_FAILURE;
    // As main() does, so that the driven window paints as the program's.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    Program::setUp(app);
    const QString fault = qEnvironmentVariable("EAPPROX_FAULT");
    if (const auto dot = fault.indexOf(u'.'); dot > 0)
        FaultInjection::arm(fault.left(dot), fault.mid(dot + 1));
    Form1 form;
    const int status = form.run();
    if (const QString path = qEnvironmentVariable("EAPPROX_STATE_FILE"); !path.isEmpty()) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(QStringLiteral("count=%1 value=%2 bits=%3\n")
                          .arg(form.state().n())
                          .arg(form.Picture1().text().trimmed())
                          .arg(form.state().eApprox(), 0, 'g', 17)
                          .toUtf8());
    }
    return status;
}
