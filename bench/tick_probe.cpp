// SPDX-License-Identifier: MIT
// The program's window, built by Program::setUp and shown as Form::run does it, counting when
// eapprox-bench says. The same file is built against an earlier commit of the program to
// measure the design it replaced side by side, and once more as the wake floor: the same
// window whose timer wakes as it does when counting, with no tick connected, so that nothing
// changes and nothing repaints. What the program costs above the floor is its own.

#include "Probe.h"

#include "app/Form1.h"
#include "app/Program.h"
#include "forms/CommandButton.h"
#include "forms/OptionButton.h"
#include "forms/PictureBox.h"
#ifdef EAPPROX_WAKES_ONLY
#include "forms/Timer.h"
#endif
#ifdef EAPPROX_PREVIOUS_DESIGN
#include "app/Form1Description.h"
#include "forms/Platform.h"
#include "media/MMControl.h"
#endif

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[])
{
    if (Program::reportMissingDisplay("eapprox-tick-probe"))
        return EXIT_FAILURE;
#ifdef EAPPROX_MAIN_TURNS_OFF_MITSHM
    // As main() does.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
#endif
    QApplication app(argc, argv);
#ifdef EAPPROX_PREVIOUS_DESIGN
    // The design before had its start-up inside Program::run; these are its steps up to the
    // window.
    QApplication::setApplicationName(QStringLiteral("eapprox"));
    Platform::initialize(app);
    Platform::setTitle(QString::fromUtf16(kProgramTitle));
    MMControl::registerKind();
#else
    Program::setUp(app);
#endif

    Form1 form;
    form.raiseLoad();
#ifdef EAPPROX_WAKES_ONLY
    QObject::disconnect(&form.Timer1(), &Timer::timer, nullptr, nullptr);
#endif
    if (argc > 1)
        form.move(std::atoi(argv[1]), 0);
    form.show();
    form.focusFirstTabStop();
    Probe::TickSession session(
        {&form,
         &form.Command1(),
         &form.Command2(),
         {&form.Option3(), &form.Option2(), &form.Option1(), &form.Option4()},
         &form.Picture2(),
         [&form] { return std::int64_t(form.state().n()); }});
    return QCoreApplication::exec();
}
