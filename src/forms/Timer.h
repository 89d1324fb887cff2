// SPDX-License-Identifier: MIT
#pragma once

#include "forms/Boolean.h"
#include "forms/Control.h"

#include <QObject>

class QSocketNotifier;
class QTimer;

// A timer control: it ticks while enabled, one tick per elapsed interval. On Linux a timerfd
// keeps the period exact (QTimer loses about one period in twelve at 1 ms); elsewhere, or when
// when the benchmark asks for it to compare the two, a precise QTimer serves.
class Timer : public QObject, public Control {
    Q_OBJECT
public:
    Timer(const ControlDescription& description, QObject* parent);
    ~Timer() override;

    void SetEnabled(VBBoolean enabled);
    VBBoolean Enabled() const { return toVBBoolean(enabled_); }
    int Interval() const { return interval_; }
    bool usesTimerFd() const { return timerFd_ >= 0; }
    // For timers built afterwards: the QTimer path even where a timerfd is available.
    static void setPortableOnly(bool portable);

signals:
    void timer();

private:
    void start();
    void stop();
    void onTimerFd();

    bool enabled_ = false;
    int interval_;
    int timerFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* qtimer_ = nullptr;
};
