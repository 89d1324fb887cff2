// SPDX-License-Identifier: MIT
#include "forms/Timer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {
// What the timers built from now on keep time by; the program leaves both as they are.
std::function<std::int64_t()>& clockForNewTimers()
{
    static std::function<std::int64_t()> clock;
    return clock;
}
bool portableWakeForNewTimers = false;

constexpr std::int64_t kNsPerMs = 1'000'000;
// While nothing can be seen the ticks of one second are delivered in one go: at 1 ms a thousand
// evaluations and two panel updates without a paint, about a millisecond of work, so that
// nothing waits long behind a batch and the window that comes back is not held up by one.
constexpr std::int64_t kHiddenWakeNs = 1'000'000'000;

std::int64_t frameNs()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen ? screen->refreshRate() : 60.0;
    return rate >= 1.0 ? std::int64_t(1e9 / rate) : 16 * kNsPerMs;
}

// Input that can change what the next tick reads or stop the timer: a press, a release, a key,
// or an accessibility action, which arrives as a queued call from the accessibility bus or as
// the delayed click that a button's press action animates.
bool isInput(const QObject* watched, const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::MetaCall:
        return true;
    case QEvent::Timer:
        return qobject_cast<const QAbstractButton*>(watched) != nullptr;
    default:
        return false;
    }
}
} // namespace

void Timer::setClockForNewTimers(std::function<std::int64_t()> clockNs)
{
    clockForNewTimers() = std::move(clockNs);
}

void Timer::setPortableWakeForNewTimers(bool portable) { portableWakeForNewTimers = portable; }

Timer::Timer(const ControlDescription& description, QObject* parent)
    : QObject(parent), Control(description), interval_(description.interval),
      periodNs_(std::int64_t(std::max(description.interval, 1)) * kNsPerMs),
      wakeNs_(std::max(periodNs_, frameNs())), hiddenWakeNs_(std::max(periodNs_, kHiddenWakeNs)),
      clock_(clockForNewTimers())
{
    if (!clock_)
        clock_ = [] {
            return std::int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
        };
    if (!portableWakeForNewTimers)
        systemWake_ = makeSystemWake(this, [this] { onWake(); });
    if (!systemWake_) {
        qtimer_ = new QTimer(this);
        qtimer_->setTimerType(Qt::PreciseTimer);
        qtimer_->setInterval(int(wakeNs_ / kNsPerMs));
        connect(qtimer_, &QTimer::timeout, this, &Timer::onWake);
    }
    if (description.enabled) {
        enabled_ = true;
        start();
    }
}

Timer::~Timer() { stop(); }

std::int64_t Timer::nowNs() const { return clock_(); }

void Timer::SetEnabled(VBBoolean enabled)
{
    check("Enabled");
    const bool on = isVBTrue(enabled);
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on)
        start();
    else
        stop();
}

void Timer::start()
{
    if (interval_ <= 0)
        return; // an interval of zero keeps the timer silent
    startedNs_ = nowNs();
    ticksRun_ = 0;
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
    arm();
}

bool Timer::windowShown() const
{
    // A window that has not been shown yet has no say: only one that was taken off the screen
    // slows the wakes.
    const auto* owner = qobject_cast<const QWidget*>(parent());
    const QWindow* window = owner ? owner->window()->windowHandle() : nullptr;
    return !window || !window->isVisible() || window->isExposed();
}

void Timer::arm()
{
    const std::int64_t wake = windowShown() ? wakeNs_ : hiddenWakeNs_;
    if (wake == armedNs_)
        return;
    armedNs_ = wake;
    if (qtimer_) {
        qtimer_->start(int(wake / kNsPerMs));
        return;
    }
    systemWake_->arm(wake);
}

void Timer::stop()
{
    armedNs_ = 0;
    if (auto* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (qtimer_) {
        qtimer_->stop();
        return;
    }
    systemWake_->stop();
}

void Timer::onWake() { runDueTicks(); }

void Timer::runDueTicks()
{
    // A tick that opens a message box lets events in: they must not start a second batch.
    if (!enabled_ || ticking_ || interval_ <= 0)
        return;
    const std::int64_t due = (nowNs() - startedNs_) / periodNs_;
    ticking_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{ticking_};
    // A tick may stop the timer; the intervals after it do not tick.
    while (enabled_ && ticksRun_ < due) {
        ++ticksRun_;
        emit timer();
    }
}

bool Timer::eventFilter(QObject* watched, QEvent* event)
{
    if (isInput(watched, event)) {
        runDueTicks();
    } else if (event->type() == QEvent::Expose && enabled_) {
        // Shown again: what is due is shown at once, then the wakes follow the frames again.
        if (windowShown())
            runDueTicks();
        if (enabled_)
            arm();
    }
    return QObject::eventFilter(watched, event);
}
