// SPDX-License-Identifier: MIT
// The driven program on the desktop systems (linux, windows; the browser's is
// systems/web/DrivenProgram.cpp): the program as tests drive it from outside, where they cannot
// reach into the process (the Windows build under Wine, the whole program on a desktop).
// EAPPROX_FAULT="Control.Member" makes that operation fail once, EAPPROX_START_COUNT=N starts
// the count at N (the end of the count without 200 million ticks), and EAPPROX_STATE_FILE
// receives the count and the value shown when the program ends. A console program, so that its
// messages reach the test: its own lines on stderr, and Qt's logged messages written there too,
// which Qt's own handler did not bring to it under Wine.
#include "app/Form1.h"
#include "app/Program.h"
#include "forms/PictureBox.h"
#include "testing/ApproxStateTesting.h"
#include "testing/FaultInjection.h"

#include <QApplication>
#include <QEvent>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {
void toStderr(QtMsgType, const QMessageLogContext&, const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}
// The window's load handler sets the count back to 0: the count is set once it is shown.
class StartCount : public QObject {
public:
    StartCount(Form1& form, int start) : QObject(&form), form_(form), start_(start) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            ApproxStateTesting::setCount(form_.state(), start_);
            form_.removeEventFilter(this);
        }
        return false;
    }

private:
    Form1& form_;
    const int start_;
};
} // namespace

int main(int argc, char* argv[])
{
    // First, so that the program's own handler passes on to it.
    qInstallMessageHandler(toStderr);
    const std::unique_ptr<QApplication> app = Program::start(argc, argv);
    if (!app)
        return EXIT_FAILURE;
    Program::setUp(*app);
    const QString fault = qEnvironmentVariable("EAPPROX_FAULT");
    if (const auto dot = fault.indexOf(u'.'); dot > 0)
        FaultInjection::arm(fault.left(dot), fault.mid(dot + 1));
    Form1 form;
    bool counted = false;
    const int start = qEnvironmentVariableIntValue("EAPPROX_START_COUNT", &counted);
    if (counted && start >= 0)
        form.installEventFilter(new StartCount(form, start));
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
