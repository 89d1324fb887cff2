// SPDX-License-Identifier: MIT
#pragma once

#include "forms/Boolean.h"
#include "forms/Control.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

// A timer control: while enabled it ticks once for every whole interval elapsed since it was
// enabled, in order, none lost. The ticks of a short interval are delivered in batches, once a
// screen frame, since nothing can show them sooner; input reaching the application first
// delivers the ticks already due, so a click acts at the interval in which it came. While its
// window is not exposed (minimized, or unmapped by the window manager) nothing can show a tick,
// and since the ticks follow the clock none is lost by waking seldom: it wakes only once a
// second then, to keep each batch short, and delivers the ticks due at once when the window is
// exposed again. The system's own wake paces them where it has one (a timerfd on Linux),
// elsewhere (or when asked to) a precise QTimer does.
class Timer : public QObject, public Control {
    Q_OBJECT
public:
    Timer(const ControlDescription& description, QObject* parent);
    ~Timer() override;

    // How the timers built from now on keep time, for a host that must choose: one that holds
    // the clock still to make each tick itself, or compares the two wakes. The clock gives
    // monotonic nanoseconds, empty for the system's steady clock; a portable wake is the
    // precise QTimer even where the system has a wake of its own. The program leaves both unset.
    static void setClockForNewTimers(std::function<std::int64_t()> clockNs);
    static void setPortableWakeForNewTimers(bool portable);

    void SetEnabled(VBBoolean enabled);
    VBBoolean Enabled() const { return toVBBoolean(enabled_); }
    int Interval() const { return interval_; }
    bool usesSystemWake() const { return systemWake_ != nullptr; }
    // The time between two wakes as it is now: a screen frame or the interval, or a second
    // while the window is not exposed.
    std::int64_t wakeNs() const { return armedNs_; }

    // Delivers the ticks of the intervals that have elapsed and not yet ticked.
    void runDueTicks();

    // A wake paced by the system itself, steadier than a QTimer under load.
    class SystemWake {
    public:
        virtual ~SystemWake() = default;
        // From now on, once every everyNs.
        virtual void arm(std::int64_t everyNs) = 0;
        // No wake until armed again, none of the past ones still to come.
        virtual void stop() = 0;
    };
    // The system's wake calling onWake, or null where it has none (or cannot make one now):
    // each system's file defines it (the list in CMakeLists.txt).
    static std::unique_ptr<SystemWake> makeSystemWake(QObject* owner, std::function<void()> onWake);

signals:
    void timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void stop();
    void onWake();
    // Wakes as often as the window's state needs.
    void arm();
    bool windowShown() const;
    std::int64_t nowNs() const;

    bool enabled_ = false;
    bool ticking_ = false;
    int interval_;
    std::int64_t periodNs_;
    std::int64_t wakeNs_;       // while the window is shown
    std::int64_t hiddenWakeNs_; // while it is not
    std::int64_t armedNs_ = 0;  // 0 while stopped
    std::int64_t startedNs_ = 0;
    std::int64_t ticksRun_ = 0;
    std::function<std::int64_t()> clock_;
    std::unique_ptr<SystemWake> systemWake_;
    QTimer* qtimer_ = nullptr;
};
