// SPDX-License-Identifier: MIT
#pragma once

#include "forms/Boolean.h"
#include "forms/Control.h"

#include <QObject>

class QSocketNotifier;
class QTimer;

// A timer control: it ticks while enabled, one tick per elapsed interval. On Linux a timerfd
// keeps the period exact (QTimer loses about one period in twelve at 1 ms); elsewhere, or when
// EAPPROX_PORTABLE_TIMER is set, a precise QTimer serves.
class Timer : public QObject, public Control {
    Q_OBJECT
public:
    Timer(const ControlDescription& description, QObject* parent);
    ~Timer() override;

    void SetEnabled(VBBoolean enabled);
    VBBoolean Enabled() const { return toVBBoolean(enabled_); }
    int Interval() const { return interval_; }
    bool usesTimerFd() const { return timerFd_ >= 0; }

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
