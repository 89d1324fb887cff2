// SPDX-License-Identifier: MIT
// The two timer paths at the slowest speed, the timerfd wake and the portable QTimer one,
// beside what the machine makes of a bare 1 ms timerfd.

#include "Bench.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace Bench {
namespace {

// What the machine itself makes of a 1 ms beat, with nothing of the program in the way: a
// timerfd read in a plain poll loop, then the same timerfd behind a QSocketNotifier in Qt's
// event loop, as the program's timer has it. The program can come close to these and no closer.
struct FloorResult {
    // Stays false when the timerfd could not be created; the zeros in the other fields are then no
    // measurement.
    bool ok = false;
    double wakesPerSecond = 0;
    // Seconds of CPU time per second of running: 0.05 here is printed as 5.00 %.
    double cpuPerSecond = 0;
    long lateWakes = 0;
    double maxGapMs = 0;
};

// Turns a series of wakes into a count, a number of late ones and the longest gap. It keeps only
// the previous wake's time, so one tracker serves one run.
struct GapTracker {
    long long last = 0;
    long late = 0;
    long long maxGap = 0;
    long wakes = 0;
    void wake()
    {
        const long long now = Probe::monotonicNs();
        // Zero means no wake has been seen yet. The first wake only sets the starting point, so n
        // wakes give n - 1 gaps.
        if (last) {
            // The comparison adds 0 or 1. Against a beat of 1 ms, a gap of 1.4 ms is not late and
            // one of 1.6 ms is; a gap of 5 ms still counts once.
            late += now - last >= 1'500'000;
            maxGap = std::max(maxGap, now - last);
        }
        last = now;
        ++wakes;
    }
    FloorResult result(double cpuSeconds, double elapsed) const
    {
        // The values follow the field order of FloorResult. Both rates divide by elapsed, so it
        // must not be zero; a longest gap of 2,300,000 ns comes out as 2.3 ms.
        return {true, double(wakes) / elapsed, cpuSeconds / elapsed, late, double(maxGap) / 1e6};
    }
};

// Returns a running timer that the caller must close, or -1 when none could be created.
int startMillisecondTimerFd()
{
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0)
        return -1;
    itimerspec period{};
    period.it_interval.tv_nsec = 1'000'000;
    // The first expiry needs a value of its own: a zero it_value would leave the timer disarmed,
    // whatever the interval.
    period.it_value = period.it_interval;
    ::timerfd_settime(fd, 0, &period, nullptr);
    return fd;
}

FloorResult floorPollLoop(double seconds)
{
    const int fd = startMillisecondTimerFd();
    if (fd < 0)
        return {};
    GapTracker gaps;
    const double cpu0 = cpuSeconds();
    const double t0 = nowSeconds();
    double elapsed = 0;
    // The time is checked only after poll returns, and poll waits without a timeout, so it is the
    // timer's own beat that brings the loop to its end. The run therefore lasts slightly longer
    // than asked.
    while (elapsed < seconds) {
        pollfd readable{fd, POLLIN, 0};
        ::poll(&readable, 1, -1);
        // A read hands over the number of expirations since the last one and resets it. Three
        // beats slept through arrive as one read and count as one wake, which pulls the rate below
        // 1000.
        std::uint64_t expirations = 0;
        if (::read(fd, &expirations, sizeof expirations) == sizeof expirations)
            gaps.wake();
        elapsed = nowSeconds() - t0;
    }
    const double cpu = cpuSeconds() - cpu0;
    ::close(fd);
    return gaps.result(cpu, elapsed);
}

FloorResult floorQtLoop(double seconds)
{
    FloorResult result;
    const int fd = startMillisecondTimerFd();
    if (fd < 0)
        return result;
    GapTracker gaps;
    {
        // The inner block destroys the notifier before the descriptor is closed, so Qt does not go
        // on watching a closed descriptor.
        QSocketNotifier notifier(fd, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            std::uint64_t expirations = 0;
            if (::read(fd, &expirations, sizeof expirations) == sizeof expirations)
                gaps.wake();
        });
        QEventLoop loop;
        // Only this timer ends loop.exec(). The duration is converted to whole milliseconds: 2.5 s
        // becomes 2500.
        QTimer::singleShot(int(seconds * 1000.0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        const double cpu0 = cpuSeconds();
        const double t0 = nowSeconds();
        loop.exec();
        const double elapsed = nowSeconds() - t0;
        result = gaps.result(cpuSeconds() - cpu0, elapsed);
    }
    ::close(fd);
    return result;
}

// One cell of the side-by-side table; a run that failed says so in each of its cells.
QString cell(const TickResult& r, const QString& text)
{
    return r.ok ? text : QStringLiteral("failed");
}

void printTimerPaths(const TickResult& timerFd, const TickResult& portable,
                     const FloorResult& pollFloor, const FloorResult& qtFloor)
{
    std::printf("Timer path at %s %s (step %d)\n", kSpeeds[0].option, kSpeeds[0].label,
                kSpeeds[0].step);
    std::printf("                    timerfd (default)  QTimer (portable path)\n");
    const auto row = [&](const char* name, const std::function<QString(const TickResult&)>& text) {
        // The widths match the heading above: 2 + 16 + 2 characters before the first column, then
        // 19 up to the second. The text is built for a failed run too, and cell() then replaces
        // it.
        std::printf("  %-16s  %-19s%s\n", name, qPrintable(cell(timerFd, text(timerFd))),
                    qPrintable(cell(portable, text(portable))));
    };
    const auto fixed = [](double value, int decimals, const char* unit = "") {
        return QString::number(value, 'f', decimals) + QLatin1String(unit);
    };
    row("timer in use", [](const TickResult& r) {
        return r.timerFd ? QStringLiteral("timerfd") : QStringLiteral("QTimer");
    });
    row("ticks/s", [&](const TickResult& r) { return fixed(r.ticksPerSecond, 1); });
    // A 1 ms beat would give 1000 ticks in a second, so 998.7 ticks/s shows as 0.9987.
    row("ratio to 1000", [&](const TickResult& r) { return fixed(r.ticksPerSecond / 1000.0, 4); });
    row("CPU", [&](const TickResult& r) { return fixed(r.cpuPerSecond * 100.0, 2, " %"); });
    row("behind at paints", [](const TickResult& r) { return QString::number(r.behindAtPaints); });
    row("behind at stop", [](const TickResult& r) { return QString::number(r.behindAtStop); });
    row("panel paints/s", [&](const TickResult& r) { return fixed(r.panelPaintsPerSecond, 1); });
    if (!portable.ok)
        std::printf("  QTimer run: %s\n", qPrintable(portable.failure));
    const auto floorRow = [](const char* name, const FloorResult& r) {
        if (!r.ok) {
            std::printf("  %-27s failed\n", name);
            return;
        }
        std::printf("  %-27s %8.1f wakes/s  %5.2f %% CPU  %4ld late  %4.1f ms max gap\n", name,
                    r.wakesPerSecond, r.cpuPerSecond * 100.0, r.lateWakes, r.maxGapMs);
    };
    std::printf("  a bare 1 ms timerfd with no program behind it (each wake counted once):\n");
    floorRow("floor: poll loop, no Qt", pollFloor);
    floorRow("floor: Qt event loop only", qtFloor);
    std::printf("\n");
}

} // namespace

void runTimerPaths(const Options& options)
{
    // The four measurements run one after the other, so that they do not compete for the
    // processor.
    const TickResult timerFd = runSpeed(kSpeeds[0], options.seconds, false);
    const TickResult portable = runSpeed(kSpeeds[0], options.seconds, true);
    const FloorResult pollFloor = floorPollLoop(options.seconds);
    const FloorResult qtFloor = floorQtLoop(options.seconds);
    printTimerPaths(timerFd, portable, pollFloor, qtFloor);
    std::fflush(stdout);
}

} // namespace Bench
