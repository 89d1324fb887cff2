// SPDX-License-Identifier: MIT
#include "app/Form1.h"

#include "app/Form1Description.h"
#include "app/Tick.h"
#include "forms/Boolean.h"
#include "forms/CommandButton.h"
#include "forms/runtime/MessageBox.h"
#include "forms/OptionButton.h"
#include "forms/PictureBox.h"
#include "forms/runtime/Platform.h"
#include "forms/Timer.h"
#include "media/MMControl.h"
#include "app/PlayChime.h"

// Carries the window from button clicks and timer ticks to the count and its two panels. The
// constructor looks up each control once and binds the handlers by name; Form_Load then sets the
// idle state. Starting and stopping do no more than switch the timer and the buttons, while each
// tick passes state_ to RunTick along with the speed buttons and panels. The enabled buttons are
// what keeps the order of calls: initializing and leaving are possible only while the timer is
// off.
Form1::Form1(QWidget* parent)
    : Form(Form1Description(), parent), command1_(&control<CommandButton>("Command1")),
      command2_(&control<CommandButton>("Command2")),
      command3_(&control<CommandButton>("Command3")),
      command4_(&control<CommandButton>("Command4")), option1_(&control<OptionButton>("Option1")),
      option2_(&control<OptionButton>("Option2")), option3_(&control<OptionButton>("Option3")),
      option4_(&control<OptionButton>("Option4")), picture1_(&control<PictureBox>("Picture1")),
      picture2_(&control<PictureBox>("Picture2")), timer1_(&control<Timer>("Timer1")),
      mmControl1_(&control<MMControl>("MMControl1"))
{
    setAccessibleDescription(QString::fromUtf16(kFormulaText));
    bindLoad("Form_Load", [this] { Form_Load(); });
    bind("Command1", "Command1_Click", [this] { Command1_Click(); });
    bind("Command2", "Command2_Click", [this] { Command2_Click(); });
    bind("Command3", "Command3_Click", [this] { Command3_Click(); });
    bind("Command4", "Command4_Click", [this] { Command4_Click(); });
    bind("Timer1", "Timer1_Timer", [this] { Timer1_Timer(); });
}

CommandButton& Form1::Command1() const { return *command1_; }
CommandButton& Form1::Command2() const { return *command2_; }
CommandButton& Form1::Command3() const { return *command3_; }
CommandButton& Form1::Command4() const { return *command4_; }
OptionButton& Form1::Option1() const { return *option1_; }
OptionButton& Form1::Option2() const { return *option2_; }
OptionButton& Form1::Option3() const { return *option3_; }
OptionButton& Form1::Option4() const { return *option4_; }
PictureBox& Form1::Picture1() const { return *picture1_; }
PictureBox& Form1::Picture2() const { return *picture2_; }
Timer& Form1::Timer1() const { return *timer1_; }
MMControl& Form1::MMControl1() const { return *mmControl1_; }

void Form1::Form_Load()
{
    // Comes before the settings below, so that they have the last word over anything handled
    // during this call.
    Platform::DoEvents();
    Command1().SetEnabled(vbTrue);
    Command2().SetEnabled(vbFalse);
    Command4().SetEnabled(vbFalse);
    Timer1().SetEnabled(vbFalse);
    state_.ResetCount();
    // Exactly one of the four is left set, Option3, the slowest speed with a step of 1.
    Option1().SetValue(vbFalse);
    Option2().SetValue(vbFalse);
    Option3().SetValue(vbTrue);
    Option4().SetValue(vbFalse);
}

// Command3 and Command4 are disabled for the run, so the count cannot be reset by a click between
// two ticks. The count itself is not touched here: after a stop, the run goes on from where it
// stood.
void Form1::Command1_Click()
{
    Command1().SetEnabled(vbFalse);
    Command2().SetEnabled(vbTrue);
    Command3().SetEnabled(vbFalse);
    Command4().SetEnabled(vbFalse);
    Timer1().SetEnabled(vbTrue);
}

// The reverse of Command1_Click, also called by Timer1_Timer at the end of the range. The count
// and both panels keep their values, and Command4 becomes available to clear them.
void Form1::Command2_Click()
{
    Command1().SetEnabled(vbTrue);
    Command2().SetEnabled(vbFalse);
    Command3().SetEnabled(vbTrue);
    Command4().SetEnabled(vbTrue);
    Timer1().SetEnabled(vbFalse);
}

void Form1::Command3_Click()
{
    // PlayChime returns at once, so the question does not wait for the sound to finish.
    PlayChime(*this, QStringLiteral("endpinpon.wav"));
    const int answer = MsgBox(QString::fromUtf16(kExitQuestion), MsgBoxStyle::YesNo,
                              QString::fromUtf16(kProgramTitle));
    // Any other answer changes nothing, and the window stays in its stopped state.
    if (answer == MsgBoxResult::Yes)
        Platform::End(0);
}

void Form1::Command4_Click()
{
    PlayChime(*this, QStringLiteral("pinpon.wav"));
    state_.ResetCount();
    Picture1().Cls();
    Picture2().Cls();
    // Nothing is left to initialize now; the next stop enables the button again.
    Command4().SetEnabled(vbFalse);
}

void Form1::Timer1_Timer()
{
    // The speed buttons go in the order in which a tick examines them. The count belongs in
    // Picture2, the upper panel, and the value in Picture1, the lower one.
    const TickOutcome outcome = RunTick(state_, {&Option1(), &Option2(), &Option3(), &Option4()},
                                        {.count = Picture2(), .value = Picture1()});
    if (outcome == TickOutcome::CountAtEnd) {
        // The count has reached the end of its range: rather than lose the window and its
        // values to an overflow error, stop as the stop button does and say why.
        Command2_Click();
        // The box comes after the stop, so the timer is already disabled while it waits for an
        // answer.
        MsgBox(QString::fromUtf16(kCountAtEndMessage),
               MsgBoxStyle::OKOnly | MsgBoxStyle::Information, QString::fromUtf16(kProgramTitle));
    }
}
