// SPDX-License-Identifier: MIT
#pragma once

// What the two start-up probes share: they notice the first time a window of theirs is on
// the screen, say when that was and how much memory the process holds, and end. The driver
// reads the line and compares the real window with a bare one.

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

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

} // namespace Probe
