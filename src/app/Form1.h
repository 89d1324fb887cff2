// SPDX-License-Identifier: MIT
#pragma once

#include "approx/ApproxState.h"
#include "forms/Form.h"

class CommandButton;
class OptionButton;
class PictureBox;
class Timer;
class MMControl;

// The program's window and its event handlers.
class Form1 : public Form {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Timer1_Timer();

    CommandButton& Command1() const;
    CommandButton& Command2() const;
    CommandButton& Command3() const;
    CommandButton& Command4() const;
    OptionButton& Option1() const;
    OptionButton& Option2() const;
    OptionButton& Option3() const;
    OptionButton& Option4() const;
    PictureBox& Picture1() const;
    PictureBox& Picture2() const;
    Timer& Timer1() const;
    MMControl& MMControl1() const;

    ApproxState& state() { return state_; }
    const ApproxState& state() const { return state_; }

private:
    ApproxState state_;
    // Looked up once: the handlers reach their controls on every tick.
    CommandButton *command1_, *command2_, *command3_, *command4_;
    OptionButton *option1_, *option2_, *option3_, *option4_;
    PictureBox *picture1_, *picture2_;
    Timer* timer1_;
    MMControl* mmControl1_;
};
