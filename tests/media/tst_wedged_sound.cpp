// SPDX-License-Identifier: MIT
//
// The program against a sound server that accepts connections and never answers, as a stopped
// or wedged server does: the window must not notice. A few lines of Unix-socket listener stand
// in for the server.

#include "BoxAnswerer.h"
#include "FormDriver.h"
#include "FormFixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Takes every connection and keeps it open, silent.
class SilentServer {
public:
    bool start(const QString& path)
    {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        if (listener_ < 0 || native.size() >= qsizetype(sizeof address.sun_path))
            return false;
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0)
            return false;
        thread_ = std::thread([this] {
            for (;;) {
                const int client = ::accept(listener_, nullptr, nullptr);
                if (client < 0)
                    return;
                clients_.push_back(client);
                ++accepted;
            }
        });
        return true;
    }
    ~SilentServer()
    {
        if (listener_ >= 0)
            ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        for (int client : clients_)
            ::close(client);
        if (listener_ >= 0)
            ::close(listener_);
    }

    std::atomic<int> accepted = 0;

private:
    int listener_ = -1;
    std::thread thread_;
    std::vector<int> clients_;
};

// Runs the event loop for ms with nothing else in the way, as the program's own loop does.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

qint64 monotonicMs()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

constexpr int AtOnceMs = 1000;
constexpr int RunMs = 5000;
constexpr double MinTicksPerSecond = 900.0;

} // namespace

class TestWedgedSound : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowGoesOn();
    void programEndsAtOnce();

private:
    QTemporaryDir dir_;
    SilentServer server_;
};

void TestWedgedSound::initTestCase()
{
    QVERIFY(dir_.isValid());
    const QString socket = dir_.filePath(QStringLiteral("native"));
    QVERIFY(server_.start(socket));
    // Read by the sound system when it first connects, which is on the first chime.
    qputenv("PULSE_SERVER", QFile::encodeName("unix:" + socket));
    FormFixture::initializePlatform();
}

void TestWedgedSound::windowGoesOn()
{
    const FormFixture::RealTimer realTimer;
    FormFixture form;
    click(form->Command1());
    tick(*form);
    click(form->Command2());

    QElapsedTimer initialize;
    initialize.start();
    click(form->Command4());
    const qint64 initializeMs = initialize.elapsed();
    QCOMPARE(flagsOf(*form), kIdle);
    QCOMPARE(form->state().n(), 0);
    // The chime has reached the server, which now holds the sound thread.
    QVERIFY(QTest::qWaitFor([this] { return server_.accepted > 0; }, 10000));

    click(form->Command1());
    QElapsedTimer run;
    run.start();
    runFor(RunMs);
    const double elapsed = double(run.elapsed()) / 1000.0;
    click(form->Command2());
    const double ticksPerSecond = double(form->state().n()) / elapsed;
    qInfo("initialize %lld ms; %d ticks in %.3f s, %.0f ticks/s", initializeMs, form->state().n(),
          elapsed, ticksPerSecond);
    QVERIFY2(initializeMs < AtOnceMs, qPrintable(QString::number(initializeMs)));
    QVERIFY2(ticksPerSecond >= MinTicksPerSecond, qPrintable(QString::number(ticksPerSecond)));

    // The exit question follows its chime at once too.
    BoxAnswerer answerer(QMessageBox::No);
    QElapsedTimer exit;
    exit.start();
    click(form->Command3());
    QVERIFY(answerer.answered);
    QVERIFY2(exit.elapsed() < AtOnceMs, qPrintable(QString::number(exit.elapsed())));
}

// The whole program, from Yes to the end of its process, with the sound thread held.
void TestWedgedSound::programEndsAtOnce()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--answer-yes")});
    QVERIFY(child.waitForStarted());
    QVERIFY2(child.waitForFinished(20000), "the program did not end");
    const qint64 endedAt = monotonicMs();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QByteArray said = child.readAllStandardOutput().trimmed();
    bool ok = false;
    const qint64 endMs = endedAt - said.toLongLong(&ok);
    QVERIFY2(ok, said.constData());
    qInfo("from Yes to the end of the process: %lld ms", endMs);
    QVERIFY2(endMs < AtOnceMs, said.constData());
}

// The program as it runs for a user: exit, Yes, and the end of the process. When the answer
// came is said on stdout on the monotonic clock, which the parent reads again when it sees the
// process gone, so that all of the end is counted: windows, the sound thread, static data.
int answerYes(int argc, char** argv)
{
    QApplication app(argc, argv);
    FormFixture::initializePlatform();
    Form1 form;
    BoxAnswerer answerer(QMessageBox::Yes);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        std::printf("%lld\n", monotonicMs());
        std::fflush(stdout);
    });
    QTimer::singleShot(100, &form, [&form] { click(form.Command3()); });
    return form.run();
}

int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--answer-yes") == 0)
        return answerYes(argc, argv);
    int status = 0;
    {
        QApplication app(argc, argv);
        TestWedgedSound test;
        status = QTest::qExec(&test, argc, argv);
    }
    // The sound thread is still held by the silent server, and the sound library's clean-up at
    // exit would wait for it; the program itself skips that clean-up the same way.
    std::fflush(nullptr);
    std::_Exit(status);
}

#include "tst_wedged_sound.moc"
