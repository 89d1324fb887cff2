// SPDX-License-Identifier: MIT
// Random input in any order against a reference model of the run-control table, written here
// from the table itself and not from the program's code.
#include "BoxAnswerer.h"
#include "FormDriver.h"
#include "FormFixture.h"
#include "Reference.h"

#include "testing/ApproxStateTesting.h"

#include <QRandomGenerator>

#include <cstdint>

namespace {
// Plays the same actions on the form and on a small model, and compares the two after each step.
// The model holds the state, the count, the chosen option and the two panel texts; its flags()
// tells which actions are enabled, and its tick() either advances the count or pauses the run. The
// seeded test decides from the flags before an action what the model does, then checks flags,
// count and panels. The second test has no model: there the real timer and random clicks
// interleave, so it checks rules that hold in whatever order they arrive.
enum class State { Idle, Running, Paused };

struct Model {
    State state = State::Idle;
    // Wider than the form's 32-bit count, so that tick() can form a sum above 2147483647 and
    // compare it without overflow.
    std::int64_t n = 0;
    int selected = 3; // option number; 低速 at start-up
    QString upper, lower;

    static int stepOf(int option)
    {
        return option == 1 ? 100 : option == 2 ? 10 : option == 3 ? 1 : 10000;
    }

    Flags flags() const
    {
        // Initialize is enabled while paused and at no other time, and exit is disabled while
        // running. The last value is true just while running.
        switch (state) {
        case State::Idle:
            return {true, false, true, false, false};
        case State::Running:
            return {false, true, false, false, true};
        case State::Paused:
            return {true, false, true, true, false};
        }
        return {};
    }
    // What a tick does; false when the count cannot grow and the run stops instead.
    bool tick()
    {
        const std::int64_t next = n + stepOf(selected);
        // The whole step must fit or nothing changes. From 2147480000, step 10000 would give
        // 2147490000, so the run pauses and the count and both texts stay as they were; step 1
        // could still go on from there.
        if (next > 2147483647) {
            state = State::Paused;
            return false;
        }
        n = next;
        upper = Reference::countText(n);
        lower = Reference::valueText(double(n));
        return true;
    }
};

// ActionCount must stay last, as it is the exclusive bound of the random draw, and the names below
// must keep the same order, as they are indexed by the action.
enum Action { Start, Stop, Exit, Initialize, Option, Tick, Repaint, NearTheEnd, ActionCount };
const char* const kActionNames[] = {"start",  "stop", "exit",    "initialize",
                                    "option", "tick", "repaint", "near-end"};
} // namespace

class TestStorm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FormFixture::initializePlatform(); }
    void randomStepsAgreeWithTheModel_data();
    void randomStepsAgreeWithTheModel();
    void realTimerUnderClicks();
};

void TestStorm::randomStepsAgreeWithTheModel_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    // Fixed seeds give the same sequence on each run, so the seed and step in a failure message
    // are enough to reach it again.
    for (quint32 seed : {1u, 2u, 20261218u})
        QTest::addRow("seed %u", seed) << seed << 2000;
}

void TestStorm::randomStepsAgreeWithTheModel()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    QRandomGenerator random(seed);
    FormFixture form;
    Model model;
    for (int step = 0; step < steps; ++step) {
        const auto action = static_cast<Action>(random.bounded(int(ActionCount)));
        const QString where = QStringLiteral("seed %1 step %2 (%3)")
                                  .arg(seed)
                                  .arg(step)
                                  .arg(QLatin1String(kActionNames[action]));
        // Taken before the action, because a click counts by what was enabled when it came. A
        // click on a disabled button is still made, and must leave the form as it was.
        const Flags enabled = model.flags();
        switch (action) {
        case Start:
            click(form->Command1());
            if (enabled.start)
                model.state = State::Running;
            break;
        case Stop:
            click(form->Command2());
            if (enabled.stop)
                model.state = State::Paused;
            break;
        case Exit: {
            std::optional<BoxAnswerer> answerer;
            // Answering No keeps the program going for the next steps. While exit is disabled
            // there is no answerer, since no box may open.
            if (enabled.exit)
                answerer.emplace(QMessageBox::No);
            click(form->Command3());
            QVERIFY2(!answerer || answerer->answered, qPrintable(where));
            break;
        }
        case Initialize:
            click(form->Command4());
            // Initialize clears the count and both texts but keeps the selected option, so the
            // next run goes on with the same step.
            if (enabled.initialize) {
                model.state = State::Idle;
                model.n = 0;
                model.upper.clear();
                model.lower.clear();
            }
            break;
        case Option: {
            const int number = 1 + random.bounded(4);
            click(option(*form, number));
            // Changes in any state, even while running; the new step counts from the next tick.
            model.selected = number;
            break;
        }
        case Tick:
            // The timer delivers ticks only while it is on.
            if (isVBTrue(form->Timer1().Enabled())) {
                // The tick is tried on a copy first, because the answerer has to be in place
                // before the form's own tick if that one is going to open the box.
                Model next = model;
                std::optional<BoxAnswerer> answerer;
                if (!next.tick())
                    answerer.emplace(QMessageBox::Ok);
                tick(*form);
                QVERIFY2(!answerer || answerer->answered, qPrintable(where));
                model = next;
            }
            break;
        case Repaint:
            form->repaint();
            break;
        case NearTheEnd:
            // Left out when idle, where the count must be 0. The panel texts in the model are not
            // touched, as they change with the next tick and not with the count itself.
            if (model.state != State::Idle) {
                // Draws from 2147453648 to 2147483647. Even from the lowest, the third tick at
                // step 10000 would give 2147483648, one too many, so the end is met often.
                const std::int32_t n = 2147483647 - random.bounded(30000);
                ApproxStateTesting::setCount(form->state(), n);
                model.n = n;
            }
            break;
        case ActionCount:
            break;
        }
        if (flagsOf(*form) != model.flags())
            QFAIL(qPrintable(where + QLatin1String(": ") + flagsText(flagsOf(*form))));
        QVERIFY2(form->state().n() == model.n, qPrintable(where));
        QVERIFY2(form->Picture2().text() == model.upper,
                 qPrintable(where + QLatin1String(" upper ") + form->Picture2().text()));
        QVERIFY2(form->Picture1().text() == model.lower,
                 qPrintable(where + QLatin1String(" lower ") + form->Picture1().text()));
        // No action here may end the program, since the exit question is answered No.
        QVERIFY2(!form.endStatus, qPrintable(where));
    }
}

void TestStorm::realTimerUnderClicks()
{
    const FormFixture::RealTimer realTimer;
    FormFixture form;
    QRandomGenerator random(7);
    const QList<Flags> states{kIdle, kRunning, kPaused};
    int checks = 0;
    QTimer clicker;
    clicker.setInterval(3);
    std::int32_t lastN = 0;
    QString failure;
    // Failures are stored and not raised with QVERIFY here, which would return from this lambda
    // alone and let the loop run on. The first failure is kept.
    connect(&clicker, &QTimer::timeout, [&] {
        // Stop gets two of the six draws. Command3 is left out, as its question would wait for an
        // answer. Even with a tick each millisecond at step 10000, three seconds add 30000000, so
        // the box at the end of the count does not come up either.
        switch (random.bounded(6)) {
        case 0:
            click(form->Command1());
            break;
        case 1:
        case 2:
            click(form->Command2());
            break;
        case 3:
            click(option(*form, 1 + random.bounded(4)));
            break;
        case 4:
            click(form->Command4());
            break;
        default:
            form->update();
        }
        const Flags flags = flagsOf(*form);
        const std::int32_t n = form->state().n();
        const bool idle = flags == kIdle;
        // The count may fall just by returning to 0 in the idle state. One callback makes at most
        // one click, so that state is seen here before a new run can start, and lastN is then 0
        // again.
        if (failure.isEmpty() &&
            (!states.contains(flags) || (idle && n != 0) || (!idle && n < lastN)))
            failure = QStringLiteral("check %1: %2, n = %3 after %4")
                          .arg(checks)
                          .arg(flagsText(flags))
                          .arg(n)
                          .arg(lastN);
        // The two panels always show a pair that belongs together.
        const QString upper = form->Picture2().text();
        if (!upper.isEmpty()) {
            // Works back from the count shown above to the value that must stand below it; empty
            // panels, before the first tick or after initializing, have no pair to check.
            const QString lower = Reference::valueText(upper.trimmed().toDouble());
            if (failure.isEmpty() && form->Picture1().text() != lower)
                failure = QStringLiteral("check %1: %2 beside %3")
                              .arg(checks)
                              .arg(form->Picture1().text(), upper);
        }
        lastN = n;
        ++checks;
    });
    clicker.start();
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    clicker.stop();
    // At 3 ms the run has room for about 1000 checks. The low bound allows for a slow machine but
    // fails if the clicker hardly ran.
    QVERIFY(checks > 100);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(!form.endStatus);
}

QTEST_MAIN(TestStorm)
#include "tst_storm.moc"
