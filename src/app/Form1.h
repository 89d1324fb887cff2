// SPDX-License-Identifier: MIT
#pragma once

#include "core/ApproxState.h"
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

    void Form_Load();      // start-up: the Idle state, 低　速 selected
    void Command1_Click(); // start
    void Command2_Click(); // stop
    void Command3_Click(); // exit, after a question
    void Command4_Click(); // initialize
    void Timer1_Timer();   // one tick

    CommandButton& Command1() const; // 計算開始, start
    CommandButton& Command2() const; // 計算停止, stop
    CommandButton& Command3() const; // 終　了, exit
    CommandButton& Command4() const; // 初期化, initialize
    // The four speeds, in the order a tick examines them, each with its step.
    OptionButton& Option1() const; // 高　速, 100
    OptionButton& Option2() const; // 中　速, 10
    OptionButton& Option3() const; // 低　速, 1
    OptionButton& Option4() const; // 光　速, 10000
    PictureBox& Picture1() const;  // the lower panel, beside Label1 "ｅ＝": (1 + 1/n)^n
    PictureBox& Picture2() const;  // the upper panel, beside Label2 "ｎ＝": the count n
    Timer& Timer1() const;         // on while running
    MMControl& MMControl1() const; // plays the chimes, never shown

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
