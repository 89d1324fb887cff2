// SPDX-License-Identifier: MIT
#pragma once

// What the parts of eapprox-bench share: its options, the speeds, clocks and the event loop
// helper. Each part measures one thing: ticking.cpp the running window in this process,
// side_by_side.cpp the real window under Xvfb beside the previous design and a plain Qt port,
// timer_paths.cpp the two timer paths and the machine's floor, startup.cpp the start-up.

#include "Probe.h"

#include <QSize>
#include <QString>

#include <functional>
#include <string>

namespace Bench {

struct Options {
    double seconds = 5.0;
    int runs = 10;
    int rounds = 3;
    bool verbose = false;
    bool ticking = true;
    bool sideBySide = true;
    bool startup = true;
    std::string previousDesign; // a tick probe built from the commit before batching, if any
};

struct Speed {
    const char* option;
    int step;
    const char* label;
};

// Slowest first, as a user would try them; the tick probes number them the same way.
inline constexpr Speed kSpeeds[] = {
    {"Option3", 1, "低速"},
    {"Option2", 10, "中速"},
    {"Option1", 100, "高速"},
    {"Option4", 10000, "光速"},
};

// At 10000 a tick and 1000 ticks a second the count reaches the end of its 32 bits after
// about 214 s; a longer run would stop on the program's own message box.
inline constexpr double kMaxSeconds = 200.0;
// The ticks 光速 takes from 0 to its last count, 2147480000.
inline constexpr double kTicksToTheEnd = 214748.0;

double cpuSeconds();
inline double nowSeconds() { return double(Probe::monotonicNs()) / 1e9; }
// Runs the event loop until the condition holds or the time is up; true if it holds.
bool runUntil(const std::function<bool()>& condition, int timeoutMs);
inline const char* verdict(bool met) { return met ? "ok" : "MISSED"; }
std::string besideThisProgram(const char* name);

// One speed of the real window in this process, started and stopped through its buttons.
struct TickResult {
    bool ok = false;
    QString failure;
    bool timerFd = false;
    QSize windowSize;
    double elapsed = 0;
    long long ticks = 0;
    double ticksPerSecond = 0;
    double cpuPerSecond = 0; // CPU seconds per running second
    double panelPaintsPerSecond = 0;
    double otherPaintsPerSecond = 0;
    // Elapsed periods x step - the n shown, in steps: the most at a paint, and at the stop.
    long long behindAtPaints = 0;
    long long behindAtStop = 0;
    QString otherPainters; // which widgets besides the panels painted, and how often
    long peakKb = -1;
};
TickResult runSpeed(const Speed& speed, double seconds, bool portableWake);

void runTicking(const Options& options);
void runSideBySide(const Options& options);
// The program's window counting while minimized under a window manager.
void runMinimized(const Options& options);
void runTimerPaths(const Options& options);
void runStartup(const Options& options, const QString& platform);

} // namespace Bench
