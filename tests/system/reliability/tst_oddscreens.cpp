// SPDX-License-Identifier: MIT
// The whole program where the screen is not one it can use: a platform plugin that finds no
// screen, and an X display whose colour depth Qt cannot draw at. Each ends with one line and
// status 1, never Qt's abort and a core file, nor a line for every paint; a depth Qt draws at
// opens the window and says nothing.
#include "Tools.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {
const QString kProgram = QStringLiteral(EAPPROX_BUILD_DIR "/eapprox");

struct Outcome {
    bool ended = false;
    bool crashed = false;
    int status = -1;
    QStringList lines; // stderr
    QStringList cores; // files left in the working folder
};

QStringList linesOf(const QByteArray& text)
{
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The program started in a folder of its own, where a core file would land.
class ProgramRun {
public:
    explicit ProgramRun(const QProcessEnvironment& env)
    {
        process_.setWorkingDirectory(folder_.path());
        process_.setProcessEnvironment(env);
        process_.setChildProcessModifier([] {
            rlimit limit{};
            if (getrlimit(RLIMIT_CORE, &limit) == 0) {
                limit.rlim_cur = limit.rlim_max;
                setrlimit(RLIMIT_CORE, &limit);
            }
        });
        process_.start(kProgram, {});
    }
    ~ProgramRun()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    qint64 pid() const { return process_.processId(); }
    Outcome await(int ms)
    {
        Outcome outcome;
        outcome.ended = process_.waitForFinished(ms);
        if (outcome.ended) {
            outcome.crashed = process_.exitStatus() == QProcess::CrashExit;
            outcome.status = process_.exitCode();
        }
        else
            QTest::qWait(200); // what it is writing meanwhile, a flood above all, is read
        outcome.lines = linesOf(process_.readAllStandardError());
        outcome.cores = QDir(folder_.path()).entryList(QDir::Files);
        return outcome;
    }

private:
    QTemporaryDir folder_;
    QProcess process_;
};

QProcessEnvironment baseEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    // A runtime folder of the session's kind (private to the user), so that Qt has nothing to
    // say about it.
    static QTemporaryDir runtime;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    return env;
}

bool pluginInstalled(const QString& platform)
{
    const QString name = platform.section(QLatin1Char(':'), 0, 0);
    return QFileInfo::exists(QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath))
                                 .filePath(QStringLiteral("platforms/libq%1.so").arg(name)));
}
} // namespace

class TestOddScreens : public QObject {
    Q_OBJECT
private slots:
    void platformWithoutScreen_data();
    void platformWithoutScreen();
    void xDisplayDepth_data();
    void xDisplayDepth();
};

void TestOddScreens::platformWithoutScreen_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("needsNoGpu");
    // A frame buffer device that no machine has: the plugin starts and finds no screen.
    QTest::newRow("linuxfb") << QStringLiteral("linuxfb:fb=/dev/eapprox-no-fb") << false;
    // Without a GPU the EGL plugins give up while they start; with one they might take it.
    QTest::newRow("eglfs") << QStringLiteral("eglfs") << true;
    QTest::newRow("minimalegl") << QStringLiteral("minimalegl") << true;
}

void TestOddScreens::platformWithoutScreen()
{
    QFETCH(QString, platform);
    QFETCH(bool, needsNoGpu);
    if (!pluginInstalled(platform))
        QSKIP("the platform plugin is not installed");
    if (needsNoGpu && QFileInfo::exists(QStringLiteral("/dev/dri")))
        QSKIP("this machine has a GPU device, which the plugin could open");
    QProcessEnvironment env = baseEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    ProgramRun run(env);
    const Outcome outcome = run.await(20000);
    QVERIFY(outcome.ended);
    QVERIFY2(!outcome.crashed, qPrintable(outcome.lines.join(u'\n')));
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.lines,
             QStringList{QStringLiteral("eapprox: cannot open the display (platform %1)")
                             .arg(platform)});
    QCOMPARE(outcome.cores, QStringList());
}

void TestOddScreens::xDisplayDepth_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("8 bits") << 8 << QString() << false;
    QTest::newRow("8 bits, scale 2") << 8 << QStringLiteral("2") << false;
    QTest::newRow("16 bits") << 16 << QString() << true;
    QTest::newRow("24 bits") << 24 << QString() << true;
    // Under a scale factor Qt hands out a window's paint device only while it paints.
    QTest::newRow("24 bits, scale 3") << 24 << QStringLiteral("3") << true;
    QTest::newRow("30 bits") << 30 << QString() << true;
}

void TestOddScreens::xDisplayDepth()
{
    QFETCH(int, depth);
    QFETCH(QString, scale);
    QFETCH(bool, drawn);
    for (const char* tool : {"Xvfb", "xdotool"})
        EAPPROX_REQUIRE_TOOL(tool);

    // A private X server at that depth; it writes its display number once it takes clients. It
    // never resets: one that resets as its last client leaves refuses a client that comes then.
    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                QStringLiteral("0"),
                QStringLiteral("1280x1024x%1").arg(depth)});
    const auto stopXvfb = qScopeGuard([&] {
        xvfb.terminate();
        if (!xvfb.waitForFinished(5000))
            xvfb.kill();
        xvfb.waitForFinished(5000);
    });
    QVERIFY(xvfb.waitForStarted(5000));
    QVERIFY2(QTest::qWaitFor([&] { return xvfb.canReadLine(); }, 10000),
             xvfb.readAllStandardError().constData());
    const QString display = QLatin1Char(':') + QString::fromLatin1(xvfb.readLine().trimmed());

    QProcessEnvironment env = baseEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    if (!scale.isEmpty())
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    ProgramRun run(env);
    if (drawn) {
        // The window is shown (xdotool finds it by the program's pid), and nothing is said.
        QProcess search;
        search.setProcessEnvironment(env);
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--sync"),
                      QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(run.pid())});
        QVERIFY(search.waitForFinished(15000));
        QVERIFY(!search.readAllStandardOutput().trimmed().isEmpty());
        const Outcome outcome = run.await(0);
        QVERIFY(!outcome.ended);
        QCOMPARE(outcome.lines, QStringList());
        return;
    }
    const Outcome outcome = run.await(20000);
    QVERIFY(outcome.ended);
    QVERIFY2(!outcome.crashed, qPrintable(outcome.lines.join(u'\n')));
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.lines,
             QStringList{QStringLiteral("eapprox: cannot draw on the display %1: its colour "
                                        "depth of %2 bits is not supported")
                             .arg(display)
                             .arg(depth)});
    QCOMPARE(outcome.cores, QStringList());
}

QTEST_GUILESS_MAIN(TestOddScreens)
#include "tst_oddscreens.moc"
