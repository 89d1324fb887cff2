// SPDX-License-Identifier: MIT
// Measures the running program: how closely the timer keeps its 1 ms beat at each speed, what
// that costs in processor time and memory, and how the start-up compares with a bare Qt
// window. The real window runs in this process, driven through its own buttons; start-up is
// measured on separate processes, eapprox-probe and bare-probe. The figures are printed next
// to their targets and never judged by the exit status: a loaded machine must not fail a build.

#include "Probe.h"

#include "app/Form1.h"
#include "app/Form1Description.h"
#include "forms/CommandButton.h"
#include "forms/OptionButton.h"
#include "forms/PictureBox.h"
#include "forms/Platform.h"
#include "forms/Timer.h"
#include "forms/TimerOptions.h"
#include "media/MMControl.h"

#include <QApplication>
#include <QEventLoop>
#include <QSize>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs up to two measurements in sequence and prints each as a table. main parses the options,
// settles the Qt platform and creates the application object; each runSpeed call then builds a
// fresh window, clicks it through one run and returns a TickResult, and two floor loops time a
// bare timerfd for comparison. For start-up, runProbe spawns the probe programs in turn with this
// process's environment, and summarize reduces their samples to medians. Results carry an ok flag
// that the printing code checks before it uses the figures. The timer options outlive the run that
// sets them, so main puts the defaults back after the portable run.
extern char** environ;

namespace {

// parse fills this in and main reads it. The defaults run both parts, and each of the two "only"
// switches works by turning the other part off.
struct Options {
    double seconds = 5.0;
    int runs = 10;
    bool verbose = false;
    bool ticking = true;
    bool startup = true;
};

// The option string is the control name runSpeed looks up on the form, and step is how far n moves
// per tick, by which the growth of n is divided to get ticks. The label is only printed.
struct Speed {
    const char* option;
    int step;
    const char* label;
};

// Slowest first, as a user would try them.
constexpr Speed kSpeeds[] = {
    {"Option3", 1, "低速"},
    {"Option2", 10, "中速"},
    {"Option1", 100, "高速"},
    {"Option4", 10000, "光速"},
};

// Must equal the size bare_probe.cpp gives its window, or the start-up comparison sets windows of
// different areas against each other. printTicking prints a note when the real window has another
// size.
constexpr QSize kBareWindowSize(417, 217);
// Out of the 1000 ticks a second of a perfect 1 ms beat, so a ratio of 0.98.
constexpr double kTicksTarget = 980.0;
// CPU seconds per running second: 0.05 is 5 % of one core, or 0.25 s of processor time over a 5 s
// run.
constexpr double kCpuTarget = 0.05;
// Serves both the time to a shown window and the resident memory, each as eapprox divided by bare
// Qt.
constexpr double kStartupRatioTarget = 1.3;
// At 10000 a tick and 1000 ticks a second the count reaches the end of its 32 bits after
// about 214 s; a longer run would stop on the program's own message box.
constexpr double kMaxSeconds = 200.0;

// User plus system time of the whole process, all its threads included. Only the difference of two
// readings means anything to the callers, since the total also holds everything the process did
// earlier.
double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double nowSeconds() { return double(Probe::monotonicNs()) / 1e9; }

// Runs the event loop until the condition holds or the time is up; true if it holds.
bool runUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // Spares the event loop when the condition already holds; in that case no pending events are
    // handled at all.
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    // The condition is polled every 2 ms, so it may be noticed that much late. The lambda holds
    // references to locals of this frame, which is fine because loop.exec() returns before any of
    // them goes away.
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
    // Asked again rather than remembered, so a condition that comes true just as the deadline
    // fires still counts. With a condition that is never true the function is a plain wait that
    // keeps events flowing, as runSpeed uses it.
    return condition();
}

// Counts the paints of the two panels and of everything else in the window while a run lasts:
// the panels should paint once a frame at most, and the rest only for the start click. It
// watches the window's own widgets only; a filter on the whole application would put itself
// in the path of every timer event and weigh on what is measured.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(Form1& form) : upper_(&form.Picture2()), lower_(&form.Picture1())
    {
        form.installEventFilter(this);
        // findChildren descends through all levels, but only finds widgets that exist now; one
        // created during the run would go uncounted.
        for (QWidget* child : form.findChildren<QWidget*>())
            child->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // The pointers are only compared, never followed. Whatever is not one of the two
            // panels, the form itself included, is counted under its object name, so widgets
            // without a name share one entry.
            if (watched == upper_ || watched == lower_)
                ++panels;
            else
                ++others[watched->objectName()];
        }
        // The base class returns false, which lets the paint go on to the widget; returning true
        // would swallow it and the window would stop drawing.
        return QObject::eventFilter(watched, event);
    }

    long otherTotal() const
    {
        long total = 0;
        for (const auto& [name, count] : others)
            total += count;
        return total;
    }
    // Gives text such as "? 1, Command1 2", in the order of the map's keys, with "?" standing for
    // the entry without a name. Empty when nothing but the panels painted.
    QString otherNames() const
    {
        QStringList names;
        for (const auto& [name, count] : others)
            names << QStringLiteral("%1 %2")
                         .arg(name.isEmpty() ? QStringLiteral("?") : name)
                         .arg(count);
        return names.join(QStringLiteral(", "));
    }

    long panels = 0;
    std::map<QString, long> others;

private:
    const QObject* upper_;
    const QObject* lower_;
};

// What one runSpeed call found. ok becomes true only after all checks have passed; until then
// failure says what went wrong and the rates stay zero, so read ok first.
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
    long lateTicks = 0; // ticks that came 1.5 ms or more after the one before
    double maxGapMs = 0;
    QString otherPainters; // which widgets besides the panels painted, and how often
    long peakKb = -1;
};

// Builds the window, selects the speed, starts it, lets the event loop run for the given time and
// stops it. Ticks are not counted one by one but derived from how far n moved, so ticks the
// program makes up for after a late wake are included; the signal handler only measures gaps.
TickResult runSpeed(const Speed& speed, double seconds, bool portableTimer)
{
    TickResult result;
    // The timer picks its kind when it is built, so the choice comes before the window.
    setTimerOptions({.portableWake = portableTimer, .clockNs = {}});

    Platform::reset();
    std::optional<int> endStatus;
    // Records the status in place of letting the program end this process. It is looked at after
    // the run, where it turns the result into a failure.
    Platform::setEndHook([&](int status) { endStatus = status; });
    // The hook refers to this frame, so it must not outlive it, whichever way the run ends.
    struct HookReset {
        ~HookReset() { Platform::setEndHook({}); }
    } hookReset;

    // Declared after hookReset, so on every return the form is destroyed first, while the hook and
    // the endStatus it writes to still exist.
    auto form = std::make_unique<Form1>();
    form->raiseLoad();
    form->show();
    form->focusFirstTabStop();
    // windowHandle() is null until the native window has been created, hence the test before
    // isExposed(). Measuring earlier would mix the first showing of the window into the run.
    if (!runUntil([&] { return form->windowHandle() && form->windowHandle()->isExposed(); },
                  5000)) {
        result.failure = QStringLiteral("window not exposed");
        return result;
    }
    // Asked of the timer itself, so the tables name the path that really ran and not the one
    // requested.
    result.timerFd = form->Timer1().usesTimerFd();
    result.windowSize = form->size();

    OptionButton& option = form->control<OptionButton>(speed.option);
    option.click();
    if (!option.isChecked()) {
        result.failure = QStringLiteral("%1 not selected").arg(QLatin1String(speed.option));
        return result;
    }
    // Lets the click's own repaint settle so that it is not counted as part of the run.
    runUntil([] { return false; }, 50);

    // Installed only now, after the settling wait, and declared after the form so that an early
    // return takes the filter away before the widgets it watches.
    auto paints = std::make_unique<PaintCounter>(*form);
    // The gaps between ticks show how late the wakes come, which is where missing ticks, if
    // any, are lost.
    long long lastTickNs = 0;
    long lateTicks = 0;
    long long maxGapNs = 0;
    // The first tick only sets the starting point, as it has no predecessor to be late against.
    // After that a gap of 1.6 ms adds one to lateTicks and one of 1.4 ms adds nothing, while both
    // compete for the maximum.
    const QMetaObject::Connection gaps = QObject::connect(&form->Timer1(), &Timer::timer, [&] {
        const long long now = Probe::monotonicNs();
        if (lastTickNs) {
            const long long gap = now - lastTickNs;
            lateTicks += gap >= 1'500'000;
            maxGapNs = std::max(maxGapNs, gap);
        }
        lastTickNs = now;
    });

    form->Command1().click();
    if (!isVBTrue(form->Timer1().Enabled())) {
        result.failure = QStringLiteral("start did not start the timer");
        return result;
    }
    // The baselines are taken after the start click, which keeps the cost of the click out of the
    // CPU figure. n need not start at zero because only its growth is used.
    const std::int32_t n0 = form->state().n();
    const double cpu0 = cpuSeconds();
    const double t0 = nowSeconds();

    QEventLoop loop;
    // A precise timer, because Qt's default coarse one may be off by up to 5 %, a quarter of a
    // second in a 5 s run. The rates still divide by the measured time, not by the requested one.
    QTimer::singleShot(int(seconds * 1000.0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();

    // The closing readings come before the stop click, so that the work of stopping falls outside
    // the run just as the work of starting does.
    const double t1 = nowSeconds();
    const double cpu1 = cpuSeconds();
    const std::int32_t n1 = form->state().n();
    form->Command2().click();
    QObject::disconnect(gaps);

    if (endStatus) {
        result.failure = QStringLiteral("the program ended with status %1").arg(*endStatus);
        return result;
    }
    // Widened before subtracting, since the difference of two 32-bit counts need not fit in 32
    // bits.
    const long long delta = static_cast<long long>(n1) - n0;
    // Each tick adds exactly one step, so a remainder means the wrong speed was running or
    // something else changed n. At step 10000 a growth of 49,950,000 is 4995 ticks, or 999 a
    // second over 5 s; a growth of 49,950,005 is refused.
    if (delta % speed.step != 0) {
        result.failure =
            QStringLiteral("n moved by %1, not a multiple of %2").arg(delta).arg(speed.step);
        return result;
    }
    result.ok = true;
    result.elapsed = t1 - t0;
    result.ticks = delta / speed.step;
    result.ticksPerSecond = double(result.ticks) / result.elapsed;
    result.cpuPerSecond = (cpu1 - cpu0) / result.elapsed;
    result.panelPaintsPerSecond = double(paints->panels) / result.elapsed;
    result.otherPaintsPerSecond = double(paints->otherTotal()) / result.elapsed;
    result.otherPainters = paints->otherNames();
    paints.reset();
    result.lateTicks = lateTicks;
    result.maxGapMs = double(maxGapNs) / 1e6;
    // The kernel's high-water mark for the process never falls by itself, so a later speed's
    // figure also covers the runs before it.
    result.peakKb = Probe::statusKb("VmHWM");
    return result;
}

// What the machine itself makes of a 1 ms beat, with nothing of the program in the way: a
// timerfd read in a plain poll loop, then the same timerfd behind a QSocketNotifier in Qt's
// event loop, as the program's timer has it. The program can come close to these and no closer.
struct FloorResult {
    bool ok = false;
    double wakesPerSecond = 0;
    double cpuPerSecond = 0;
    long lateWakes = 0;
    double maxGapMs = 0;
};

// Applies the same 1.5 ms rule to bare wakes that runSpeed applies to ticks, so that the late and
// max gap columns compare. N wakes give N - 1 gaps, the first having nothing before it.
struct GapTracker {
    long long last = 0;
    long late = 0;
    long long maxGap = 0;
    long wakes = 0;
    void wake()
    {
        const long long now = Probe::monotonicNs();
        if (last) {
            late += now - last >= 1'500'000;
            maxGap = std::max(maxGap, now - last);
        }
        last = now;
        ++wakes;
    }
};

// Returns a descriptor the caller must close, or -1 when none could be created. It is
// non-blocking, so a read with no expiration pending fails at once and does not stall the loop.
int startMillisecondTimerFd()
{
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0)
        return -1;
    itimerspec period{};
    period.it_interval.tv_nsec = 1'000'000;
    // The first expiration has to be set as well: a zero it_value leaves a timerfd disarmed,
    // whatever its interval.
    period.it_value = period.it_interval;
    ::timerfd_settime(fd, 0, &period, nullptr);
    return fd;
}

// Keeps going until a wake finds the time used up, so it ends on a wake, slightly past the
// requested seconds, and divides by the time really elapsed.
FloorResult floorPollLoop(double seconds)
{
    FloorResult result;
    const int fd = startMillisecondTimerFd();
    if (fd < 0)
        return result;
    GapTracker gaps;
    const double cpu0 = cpuSeconds();
    const double t0 = nowSeconds();
    double elapsed = 0;
    while (elapsed < seconds) {
        pollfd readable{fd, POLLIN, 0};
        ::poll(&readable, 1, -1);
        std::uint64_t expirations = 0;
        // The read yields the number of expirations since the last one and resets it. That number
        // is ignored: after a 3 ms delay it would be 3, yet gaps counts one wake. The floor's
        // wakes/s can therefore be lower than a program's ticks/s when the program makes up for
        // missed periods.
        if (::read(fd, &expirations, sizeof expirations) == sizeof expirations)
            gaps.wake();
        elapsed = nowSeconds() - t0;
    }
    result.cpuPerSecond = (cpuSeconds() - cpu0) / elapsed;
    ::close(fd);
    result.ok = true;
    result.wakesPerSecond = double(gaps.wakes) / elapsed;
    result.lateWakes = gaps.late;
    result.maxGapMs = double(gaps.maxGap) / 1e6;
    return result;
}

FloorResult floorQtLoop(double seconds)
{
    FloorResult result;
    const int fd = startMillisecondTimerFd();
    if (fd < 0)
        return result;
    GapTracker gaps;
    {
        // Lives in an inner block so that it is gone before the descriptor is closed; a notifier
        // must not go on watching a closed descriptor, whose number may be reused.
        QSocketNotifier notifier(fd, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            std::uint64_t expirations = 0;
            // The read is needed even though its value is not used: the descriptor stays readable
            // until it is read, and the notifier would fire over and over.
            if (::read(fd, &expirations, sizeof expirations) == sizeof expirations)
                gaps.wake();
        });
        QEventLoop loop;
        QTimer::singleShot(int(seconds * 1000.0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        // Sampled after the notifier and the timer are set up, so only the running loop is
        // charged.
        const double cpu0 = cpuSeconds();
        const double t0 = nowSeconds();
        loop.exec();
        const double elapsed = nowSeconds() - t0;
        result.cpuPerSecond = (cpuSeconds() - cpu0) / elapsed;
        result.wakesPerSecond = double(gaps.wakes) / elapsed;
    }
    ::close(fd);
    result.ok = true;
    result.lateWakes = gaps.late;
    result.maxGapMs = double(gaps.maxGap) / 1e6;
    return result;
}

// One run of one probe. The times count from just before the spawn, and they and rssKb are
// meaningful only when ok is true.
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
    // Close-on-exec keeps both original pipe ends out of the probe. It gets only the copy that
    // dup2 places on its standard output, and such a copy does not carry the flag.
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
    // posix_spawn returns the error number directly and does not report through errno, which is
    // why the failure text is built from spawned.
    const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    // The parent's own write end has to go as well: as long as it stays open, the read below never
    // sees the end of the probe's output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        sample.failure = path + ": " + std::strerror(spawned);
        return sample;
    }

    std::string text;
    const long long deadline = started + 20'000'000'000LL;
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
        // Zero is the end of the output, reached once the last write end closes, normally when the
        // probe exits. Until then the text is collected piece by piece, since a line may arrive in
        // several reads.
        if (got <= 0)
            break;
        text.append(buffer, std::size_t(got));
    }
    ::close(out[0]);
    int status = 0;
    // Reaps the child so that it does not stay behind as a zombie, and starts again if a signal
    // interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const long long ended = Probe::monotonicNs();

    long long shownNs = 0;
    long rss = -1;
    // The checks run from the most specific cause to the least, and the first failure recorded is
    // kept. A probe that exits with status 0 but printed no complete line still fails here.
    if (sample.failure.empty() &&
        std::sscanf(text.c_str(), "shown_ns=%lld rss_kb=%ld", &shownNs, &rss) != 2)
        sample.failure = "no report";
    // A probe ended by a signal has no exit status and is reported as -1.
    if (sample.failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        sample.failure =
            "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    if (!sample.failure.empty())
        return sample;
    sample.ok = true;
    // Works across two processes because both read CLOCK_MONOTONIC. A start at 1,000,000,000 ns
    // and a report of 1,180,000,000 ns make 180 ms.
    sample.shownMs = double(shownNs - started) / 1e6;
    sample.exitMs = double(ended - started) / 1e6;
    sample.rssKb = rss;
    return sample;
}

// Takes its argument by value, as sorting would otherwise reorder the caller's samples. For 3, 1,
// 2, 10 it gives (2 + 3) / 2 = 2.5, which the outlier 10 hardly moves; for no values it gives 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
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

// Failed runs are left out of the figures, and only the last failure's text is kept. With no good
// run the figures stay zero, so check good before dividing by them.
ProbeSummary summarize(const std::vector<ProbeSample>& samples)
{
    ProbeSummary summary;
    std::vector<double> shown, exited, rss;
    for (const ProbeSample& s : samples) {
        if (!s.ok) {
            summary.failure = s.failure;
            continue;
        }
        ++summary.good;
        shown.push_back(s.shownMs);
        exited.push_back(s.exitMs);
        rss.push_back(double(s.rssKb));
    }
    if (summary.good == 0)
        return summary;
    summary.shownMs = median(shown);
    summary.shownMinMs = *std::min_element(shown.begin(), shown.end());
    summary.shownMaxMs = *std::max_element(shown.begin(), shown.end());
    summary.exitMs = median(exited);
    summary.rssKb = median(rss);
    return summary;
}

const char* verdict(bool met) { return met ? "ok" : "MISSED"; }

// Results are matched to speeds by position, here and in printTicking: entry i must come from
// kSpeeds[i], and there must be no more results than speeds.
void printOtherPainters(const std::vector<TickResult>& results)
{
    for (std::size_t i = 0; i < results.size(); ++i)
        if (results[i].ok && !results[i].otherPainters.isEmpty())
            std::printf("  besides the panels, during %s %s: %s\n", kSpeeds[i].option,
                        kSpeeds[i].label, qPrintable(results[i].otherPainters));
}

void printTicking(const Options& options, const std::vector<TickResult>& results,
                  const FloorResult& pollFloor, const FloorResult& qtFloor)
{
    // The bare window of the start-up comparison has this size written into it.
    if (!results.empty() && results[0].ok && results[0].windowSize != kBareWindowSize)
        std::printf("note: the window is %dx%d, bare-probe's is %dx%d\n",
                    results[0].windowSize.width(), results[0].windowSize.height(),
                    kBareWindowSize.width(), kBareWindowSize.height());
    std::printf("Ticking: the real window in this process, 1 ms timer, %.1f s per speed\n",
                options.seconds);
    std::printf("  (ratio: ticks/s to 1000; CPU: user+sys time per running second, share of one "
                "core;\n   late: ticks 1.5 ms or more after the one before; max gap: longest time "
                "between ticks;\n   peak RSS: the process's high-water mark so far)\n");
    std::printf("  speed          step  timer    ticks/s  ratio  CPU      late  max gap  "
                "paints/s: panels  rest  peak RSS\n");
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Speed& speed = kSpeeds[i];
        const TickResult& r = results[i];
        std::printf("  %-7s %s %6d  ", speed.option, speed.label, speed.step);
        if (!r.ok) {
            std::printf("failed: %s\n", qPrintable(r.failure));
            continue;
        }
        std::printf("%-7s %8.1f  %5.3f  %5.2f %%  %4ld  %4.1f ms  %16.1f  %4.1f  %4.1f MiB\n",
                    r.timerFd ? "timerfd" : "QTimer", r.ticksPerSecond, r.ticksPerSecond / 1000.0,
                    r.cpuPerSecond * 100.0, r.lateTicks, r.maxGapMs, r.panelPaintsPerSecond,
                    r.otherPaintsPerSecond, double(r.peakKb) / 1024.0);
    }
    std::printf("  target                      >= %.0f         <= %.0f %%\n", kTicksTarget,
                kCpuTarget * 100.0);
    const auto floorRow = [](const char* name, const FloorResult& r) {
        if (!r.ok) {
            std::printf("  %-27s failed\n", name);
            return;
        }
        std::printf("  %-27s %8.1f  %5.3f  %5.2f %%  %4ld  %4.1f ms\n", name, r.wakesPerSecond,
                    r.wakesPerSecond / 1000.0, r.cpuPerSecond * 100.0, r.lateWakes, r.maxGapMs);
    };
    std::printf(
        "  the same 1 ms timerfd with no program behind it (wakes/s, each wake counted once):\n");
    floorRow("floor: poll loop, no Qt", pollFloor);
    floorRow("floor: Qt event loop only", qtFloor);
    bool ticksMet = true, cpuMet = true;
    for (const TickResult& r : results) {
        // A failed speed counts as a miss for both targets, so "ok" means that every speed ran and
        // met them.
        ticksMet = ticksMet && r.ok && r.ticksPerSecond >= kTicksTarget;
        cpuMet = cpuMet && r.ok && r.cpuPerSecond <= kCpuTarget;
    }
    std::printf("  all speeds: ticks/s %s, CPU %s\n", verdict(ticksMet), verdict(cpuMet));
    if (options.verbose)
        printOtherPainters(results);
    std::printf("\n");
}

// One cell of the side-by-side table; a run that failed says so in each of its cells.
QString cell(const TickResult& r, const QString& text)
{
    // The caller has already built text by the time this decides, so the row functions are also
    // run on failed results and must cope with their default values.
    return r.ok ? text : QStringLiteral("failed");
}

void printTimerPaths(const TickResult& timerFd, const TickResult& portable)
{
    std::printf("Timer path at %s %s (step %d)\n", kSpeeds[0].option, kSpeeds[0].label,
                kSpeeds[0].step);
    std::printf("                    timerfd (default)  QTimer (portable path)\n");
    // Prints one line with the same figure from both runs; the text function picks the figure,
    // which keeps the two columns from drifting apart.
    const auto row = [&](const char* name, const std::function<QString(const TickResult&)>& text) {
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
    row("ratio to 1000", [&](const TickResult& r) { return fixed(r.ticksPerSecond / 1000.0, 4); });
    row("CPU", [&](const TickResult& r) { return fixed(r.cpuPerSecond * 100.0, 2, " %"); });
    row("late ticks", [](const TickResult& r) { return QString::number(r.lateTicks); });
    row("max gap", [&](const TickResult& r) { return fixed(r.maxGapMs, 1, " ms"); });
    row("panel paints/s", [&](const TickResult& r) { return fixed(r.panelPaintsPerSecond, 1); });
    // Only the QTimer run explains itself here. The other column repeats the first speed's result,
    // whose failure printTicking has already printed.
    if (!portable.ok)
        std::printf("  QTimer run: %s\n", qPrintable(portable.failure));
    std::printf("\n");
}

void printStartup(const Options& options, const QString& platform, const ProbeSummary& app,
                  const ProbeSummary& bare)
{
    std::printf("Start-up to a shown window: median of %d alternating runs each, platform %s\n",
                options.runs, qPrintable(platform));
    // Everything below divides by the bare probe's medians, which are zero without a good run, so
    // the table needs at least one good run on each side.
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
    // Runs that failed are the difference to the number asked for: 10 runs with 9 good print 1.
    // One message stands for both sides, eapprox's when it has one.
    if (app.good < options.runs || bare.good < options.runs)
        std::printf("  failed runs: eapprox %d, bare %d (last: %s)\n", options.runs - app.good,
                    options.runs - bare.good,
                    (app.failure.empty() ? bare.failure : app.failure).c_str());
    std::printf("\n");
}

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: eapprox-bench [--seconds N] [--runs N] [--ticking-only | --startup-only] "
                 "[--verbose]\n"
                 "  --seconds N     running time per speed, 0 < N <= %.0f (default 5)\n"
                 "  --runs N        start-up runs of each probe (default 10)\n"
                 "  --ticking-only  only the running window (handy under a profiler)\n"
                 "  --startup-only  only the start-up comparison\n"
                 "  --verbose       let the probes' own messages through, and name the widgets\n"
                 "                  that painted besides the panels\n",
                 kMaxSeconds);
}

// An empty result means the command line was not understood; main then prints the usage text and
// returns 2. Help is handled here and ends the process.
std::optional<Options> parse(int argc, char* argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as an
        // option. Null when the option came last.
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--seconds") {
            const char* text = value();
            char* end = nullptr;
            options.seconds = text ? std::strtod(text, &end) : 0;
            // The null test must come first, because end is only set when there was text to parse.
            // "5s" fails on the leftover "s", and writing the range as a negated condition also
            // turns away "nan", for which every comparison is false.
            if (!text || *end || !(options.seconds > 0 && options.seconds <= kMaxSeconds))
                return std::nullopt;
        } else if (arg == "--runs") {
            const char* text = value();
            char* end = nullptr;
            options.runs = text ? int(std::strtol(text, &end, 10)) : 0;
            if (!text || *end || options.runs < 1 || options.runs > 1000)
                return std::nullopt;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--ticking-only") {
            options.startup = false;
        } else if (arg == "--startup-only") {
            options.ticking = false;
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
    // Done before QApplication sees the arguments, so Qt's own switches such as -platform are
    // refused as unknown; the platform is chosen through the environment.
    const std::optional<Options> parsed = parse(argc, argv);
    if (!parsed) {
        usage(stderr);
        return 2;
    }
    const Options options = *parsed;

    // Offscreen unless there is a display to use; the probes inherit the same choice, so both
    // sides of the start-up comparison run on one platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    Platform::initialize(app);
    Platform::setTitle(QString::fromUtf16(kProgramTitle));
    MMControl::registerKind();
    // Read back from Qt, so the heading names the platform plugin in use whether it came from the
    // environment or from Qt's default.
    const QString platform = QGuiApplication::platformName();

    std::printf("eapprox-bench: Qt %s, platform %s, %ld CPUs\n\n", qVersion(), qPrintable(platform),
                ::sysconf(_SC_NPROCESSORS_ONLN));

    if (options.ticking) {
        std::vector<TickResult> speeds;
        for (const Speed& speed : kSpeeds)
            speeds.push_back(runSpeed(speed, options.seconds, false));
        // Repeats the first speed on the portable path, so that speeds[0] can serve as its
        // counterpart in printTimerPaths without another run.
        const TickResult portable = runSpeed(kSpeeds[0], options.seconds, true);
        setTimerOptions({});
        // The floors run after the windows, one at a time and for the same number of seconds, so
        // that no two measurements compete for the processor.
        const FloorResult pollFloor = floorPollLoop(options.seconds);
        const FloorResult qtFloor = floorQtLoop(options.seconds);
        printTicking(options, speeds, pollFloor, qtFloor);
        printTimerPaths(speeds[0], portable);
        // Standard output is fully buffered when it is not a terminal; flushing makes the ticking
        // tables appear before the long series of probe runs.
        std::fflush(stdout);
    }
    if (!options.startup)
        return EXIT_SUCCESS;

    // Both probes are looked for in the directory of this executable, not in the current one or on
    // the search path.
    const std::string dir = QCoreApplication::applicationDirPath().toStdString();
    const std::string appProbe = dir + "/eapprox-probe";
    const std::string bareProbe = dir + "/bare-probe";
    // One unmeasured run each brings the libraries into the page cache for both alike.
    runProbe(appProbe, options.verbose);
    runProbe(bareProbe, options.verbose);
    std::vector<ProbeSample> appSamples, bareSamples;
    // Alternating the two spreads a slow change in the machine's load over both sides; running all
    // of one and then all of the other would charge it to one of them.
    for (int i = 0; i < options.runs; ++i) {
        appSamples.push_back(runProbe(appProbe, options.verbose));
        bareSamples.push_back(runProbe(bareProbe, options.verbose));
    }
    printStartup(options, platform, summarize(appSamples), summarize(bareSamples));
    return EXIT_SUCCESS;
}
