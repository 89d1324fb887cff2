// SPDX-License-Identifier: MIT
// Measures the running program: how closely the count keeps its 1 ms beat at each speed, what
// that costs in processor time for the program and the X server beside the previous design and a
// plain Qt port, what it costs while minimized, and how the start-up compares with a bare Qt
// window. The figures are printed
// next to their targets and never judged by the exit status: a loaded machine must not fail a
// build.

#include "Bench.h"

#include "app/Form1Description.h"
#include "forms/Forms.h"
#include "forms/runtime/Platform.h"
#include "media/MMControl.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <optional>
#include <sys/resource.h>

namespace Bench {

double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool runUntil(const std::function<bool()>& condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    deadline.start(timeoutMs);
    loop.exec();
    return condition();
}

std::string besideThisProgram(const char* name)
{
    return QCoreApplication::applicationDirPath().toStdString() + "/" + name;
}

} // namespace Bench

namespace {

void usage(std::FILE* to)
{
    std::fprintf(
        to,
        "usage: eapprox-bench [--seconds N] [--runs N] [--rounds N] [--previous-design PROBE]\n"
        "                     [--ticking-only | --side-by-side-only | --startup-only] "
        "[--verbose]\n"
        "  --seconds N           running time per speed and per turn, 0 < N <= %.0f (default 5)\n"
        "  --runs N              start-up runs of each probe (default 10)\n"
        "  --rounds N            alternating turns of each window under Xvfb (default 3)\n"
        "  --previous-design PROBE a tick probe built from the design before batching\n"
        "  --ticking-only        only the running window in this process (handy under a "
        "profiler)\n"
        "  --side-by-side-only   only the windows under Xvfb\n"
        "  --startup-only        only the start-up comparison\n"
        "  --verbose             let the probes' own messages through, and name the widgets\n"
        "                        that painted besides the panels\n",
        Bench::kMaxSeconds);
}

std::optional<Bench::Options> parse(int argc, char* argv[])
{
    Bench::Options options;
    const auto only = [&](bool ticking, bool sideBySide, bool startup) {
        options.ticking = ticking;
        options.sideBySide = sideBySide;
        options.startup = startup;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const auto count = [&](int& into) {
            const char* text = value();
            char* end = nullptr;
            into = text ? int(std::strtol(text, &end, 10)) : 0;
            return text && !*end && into >= 1 && into <= 1000;
        };
        if (arg == "--seconds") {
            const char* text = value();
            char* end = nullptr;
            options.seconds = text ? std::strtod(text, &end) : 0;
            if (!text || *end || !(options.seconds > 0 && options.seconds <= Bench::kMaxSeconds))
                return std::nullopt;
        } else if (arg == "--runs") {
            if (!count(options.runs))
                return std::nullopt;
        } else if (arg == "--rounds") {
            if (!count(options.rounds))
                return std::nullopt;
        } else if (arg == "--previous-design") {
            const char* text = value();
            if (!text)
                return std::nullopt;
            options.previousDesign = text;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--ticking-only") {
            only(true, false, false);
        } else if (arg == "--side-by-side-only") {
            only(false, true, false);
        } else if (arg == "--startup-only") {
            only(false, false, true);
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            std::exit(EXIT_SUCCESS);
        } else {
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::optional<Bench::Options> parsed = parse(argc, argv);
    if (!parsed) {
        usage(stderr);
        return 2;
    }
    const Bench::Options options = *parsed;

    // Offscreen unless there is a display to use; the start-up probes inherit the same choice,
    // so both sides of that comparison run on one platform. The windows compared side by side
    // get an X server of their own.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    Forms::initialize(app);
    Platform::setTitle(QString::fromUtf16(kProgramTitle));
    MMControl::registerKind();
    const QString platform = QGuiApplication::platformName();

    std::printf("eapprox-bench: Qt %s, platform %s, %ld CPUs\n\n", qVersion(), qPrintable(platform),
                ::sysconf(_SC_NPROCESSORS_ONLN));
    if (options.ticking) {
        Bench::runTicking(options);
        Bench::runTimerPaths(options);
    }
    if (options.sideBySide) {
        Bench::runSideBySide(options);
        Bench::runMinimized(options);
    }
    if (options.startup)
        Bench::runStartup(options, platform);
    return EXIT_SUCCESS;
}
