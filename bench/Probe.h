// SPDX-License-Identifier: MIT
#pragma once

// What the probes share. The start-up probes notice the first time a window of theirs is on
// the screen, say when that was and how much memory the process holds, and end; the driver
// compares the real window with a bare one. The ticking probes show a counting window and
// start and stop it when the driver says, reporting how far the shown count lagged behind the
// elapsed 1 ms periods.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QObject>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace Probe {

// CLOCK_MONOTONIC is shared by every process on the machine, so the driver can subtract the
// moment it started the probe from the moment the probe reports.
inline long long monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A "VmRSS:"-style field of /proc/self/status, in KiB; -1 when it cannot be read.
inline long statusKb(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    const std::size_t length = std::strlen(field);
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kb = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

// Installed on the application before the window is shown. The expose event itself arrives
// before the window has painted, so the report waits for a queued call, which runs once the
// expose (and the paint it brings) has been handled.
class ExposeWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                seen_ = true;
                QMetaObject::invokeMethod(this, &ExposeWatcher::report, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void report()
    {
        const long long at = monotonicNs();
        std::printf("shown_ns=%lld rss_kb=%ld\n", at, statusKb("VmRSS"));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    bool seen_ = false;
};

// A window that counts, as the ticking probes show it.
struct CountingWindow {
    QWidget* window = nullptr;
    QAbstractButton* start = nullptr;
    QAbstractButton* stop = nullptr;
    std::vector<QAbstractButton*> speeds; // step 1, 10, 100, 10000
    QWidget* countPanel = nullptr;        // the panel that shows n
    std::function<std::int64_t()> count;  // n as the window holds it
};

// A click as the window system delivers one, through the application's event filters. A
// button acts on the release: the moment just before it is sent is returned, which is when a
// start or a stop takes effect.
inline long long click(QAbstractButton& button)
{
    const QPointF at = qobject_cast<QRadioButton*>(&button) ? QPointF(8, button.height() / 2.0)
                                                            : QPointF(button.rect().center());
    const QPointF global = button.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
    const long long releasedNs = monotonicNs();
    QCoreApplication::sendEvent(&button, &release);
    return releasedNs;
}

// Reads the driver's commands on stdin, one a line, and answers on stdout:
//   speed I STEP  select the I-th speed, whose step is STEP
//   start         click start; the 1 ms periods are counted from here
//   stop          click stop and report: n's growth, the periods elapsed to the click, how far
//                 (periods x step - n) the count lagged at each paint of the count panel and
//                 right after the stop, and the paints
//   quit          end the process
class TickSession : public QObject {
public:
    explicit TickSession(CountingWindow window)
        : window_(std::move(window)), input_(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&input_, &QSocketNotifier::activated, this, &TickSession::readCommands);
        window_.countPanel->installEventFilter(this);
        // The driver is told once the window is on the screen and has settled.
        exposed_.setInterval(20);
        connect(&exposed_, &QTimer::timeout, this, [this] {
            const QWindow* handle = window_.window->windowHandle();
            if (!handle || !handle->isExposed() || ++exposedPolls_ < 5)
                return;
            exposed_.stop();
            std::printf("ready\n");
            std::fflush(stdout);
        });
        exposed_.start();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (running_ && event->type() == QEvent::Paint && watched == window_.countPanel) {
            // The count this paint shows is the one the window holds now.
            const std::int64_t behind = periodsNow() * step_ - (window_.count() - n0_);
            behindMax_ = std::max(behindMax_, behind);
            behindSum_ += behind;
            ++paints_;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::int64_t periodsNow() const { return (monotonicNs() - startedNs_) / 1'000'000; }

    void readCommands()
    {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::exit(0);
            return;
        }
        pending_.append(buffer, std::size_t(got));
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            const std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            run(line);
        }
    }

    void run(const std::string& line)
    {
        unsigned index = 0;
        long long step = 0;
        if (std::sscanf(line.c_str(), "speed %u %lld", &index, &step) == 2 &&
            index < window_.speeds.size()) {
            click(*window_.speeds[index]);
            step_ = step;
            std::printf("ok\n");
        } else if (line == "start") {
            n0_ = window_.count();
            behindMax_ = behindSum_ = paints_ = 0;
            // Paints during the click count from its release, when the start takes effect.
            startedNs_ = monotonicNs();
            running_ = true;
            startedNs_ = click(*window_.start);
            std::printf("ok\n");
        } else if (line == "stop") {
            const long long stoppedNs = click(*window_.stop);
            running_ = false;
            const std::int64_t periods = (stoppedNs - startedNs_) / 1'000'000;
            const std::int64_t grown = window_.count() - n0_;
            std::printf("grown=%lld periods=%lld elapsed_ns=%lld behind_stop=%lld "
                        "behind_paint_max=%lld behind_paint_sum=%lld paints=%lld\n",
                        (long long)grown, (long long)periods, (long long)(stoppedNs - startedNs_),
                        (long long)(periods * step_ - grown), (long long)behindMax_,
                        (long long)behindSum_, (long long)paints_);
        } else if (line == "quit") {
            QCoreApplication::exit(0);
            return;
        } else {
            std::printf("error\n");
        }
        std::fflush(stdout);
    }

    CountingWindow window_;
    QSocketNotifier input_;
    QTimer exposed_;
    int exposedPolls_ = 0;
    std::string pending_;
    bool running_ = false;
    long long step_ = 1;
    std::int64_t n0_ = 0;
    std::int64_t startedNs_ = 0;
    std::int64_t behindMax_ = 0, behindSum_ = 0, paints_ = 0;
};

} // namespace Probe
