// SPDX-License-Identifier: MIT
// Linux's own wake for the timers, a timerfd: Timer::makeSystemWake. The kernel paces it, and
// the event loop wakes for it as for any other file.
#include "forms/Timer.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <utility>

namespace {
class TimerFdWake : public Timer::SystemWake {
public:
    TimerFdWake(int fd, QObject* owner, std::function<void()> onWake)
        : fd_(fd), notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, owner))
    {
        notifier_->setEnabled(false);
        QObject::connect(notifier_, &QSocketNotifier::activated, owner,
                         [this, onWake = std::move(onWake)] {
                             // The count of wakes says nothing the clock does not: the ticks
                             // follow the clock.
                             std::uint64_t expirations = 0;
                             if (::read(fd_, &expirations, sizeof expirations) == sizeof expirations)
                                 onWake();
                         });
    }
    ~TimerFdWake() override
    {
        delete notifier_;
        ::close(fd_);
    }

    void arm(std::int64_t everyNs) override
    {
        itimerspec every{};
        every.it_interval.tv_sec = time_t(everyNs / 1'000'000'000);
        every.it_interval.tv_nsec = long(everyNs % 1'000'000'000);
        every.it_value = every.it_interval;
        ::timerfd_settime(fd_, 0, &every, nullptr);
        notifier_->setEnabled(true);
    }

    void stop() override
    {
        itimerspec off{};
        ::timerfd_settime(fd_, 0, &off, nullptr);
        notifier_->setEnabled(false);
        std::uint64_t expirations = 0;
        while (::read(fd_, &expirations, sizeof expirations) > 0) {
        }
    }

private:
    const int fd_;
    QSocketNotifier* const notifier_;
};
} // namespace

std::unique_ptr<Timer::SystemWake> Timer::makeSystemWake(QObject* owner,
                                                         std::function<void()> onWake)
{
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<TimerFdWake>(fd, owner, std::move(onWake));
}
