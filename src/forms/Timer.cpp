// SPDX-License-Identifier: MIT
#include "forms/Timer.h"

#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/timerfd.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>

namespace {
bool portableOnly = false;
} // namespace

void Timer::setPortableOnly(bool portable) { portableOnly = portable; }

Timer::Timer(const ControlDescription& description, QObject* parent)
    : QObject(parent), Control(description), interval_(description.interval)
{
#ifdef Q_OS_LINUX
    if (!portableOnly)
        timerFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd_ >= 0) {
        notifier_ = new QSocketNotifier(timerFd_, QSocketNotifier::Read, this);
        notifier_->setEnabled(false);
        connect(notifier_, &QSocketNotifier::activated, this, &Timer::onTimerFd);
    }
#endif
    if (timerFd_ < 0) {
        qtimer_ = new QTimer(this);
        qtimer_->setTimerType(Qt::PreciseTimer);
        qtimer_->setInterval(interval_);
        connect(qtimer_, &QTimer::timeout, this, &Timer::timer);
    }
    if (description.enabled) {
        enabled_ = true;
        start();
    }
}

Timer::~Timer()
{
    stop();
#ifdef Q_OS_LINUX
    if (timerFd_ >= 0) {
        delete notifier_;
        ::close(timerFd_);
    }
#endif
}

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
    if (qtimer_) {
        qtimer_->start();
        return;
    }
#ifdef Q_OS_LINUX
    itimerspec period{};
    period.it_interval.tv_sec = interval_ / 1000;
    period.it_interval.tv_nsec = static_cast<long>(interval_ % 1000) * 1000000L;
    period.it_value = period.it_interval;
    ::timerfd_settime(timerFd_, 0, &period, nullptr);
    notifier_->setEnabled(true);
#endif
}

void Timer::stop()
{
    if (qtimer_) {
        qtimer_->stop();
        return;
    }
#ifdef Q_OS_LINUX
    if (timerFd_ < 0)
        return;
    itimerspec period{};
    ::timerfd_settime(timerFd_, 0, &period, nullptr);
    notifier_->setEnabled(false);
    std::uint64_t expirations = 0;
    while (::read(timerFd_, &expirations, sizeof expirations) > 0) {
    }
#endif
}

void Timer::onTimerFd()
{
#ifdef Q_OS_LINUX
    std::uint64_t expirations = 0;
    if (::read(timerFd_, &expirations, sizeof expirations) != sizeof expirations)
        return;
    // A repaint or a busy moment can let a period or two pass before the wake is taken; those
    // few are made up, so the count keeps the timer's pace. A longer stall is not replayed as
    // a burst. A tick may stop the timer, which ends the catching up.
    constexpr std::uint64_t kMaxCatchUp = 4;
    const std::uint64_t ticks = std::min(expirations, kMaxCatchUp);
    for (std::uint64_t i = 0; i < ticks && enabled_; ++i)
        emit timer();
#endif
}
