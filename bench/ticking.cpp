// SPDX-License-Identifier: MIT
// The real window in this process at each speed: the ticks it runs against the 1 ms periods
// that elapse, how far the shown count falls behind them, and what that costs.

#include "Bench.h"

#include "app/Form1.h"
#include "forms/CommandButton.h"
#include "forms/OptionButton.h"
#include "forms/PictureBox.h"
#include "forms/runtime/Platform.h"
#include "forms/Timer.h"
#include "testing/TimerOptions.h"

#include <QEventLoop>
#include <QTimer>
#include <QWindow>

#include <map>
#include <memory>
#include <optional>

namespace Bench {
namespace {

constexpr QSize kBareWindowSize(417, 217);
// A 1 ms period allows 1000 ticks a second, so a speed meets the target when it loses at most one
// tick in a thousand.
constexpr double kTicksTarget = 999.0;
constexpr long long kPeriodNs = 1'000'000;

// Counts the paints of the two panels and of everything else in the window while a run lasts,
// and how far the count panel's n lags behind the elapsed periods at each of its paints. It
// watches the window's own widgets only, so that it stays out of the path of other events.
class PaintCounter : public QObject {
public:
    // Only children that exist at this moment get the filter, so the counter has to be built once
    // the form has its controls. It keeps a reference to the form and must be destroyed before it.
    PaintCounter(Form1& form, long long step, long long startedNs, std::int32_t n0)
        : form_(form), step_(step), startedNs_(startedNs), n0_(n0)
    {
        form.installEventFilter(this);
        for (QWidget* child : form.findChildren<QWidget*>())
            child->installEventFilter(this);
    }

    // The filter runs before the widget handles the event, so the lag is sampled just ahead of the
    // paint. Returning the base class result lets the paint go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (watched == &form_.Picture2()) {
                ++panels;
                behindMax = std::max(behindMax, behindNow());
            } else if (watched == &form_.Picture1()) {
                ++panels;
            } else {
                // A name seen for the first time starts at zero. Widgets with the same object name
                // share one entry, and unnamed ones share the empty key.
                ++others[watched->objectName()];
            }
        }
        return QObject::eventFilter(watched, event);
    }

    // The counter has to exist before the start click to catch the paints it causes, but the exact
    // start time is known only afterwards. This replaces the provisional time given to the
    // constructor.
    void startedAt(long long ns) { startedNs_ = ns; }

    // The result is in units of n, not in steps, and is negative when n is ahead of the clock. The
    // division drops the unfinished period: 2.7 ms after the start with a step of 10 and n moved
    // by 10, it gives 2 * 10 - 10 = 10, one step behind.
    long long behindNow() const
    {
        const long long periods = (Probe::monotonicNs() - startedNs_) / kPeriodNs;
        return periods * step_ - (long long)(form_.state().n() - n0_);
    }

    long otherTotal() const
    {
        long total = 0;
        for (const auto& [name, count] : others)
            total += count;
        return total;
    }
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
    long long behindMax = 0;
    std::map<QString, long> others;

private:
    Form1& form_;
    long long step_;
    long long startedNs_;
    std::int32_t n0_;
};

void printOtherPainters(const std::vector<TickResult>& results)
{
    for (std::size_t i = 0; i < results.size(); ++i)
        if (results[i].ok && !results[i].otherPainters.isEmpty())
            std::printf("  besides the panels, during %s %s: %s\n", kSpeeds[i].option,
                        kSpeeds[i].label, qPrintable(results[i].otherPainters));
}

// Results are matched to kSpeeds by index, so they must be in the same order, with at least one
// entry.
void printTicking(const Options& options, const std::vector<TickResult>& results)
{
    // The bare window of the start-up comparison has this size written into it.
    if (!results.empty() && results[0].ok && results[0].windowSize != kBareWindowSize)
        std::printf("note: the window is %dx%d, bare-probe's is %dx%d\n",
                    results[0].windowSize.width(), results[0].windowSize.height(),
                    kBareWindowSize.width(), kBareWindowSize.height());
    std::printf("Ticking: the real window in this process, 1 ms timer, %.1f s per speed\n",
                options.seconds);
    std::printf("  (ratio: ticks/s to 1000; CPU: user+sys time per running second, share of one "
                "core;\n   behind: elapsed 1 ms periods x step - n shown, in steps, the most at a "
                "paint\n   and at the stop; peak RSS: the process's high-water mark so far)\n");
    std::printf("  speed          step  timer    ticks/s  ratio   CPU      behind: paint  stop  "
                "paints/s: panels  rest  peak RSS\n");
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Speed& speed = kSpeeds[i];
        const TickResult& r = results[i];
        std::printf("  %-7s %s %6d  ", speed.option, speed.label, speed.step);
        if (!r.ok) {
            std::printf("failed: %s\n", qPrintable(r.failure));
            continue;
        }
        // The lags are divided by the step to show ticks, rounded toward zero: with a step of 10,
        // a lag of 25 prints as 2.
        std::printf("%-7s %8.1f  %6.4f  %5.2f %%  %13lld  %4lld  %16.1f  %4.1f  %4.1f MiB\n",
                    r.timerFd ? "timerfd" : "QTimer", r.ticksPerSecond, r.ticksPerSecond / 1000.0,
                    r.cpuPerSecond * 100.0, r.behindAtPaints / speed.step,
                    r.behindAtStop / speed.step, r.panelPaintsPerSecond, r.otherPaintsPerSecond,
                    double(r.peakKb) / 1024.0);
    }
    std::printf("  target                      >= %.0f                    stop within 1 step\n",
                kTicksTarget);
    // A failed run counts against both verdicts. The stop check allows one step either way,
    // because the click can fall between the end of a period and its tick.
    bool ticksMet = true, stopMet = true;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const TickResult& r = results[i];
        ticksMet = ticksMet && r.ok && r.ticksPerSecond >= kTicksTarget;
        stopMet = stopMet && r.ok && r.behindAtStop <= kSpeeds[i].step &&
                  r.behindAtStop >= -kSpeeds[i].step;
    }
    std::printf("  all speeds: ticks/s %s, no tick lost at the stop %s\n", verdict(ticksMet),
                verdict(stopMet));
    // The last result is taken as the fastest while the label comes from kSpeeds[3], so this line
    // depends on the order and number of the speeds.
    const TickResult& fastest = results.back();
    if (fastest.ok && fastest.ticksPerSecond > 0)
        std::printf("  %s from 0 to the end of the count (%.0f ticks) at the rate measured: "
                    "%.3f s (1 ms periods: %.3f s)\n",
                    kSpeeds[3].label, kTicksToTheEnd, kTicksToTheEnd / fastest.ticksPerSecond,
                    kTicksToTheEnd / 1000.0);
    if (options.verbose)
        printOtherPainters(results);
    std::printf("\n");
}

} // namespace

// Builds a fresh window, selects the speed and starts the count with real clicks, lets the event
// loop run for the given time, then stops it and derives the rates from the two click times. Each
// failed check returns early with its reason in failure; ok is set only after the last one.
TickResult runSpeed(const Speed& speed, double seconds, bool portableWake)
{
    TickResult result;
    // The timer picks its wake when it is built, so the choice comes before the window.
    setTimerOptions({.portableWake = portableWake, .clockNs = {}});

    Platform::startOver();
    // Filled in if the program asks to end during the run, which is checked once the loop has
    // finished.
    std::optional<int> endStatus;
    Platform::setEndHandler([&](int status) { endStatus = status; });
    // The hook and the options refer to this frame, so they must not outlive it.
    struct Reset {
        // Runs on every return path. Being declared before the form, it is destroyed after it, so
        // the handler stays in place while the window is torn down, and endStatus outlives both.
        ~Reset()
        {
            Platform::setEndHandler({});
            setTimerOptions({});
        }
    } reset;

    auto form = std::make_unique<Form1>();
    form->raiseLoad();
    form->show();
    form->focusFirstTabStop();
    if (!runUntil([&] { return form->windowHandle() && form->windowHandle()->isExposed(); },
                  5000)) {
        result.failure = QStringLiteral("window not exposed");
        return result;
    }
    result.timerFd = form->Timer1().usesSystemWake();
    result.windowSize = form->size();

    OptionButton& option = form->control<OptionButton>(speed.option);
    Probe::click(option);
    // Without this check a missed click would measure another speed against this one's step.
    if (!option.isChecked()) {
        result.failure = QStringLiteral("%1 not selected").arg(QLatin1String(speed.option));
        return result;
    }
    // Lets the click's own repaint settle so that it is not counted as part of the run.
    runUntil([] { return false; }, 50);

    // Read before the start click, so that ticks are counted as a difference and n need not begin
    // at zero.
    const std::int32_t n0 = form->state().n();
    long long startedNs = Probe::monotonicNs();
    auto paints = std::make_unique<PaintCounter>(*form, speed.step, startedNs, n0);
    startedNs = Probe::click(form->Command1());
    paints->startedAt(startedNs);
    if (!isVBTrue(form->Timer1().Enabled())) {
        result.failure = QStringLiteral("start did not start the timer");
        return result;
    }
    // CPU time is read after the start click and again before the stop click, which keeps the
    // handling of both out of the figure.
    const double cpu0 = cpuSeconds();

    QEventLoop loop;
    // A coarse timer may be off by about five percent. Even so, the rates use the measured click
    // times, not the requested duration.
    QTimer::singleShot(int(seconds * 1000.0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();

    const double cpu1 = cpuSeconds();
    const long long stoppedNs = Probe::click(form->Command2());
    const long long periodsAtStop = (stoppedNs - startedNs) / kPeriodNs;
    const std::int32_t n1 = form->state().n();

    if (endStatus) {
        result.failure = QStringLiteral("the program ended with status %1").arg(*endStatus);
        return result;
    }
    // Widened before subtracting, so that the difference cannot overflow 32 bits.
    const long long delta = static_cast<long long>(n1) - n0;
    // Each tick moves n by one step, so a remainder means something else changed it: with a step
    // of 10, a delta of 9995 is rejected.
    if (delta % speed.step != 0) {
        result.failure =
            QStringLiteral("n moved by %1, not a multiple of %2").arg(delta).arg(speed.step);
        return result;
    }
    result.ok = true;
    result.elapsed = double(stoppedNs - startedNs) / 1e9;
    // With a step of 10, a delta of 50000 is 5000 ticks; over 5.0005 s that makes 999.9 ticks/s.
    result.ticks = delta / speed.step;
    result.ticksPerSecond = double(result.ticks) / result.elapsed;
    result.cpuPerSecond = (cpu1 - cpu0) / result.elapsed;
    result.panelPaintsPerSecond = double(paints->panels) / result.elapsed;
    result.otherPaintsPerSecond = double(paints->otherTotal()) / result.elapsed;
    result.otherPainters = paints->otherNames();
    result.behindAtPaints = paints->behindMax;
    // In units of n, like behindMax: 5000 periods at a step of 10 with a delta of 49990 leave 10,
    // one tick short.
    result.behindAtStop = periodsAtStop * speed.step - delta;
    paints.reset();
    // The high-water mark never falls within a process, so a later speed's figure includes the
    // peaks of those before it.
    result.peakKb = Probe::statusKb("VmHWM");
    return result;
}

// Speeds run one after another in kSpeeds order, which the printing relies on. The flush gets the
// table out at once even when stdout is a file or a pipe.
void runTicking(const Options& options)
{
    std::vector<TickResult> speeds;
    for (const Speed& speed : kSpeeds)
        speeds.push_back(runSpeed(speed, options.seconds, false));
    printTicking(options, speeds);
    std::fflush(stdout);
}

} // namespace Bench
