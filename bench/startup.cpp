// SPDX-License-Identifier: MIT
// Start-up to a shown window: eapprox-probe, the program's own start-up, against bare-probe,
// the least a Qt Widgets program does for a window of its size, alternating, in fresh
// processes so that loading the program and its libraries is part of the time.

#include "Bench.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

// Spawns two small programs in turn, reads over a pipe when each had its window shown, and prints
// the medians side by side. runStartup looks for both beside the running program and collects one
// ProbeSample per measured run; summarize reduces each list to a ProbeSummary, and printStartup
// sets the two against each other as ratios. A failed run travels as text in the failure field and
// is left out of the medians instead of ending the comparison. Measured runs do not overlap,
// because runProbe waits for the process it started before it returns.
extern char** environ;

namespace Bench {
namespace {

// Inclusive upper limit for two ratios, time to shown and RSS when shown; start to exit is printed
// without a verdict.
constexpr double kStartupRatioTarget = 1.3;

// The figures count only when ok is true; runProbe sets it last, once its checks have left failure
// empty.
struct ProbeSample {
    bool ok = false;
    double shownMs = 0;
    double exitMs = 0;
    long rssKb = -1;
    std::string failure;
};

// Starts a probe, reads its one line and waits for it to end. The clock starts just before the
// process is created, so that loading the program and its libraries is part of the time.
ProbeSample runProbe(const std::string& path, bool verbose)
{
    ProbeSample sample;
    int out[2];
    // Close-on-exec keeps the original descriptors out of the probe, which holds the pipe only
    // through the copy that adddup2 puts on its stdout.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        sample.failure = std::strerror(errno);
        return sample;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (!verbose)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};

    const long long started = Probe::monotonicNs();
    pid_t pid = -1;
    // posix_spawn hands its error back as the return value, so the message below is made from
    // spawned and not from errno.
    const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        sample.failure = path + ": " + std::strerror(spawned);
        return sample;
    }

    std::string text;
    const long long deadline = started + 20'000'000'000LL;
    // The normal way out is end of file, not the arrival of the report. It can come only because
    // the parent has closed its own write end above. The line may arrive in pieces, so text is
    // gathered here and parsed afterwards.
    for (;;) {
        const long long left = (deadline - Probe::monotonicNs()) / 1'000'000;
        if (left <= 0) {
            // Only this probe, by its own id: it never showed its window.
            ::kill(pid, SIGKILL);
            sample.failure = "no window within 20 s";
            break;
        }
        pollfd readable{out[0], POLLIN, 0};
        if (::poll(&readable, 1, int(left)) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        char buffer[256];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, std::size_t(got));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const long long ended = Probe::monotonicNs();

    long long shownNs = 0;
    long rss = -1;
    // The first failure stands: a killed probe keeps its timeout message, since the later checks
    // run only while failure is empty.
    if (sample.failure.empty() &&
        std::sscanf(text.c_str(), "shown_ns=%lld rss_kb=%ld", &shownNs, &rss) != 2)
        sample.failure = "no report";
    // A probe that reported but then ended badly counts as failed too; -1 in the text means that
    // it did not exit normally.
    if (sample.failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        sample.failure =
            "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    if (!sample.failure.empty())
        return sample;
    sample.ok = true;
    // shown_ns is taken as a reading of the same clock as started, not as a duration:
    // 5,120,000,000 against a start of 5,000,000,000 gives 120.0 ms.
    sample.shownMs = double(shownNs - started) / 1e6;
    sample.exitMs = double(ended - started) / 1e6;
    sample.rssKb = rss;
    return sample;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // For 1, 2, 4, 10 mid is 2 and the result is (2 + 4) / 2 = 3; for three values mid is 1, the
    // middle one.
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct ProbeSummary {
    int good = 0;
    std::string failure;
    double shownMs = 0, shownMinMs = 0, shownMaxMs = 0;
    double exitMs = 0;
    double rssKb = 0;
};

ProbeSummary summarize(const std::vector<ProbeSample>& samples)
{
    ProbeSummary summary;
    std::vector<double> shown, exited, rss;
    for (const ProbeSample& s : samples) {
        if (!s.ok) {
            // Each failure overwrites the one before, so the last remains, even when other runs
            // were good.
            summary.failure = s.failure;
            continue;
        }
        ++summary.good;
        shown.push_back(s.shownMs);
        exited.push_back(s.exitMs);
        rss.push_back(double(s.rssKb));
    }
    // Without a good run the vectors are empty, and min_element would return an end iterator that
    // must not be dereferenced.
    if (summary.good == 0)
        return summary;
    summary.shownMs = median(shown);
    summary.shownMinMs = *std::min_element(shown.begin(), shown.end());
    summary.shownMaxMs = *std::max_element(shown.begin(), shown.end());
    summary.exitMs = median(exited);
    summary.rssKb = median(rss);
    return summary;
}

void printStartup(const Options& options, const QString& platform, const ProbeSummary& app,
                  const ProbeSummary& bare)
{
    std::printf("Start-up to a shown window: median of %d alternating runs each, platform %s\n",
                options.runs, qPrintable(platform));
    // The ratios below need a good run on both sides; otherwise they would be formed from the
    // zeros of an unfilled summary.
    if (app.good == 0 || bare.good == 0) {
        if (app.good == 0)
            std::printf("  eapprox-probe failed: %s\n", app.failure.c_str());
        if (bare.good == 0)
            std::printf("  bare-probe failed: %s\n", bare.failure.c_str());
        std::printf("\n");
        return;
    }
    std::printf("                    eapprox     bare Qt     eapprox/bare  target\n");
    const double timeRatio = app.shownMs / bare.shownMs;
    const double rssRatio = app.rssKb / bare.rssKb;
    // The verdict uses the unrounded ratio, so 1.304 prints as 1.30 and still misses the target.
    std::printf("  time to shown   %7.1f ms  %7.1f ms   %8.2f      <= %.1f  %s\n", app.shownMs,
                bare.shownMs, timeRatio, kStartupRatioTarget,
                verdict(timeRatio <= kStartupRatioTarget));
    char appRange[32], bareRange[32];
    std::snprintf(appRange, sizeof appRange, "%.0f..%.0f ms", app.shownMinMs, app.shownMaxMs);
    std::snprintf(bareRange, sizeof bareRange, "%.0f..%.0f ms", bare.shownMinMs, bare.shownMaxMs);
    std::printf("    min..max      %10s  %10s\n", appRange, bareRange);
    std::printf("  RSS when shown  %7.1f MiB %7.1f MiB  %8.2f      <= %.1f  %s\n",
                app.rssKb / 1024.0, bare.rssKb / 1024.0, rssRatio, kStartupRatioTarget,
                verdict(rssRatio <= kStartupRatioTarget));
    std::printf("  start to exit   %7.1f ms  %7.1f ms   %8.2f\n", app.exitMs, bare.exitMs,
                app.exitMs / bare.exitMs);
    if (app.good < options.runs || bare.good < options.runs)
        std::printf("  failed runs: eapprox %d, bare %d (last: %s)\n", options.runs - app.good,
                    options.runs - bare.good,
                    (app.failure.empty() ? bare.failure : app.failure).c_str());
    std::printf("\n");
}

} // namespace

void runStartup(const Options& options, const QString& platform)
{
    const std::string appProbe = besideThisProgram("eapprox-probe");
    const std::string bareProbe = besideThisProgram("bare-probe");
    // One unmeasured run each brings the libraries into the page cache for both alike.
    runProbe(appProbe, options.verbose);
    runProbe(bareProbe, options.verbose);
    std::vector<ProbeSample> appSamples, bareSamples;
    // Taking turns spreads a slow drift of the machine's load over both programs instead of
    // charging it to one.
    for (int i = 0; i < options.runs; ++i) {
        appSamples.push_back(runProbe(appProbe, options.verbose));
        bareSamples.push_back(runProbe(bareProbe, options.verbose));
    }
    printStartup(options, platform, summarize(appSamples), summarize(bareSamples));
}

} // namespace Bench
