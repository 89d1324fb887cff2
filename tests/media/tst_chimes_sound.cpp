// SPDX-License-Identifier: MIT
//
// Plays the generated chimes through a real SoundDevice into a private PulseAudio server with a
// null sink, records the sink's monitor, and checks that what comes out is the chime: as long as
// its audible part, and with the same notes in the same order. Every call that reaches the sound
// output is checked to come from the sound thread, never from the window's.

#include "media/OutputPlugin.h"

#include "Tools.h"
#include "media/SoundDevice.h"
#include "media/SoundOutput.h"
#include "media/SoundOutputFactory.h"

#include <QPluginLoader>

#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <csignal>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr int Rate = 44100;
// Anything quieter than this share of the loudest sample counts as silence.
constexpr int SilenceDivisor = 100;
// How far the recorded length may stray from the file's; the path is digital end to end, so
// what remains is the start-up latency of the sink.
constexpr double LengthTolerance = 0.08;
// A chime started over, or again, waits for the sink to start afresh, longer than the very first
// start does; the recording then runs longer by that much.
constexpr double RestartLatency = 0.25;
// Notes are told apart by far more than this.
constexpr double PitchTolerance = 0.01;
// Past the end of the sound, so that the server has surely delivered all of it.
constexpr double RecordPast = 3.0;
// A pause within a chime, short enough that the chime is still sounding when it is interrupted.
constexpr int InterruptAfterMs = 350;

constexpr int FrameSize = 4096;
constexpr int FrameHop = 1024;
constexpr double LowestPitch = 100.0;

using Samples = std::vector<qint16>;
using Span = std::pair<std::size_t, std::size_t>;

qint16 sampleAt(const char* p)
{
    return qint16(quint16(quint8(p[0])) | quint16(quint8(p[1])) << 8);
}

quint32 le32(const char* p)
{
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 |
           quint32(quint8(p[3])) << 24;
}

Samples toSamples(const QByteArray& bytes, qsizetype from, qsizetype count)
{
    Samples samples;
    samples.reserve(std::size_t(count / 2));
    for (qsizetype i = from; i + 1 < from + count; i += 2)
        samples.push_back(sampleAt(bytes.constData() + i));
    return samples;
}

// Only the chimes' own format is accepted: 16-bit mono at the recording's rate.
Samples readChime(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    qsizetype offset = 12;
    bool formatOk = false;
    while (offset + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(offset, 4);
        const qsizetype size = le32(bytes.constData() + offset + 4);
        const qsizetype body = offset + 8;
        if (body + size > bytes.size())
            return {};
        if (id == "fmt " && size >= 16) {
            const char* f = bytes.constData() + body;
            formatOk = sampleAt(f) == 1 && sampleAt(f + 2) == 1 && le32(f + 4) == Rate &&
                       sampleAt(f + 14) == 16;
        } else if (id == "data") {
            return formatOk ? toSamples(bytes, body, size) : Samples();
        }
        offset = body + size + (size & 1);
    }
    return {};
}

int peakOf(const Samples& samples)
{
    int peak = 0;
    for (qint16 s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// From the first to one past the last sample that is not silence; empty for silence throughout.
Span audibleSpan(const Samples& samples)
{
    const int threshold = std::max(1, peakOf(samples) / SilenceDivisor);
    const auto loud = [threshold](qint16 s) { return std::abs(int(s)) > threshold; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end())
        return {0, 0};
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
    return {std::size_t(first - samples.begin()), std::size_t(samples.rend() - last)};
}

double seconds(const Span& span) { return double(span.second - span.first) / Rate; }

void fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / double(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// The strongest frequency of one Hann-windowed frame, refined between bins by a parabola
// through the log magnitudes around the peak.
double dominantPitch(const Samples& samples, std::size_t start)
{
    std::vector<std::complex<double>> frame(FrameSize);
    for (int i = 0; i < FrameSize; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (FrameSize - 1));
        frame[std::size_t(i)] = window * samples[start + std::size_t(i)];
    }
    fft(frame);
    const int lowest = int(std::ceil(LowestPitch * FrameSize / Rate));
    int best = lowest;
    for (int k = lowest; k < FrameSize / 2 - 1; ++k) {
        if (std::abs(frame[std::size_t(k)]) > std::abs(frame[std::size_t(best)]))
            best = k;
    }
    const auto level = [&](int k) { return std::log(std::abs(frame[std::size_t(k)]) + 1e-9); };
    const double l = level(best - 1), c = level(best), r = level(best + 1);
    const double denominator = l - 2.0 * c + r;
    const double shift = denominator != 0.0 ? 0.5 * (l - r) / denominator : 0.0;
    return (best + shift) * Rate / FrameSize;
}

// The pitch of successive frames across the span, merged into notes where it holds steady; a
// pitch held for a single frame is only the seam between two notes and is left out. A silent
// frame has no pitch and keeps the notes on either side apart.
std::vector<double> notesOf(const Samples& samples, const Span& span)
{
    constexpr double Silence = 0.0;
    const int threshold = std::max(1, peakOf(samples) / SilenceDivisor);
    std::vector<std::pair<double, int>> runs;
    for (std::size_t at = span.first; at + FrameSize <= span.second; at += FrameHop) {
        const auto frame = samples.begin() + std::ptrdiff_t(at);
        const auto loudest = std::max_element(frame, frame + FrameSize, [](qint16 a, qint16 b) {
            return std::abs(int(a)) < std::abs(int(b));
        });
        if (std::abs(int(*loudest)) <= threshold) {
            if (runs.empty() || runs.back().first != Silence)
                runs.push_back({Silence, 0});
            continue;
        }
        const double pitch = dominantPitch(samples, at);
        if (!runs.empty() && runs.back().first != Silence) {
            auto& [mean, count] = runs.back();
            if (std::abs(pitch - mean) < PitchTolerance * mean) {
                mean = (mean * count + pitch) / (count + 1);
                ++count;
                continue;
            }
        }
        runs.push_back({pitch, 1});
    }
    std::vector<double> notes;
    double previous = Silence;
    for (const auto& [mean, count] : runs) {
        if (mean == Silence)
            previous = Silence;
        if (count < 2)
            continue;
        if (previous != Silence && std::abs(mean - previous) < PitchTolerance * mean)
            continue;
        notes.push_back(mean);
        previous = mean;
    }
    return notes;
}

QString describe(const std::vector<double>& notes)
{
    QStringList parts;
    for (double n : notes)
        parts << QString::number(n, 'f', 1);
    return parts.join(QStringLiteral(" > "));
}

bool samePitches(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > PitchTolerance * b[i])
            return false;
    }
    return true;
}

// The length recorded when a second start came some interval after the first: the first sounding
// cut at the interval and the second whole, longer at most by the sink's start-up.
bool laterStartFits(double recorded, double backToBack)
{
    return recorded > backToBack - LengthTolerance && recorded < backToBack + RestartLatency;
}

QString chimePath(const QString& name) { return QStringLiteral(EAPPROX_CHIME_DIR) + u'/' + name; }

// Calls into the sound output made on the window's thread; there must be none.
std::atomic<int> callsOnWindowThread = 0;
std::atomic<int> callsElsewhere = 0;

void countCall()
{
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        ++callsOnWindowThread;
    else
        ++callsElsewhere;
}

// The plugin's output, with every call counted by the thread it comes from.
class WatchedOutput : public SoundOutput {
public:
    explicit WatchedOutput(SoundOutput* real) : real_(real) {}
    ~WatchedOutput() override
    {
        countCall();
        delete real_;
    }
    bool hasDevice(QString* reason) override
    {
        countCall();
        return real_->hasDevice(reason);
    }
    void setSound(std::shared_ptr<const Pcm> pcm) override
    {
        countCall();
        real_->setSound(std::move(pcm));
    }
    void play() override
    {
        countCall();
        real_->play();
    }
    void stop() override
    {
        countCall();
        real_->stop();
    }

private:
    SoundOutput* real_;
};

class WatchedFactory : public SoundOutputFactory {
public:
    explicit WatchedFactory(SoundOutputFactory* real) : real_(real) {}
    SoundOutput* create(QObject* parent, SoundOutputHost& host) override
    {
        countCall();
        // Owned here, not by the parent: the wrapper is what the player deletes.
        SoundOutput* real = real_->create(nullptr, host);
        Q_UNUSED(parent);
        return new WatchedOutput(real);
    }

private:
    SoundOutputFactory* real_;
};

QByteArray le32Bytes(quint32 v)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((v >> (8 * i)) & 0xFF);
    return bytes;
}

// The chime rebuilt with an odd-sized chunk (and its pad byte) before the sound.
QByteArray withOddChunkBeforeData(const QByteArray& chime)
{
    const qsizetype data = chime.indexOf("data", 12);
    QByteArray out = chime.left(data) + "LIST" + le32Bytes(5) + "INFOx" + '\0' + chime.mid(data);
    out.replace(4, 4, le32Bytes(quint32(out.size() - 8)));
    return out;
}

// The chime with one byte more of sound: half a 16-bit frame, and the pad byte after it.
QByteArray withPartialLastFrame(const QByteArray& chime)
{
    const qsizetype data = chime.indexOf("data", 12);
    const quint32 size = le32(chime.constData() + data + 4) + 1;
    QByteArray out = chime.left(data + 8 + qsizetype(size) - 1) + '\x7f' + '\0';
    out.replace(data + 4, 4, le32Bytes(size));
    out.replace(4, 4, le32Bytes(quint32(out.size() - 8)));
    return out;
}

enum Interruption { SoundAgain, OpenOther, Stop };

} // namespace

class TestChimesSound : public QObject {
    Q_OBJECT

public:
    ~TestChimesSound() override;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void playsChime_data();
    void playsChime();
    void interrupted_data();
    void interrupted();
    void unusualShapeThenNextChime_data();
    void unusualShapeThenNextChime();

private:
    bool startRecording();
    // Plays the chime of that name and checks what was recorded against the file's sound.
    void playAndCompare(SoundDevice& device, const QString& name, const Samples& chime);
    bool recordUntil(double seconds);
    Samples stopRecording();
    void stopServer();

    QTemporaryDir home_;
    std::unique_ptr<WatchedFactory> output_;
    qint64 serverPid_ = 0;
    std::unique_ptr<QProcess> recorder_;
    QByteArray recorded_;
};

TestChimesSound::~TestChimesSound() { stopServer(); }

void TestChimesSound::initTestCase()
{
    // The program's own output plugin, loaded from where the build put it beside the program.
    static QPluginLoader plugin(QStringLiteral(EAPPROX_CHIME_DIR "/" EAPPROX_SOUND_PLUGIN));
    auto* output = qobject_cast<SoundOutputFactory*>(plugin.instance());
    QVERIFY2(output, qPrintable(plugin.errorString()));
    output_ = std::make_unique<WatchedFactory>(output);
    OutputPlugin::replaceFactory(output_.get());
    for (const char* tool : {"pulseaudio", "parec", "pactl"})
        EAPPROX_REQUIRE_TOOL(tool);
    QVERIFY(home_.isValid());
    const QDir home(home_.path());
    QVERIFY(home.mkdir(QStringLiteral("runtime"),
                       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // Before any Qt Multimedia object exists: its backend reads these once, when it first
    // connects. HOME keeps the server's cookie and state out of the real one.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("runtime"))));
    qputenv("HOME", QFile::encodeName(home_.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath(QStringLiteral("state"))));
    for (const char* variable : {"PULSE_SERVER", "PULSE_SINK", "PULSE_SOURCE", "PULSE_COOKIE"})
        qunsetenv(variable);

    QProcess server;
    server.start(QStringLiteral("pulseaudio"),
                 {QStringLiteral("-D"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                  QStringLiteral("--load=module-null-sink"),
                  QStringLiteral("--load=module-native-protocol-unix")});
    QVERIFY(server.waitForFinished(30000));
    QFile pidFile(home.filePath(QStringLiteral("runtime/pulse/pid")));
    if (pidFile.open(QIODevice::ReadOnly))
        serverPid_ = pidFile.readAll().trimmed().toLongLong();
    QVERIFY2(server.exitCode() == 0, server.readAllStandardError().constData());
    QVERIFY2(serverPid_ > 0, "the server left no pid file");

    const bool ready = QTest::qWaitFor(
        [] {
            QProcess info;
            info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
            return info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit &&
                   info.exitCode() == 0;
        },
        30000);
    QVERIFY2(ready, "the sound server does not answer");
    QVERIFY2(!QMediaDevices::audioOutputs().isEmpty(), "Qt sees no output on the server");
}

void TestChimesSound::cleanupTestCase()
{
    QVERIFY(callsElsewhere > 0);
    QCOMPARE(callsOnWindowThread.load(), 0);
    stopServer();
}

void TestChimesSound::cleanup()
{
    if (recorder_)
        stopRecording();
    // After every case, so that the case that broke the rule is the one that fails.
    QCOMPARE(callsOnWindowThread.load(), 0);
}

void TestChimesSound::stopServer()
{
    if (serverPid_ <= 0)
        return;
    const pid_t pid = pid_t(serverPid_);
    serverPid_ = 0;
    if (::kill(pid, SIGTERM) != 0)
        return;
    QElapsedTimer waited;
    waited.start();
    while (::kill(pid, 0) == 0 && waited.elapsed() < 5000)
        QThread::msleep(20);
    if (::kill(pid, 0) == 0)
        ::kill(pid, SIGKILL);
}

bool TestChimesSound::startRecording()
{
    recorded_.clear();
    recorder_ = std::make_unique<QProcess>();
    recorder_->setProcessChannelMode(QProcess::SeparateChannels);
    connect(recorder_.get(), &QProcess::readyReadStandardOutput, this,
            [this] { recorded_ += recorder_->readAllStandardOutput(); });
    recorder_->start(QStringLiteral("parec"),
                     {QStringLiteral("--device=null.monitor"), QStringLiteral("--channels=1"),
                      QStringLiteral("--rate=44100"), QStringLiteral("--format=s16le"),
                      QStringLiteral("--latency-msec=10")});
    if (!recorder_->waitForStarted(10000))
        return false;
    // The recorder takes a while to deliver its first samples; the chime must not start before.
    if (!QTest::qWaitFor([this] { return !recorded_.isEmpty(); }, 20000))
        return false;
    recorded_.clear();
    return true;
}

bool TestChimesSound::recordUntil(double seconds)
{
    const qsizetype bytes = qsizetype(seconds * Rate) * 2;
    return QTest::qWaitFor([&] { return recorded_.size() >= bytes; }, int(seconds * 1000) + 20000);
}

Samples TestChimesSound::stopRecording()
{
    recorder_->disconnect(this);
    recorder_->terminate();
    if (!recorder_->waitForFinished(5000)) {
        recorder_->kill();
        recorder_->waitForFinished(5000);
    }
    recorded_ += recorder_->readAllStandardOutput();
    recorder_.reset();
    return toSamples(recorded_, 0, recorded_.size());
}

void TestChimesSound::playsChime_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("noteCount");
    QTest::newRow("pinpon") << QStringLiteral("pinpon.wav") << 2;
    QTest::newRow("endpinpon") << QStringLiteral("endpinpon.wav") << 3;
}

void TestChimesSound::playsChime()
{
    QFETCH(QString, name);
    QFETCH(int, noteCount);

    const Samples chime = readChime(chimePath(name));
    QVERIFY2(!chime.empty(), qPrintable(chimePath(name)));
    const Span chimeSpan = audibleSpan(chime);
    const std::vector<double> chimeNotes = notesOf(chime, chimeSpan);
    QVERIFY2(chimeNotes.size() == std::size_t(noteCount), qPrintable(describe(chimeNotes)));
    QVERIFY2(std::is_sorted(chimeNotes.rbegin(), chimeNotes.rend()),
             qPrintable(describe(chimeNotes)));

    QVERIFY(startRecording());
    SoundDevice device;
    device.setSearchPath({QStringLiteral(EAPPROX_CHIME_DIR)});
    device.open(name);
    QVERIFY(device.isOpen());
    QCOMPARE(device.openFile(), QFileInfo(chimePath(name)).absoluteFilePath());
    device.sound();
    QVERIFY(recordUntil(double(chime.size()) / Rate + RecordPast));
    const Samples recording = stopRecording();

    const Span span = audibleSpan(recording);
    const std::vector<double> notes = notesOf(recording, span);
    qInfo("%s: file %.3f s audible, peak %d, notes %s; recorded %.3f s audible, peak %d, notes %s",
          qPrintable(name), seconds(chimeSpan), peakOf(chime), qPrintable(describe(chimeNotes)),
          seconds(span), peakOf(recording), qPrintable(describe(notes)));
    QVERIFY2(span.second > span.first, "nothing was recorded");
    QVERIFY(std::abs(seconds(span) - seconds(chimeSpan)) < LengthTolerance);
    QVERIFY2(samePitches(notes, chimeNotes), qPrintable(describe(notes)));
    // The mixer scales by the stream's volume alone, and that is left at full.
    QVERIFY(std::abs(peakOf(recording) - peakOf(chime)) <= peakOf(chime) / SilenceDivisor);
}

void TestChimesSound::interrupted_data()
{
    QTest::addColumn<int>("interruption");
    QTest::addColumn<bool>("afterItsEnd"); // or while the first chime still sounds
    QTest::newRow("sounded again while sounding") << int(SoundAgain) << false;
    QTest::newRow("sounded again after its end") << int(SoundAgain) << true;
    QTest::newRow("another opened while sounding") << int(OpenOther) << false;
    QTest::newRow("stopped while sounding") << int(Stop) << false;
}

void TestChimesSound::interrupted()
{
    QFETCH(int, interruption);
    QFETCH(bool, afterItsEnd);
    const Samples first = readChime(chimePath(QStringLiteral("pinpon.wav")));
    const Samples other = readChime(chimePath(QStringLiteral("endpinpon.wav")));
    QVERIFY(!first.empty() && !other.empty());
    const Span firstSpan = audibleSpan(first);
    const std::vector<double> firstNotes = notesOf(first, firstSpan);
    const Samples& second = interruption == OpenOther ? other : first;
    const Span secondSpan = audibleSpan(second);

    // What is heard: the first chime up to the interruption (whole when it came after its end),
    // then the chime that was started, if any, whole.
    std::vector<double> expected =
        afterItsEnd ? firstNotes : std::vector<double>{firstNotes.front()};
    if (interruption != Stop) {
        if (interruption == SoundAgain && !afterItsEnd)
            expected = {};
        for (double note : notesOf(second, secondSpan))
            expected.push_back(note);
    }

    QVERIFY(startRecording());
    SoundDevice device;
    device.setSearchPath({QStringLiteral(EAPPROX_CHIME_DIR)});
    device.open(QStringLiteral("pinpon.wav"));
    QVERIFY(device.isOpen());
    QElapsedTimer sinceFirst;
    device.sound();
    sinceFirst.start();
    if (afterItsEnd)
        QVERIFY(recordUntil(double(first.size()) / Rate + 0.5));
    else
        QTest::qWait(InterruptAfterMs);
    const double interval = double(sinceFirst.elapsed()) / 1000.0;
    switch (interruption) {
    case OpenOther:
        device.open(QStringLiteral("endpinpon.wav"));
        QCOMPARE(device.openFile(),
                 QFileInfo(chimePath(QStringLiteral("endpinpon.wav"))).absoluteFilePath());
        device.sound();
        break;
    case SoundAgain:
        device.sound();
        break;
    default:
        device.stop();
        QVERIFY(device.isOpen());
        break;
    }
    QVERIFY(recordUntil(interval + double(second.size()) / Rate + RecordPast));
    const Samples recording = stopRecording();

    const Span span = audibleSpan(recording);
    const std::vector<double> notes = notesOf(recording, span);
    qInfo("after %.3f s: recorded %.3f s audible, notes %s", interval, seconds(span),
          qPrintable(describe(notes)));
    QVERIFY(span.second > span.first);
    if (interruption == Stop)
        QVERIFY(std::abs(seconds(span) - interval) < LengthTolerance);
    else
        QVERIFY(laterStartFits(seconds(span), interval + seconds(secondSpan)));
    QVERIFY2(samePitches(notes, expected), qPrintable(describe(expected)));

    device.close();
    QVERIFY(!device.isOpen());
    QCOMPARE(device.openFile(), QString());
}

void TestChimesSound::playAndCompare(SoundDevice& device, const QString& name, const Samples& chime)
{
    const Span chimeSpan = audibleSpan(chime);
    QVERIFY(startRecording());
    // The window's thread only posts to the sound thread: these return at once, whatever the
    // sound system is doing with the file before.
    QElapsedTimer calls;
    calls.start();
    device.stop();
    device.close();
    device.open(name);
    device.sound();
    const qint64 callsMs = calls.elapsed();
    QVERIFY(device.isOpen());
    QVERIFY2(callsMs < 100, qPrintable(QString::number(callsMs)));
    QVERIFY(recordUntil(double(chime.size()) / Rate + RecordPast));
    const Samples recording = stopRecording();
    const Span span = audibleSpan(recording);
    const std::vector<double> notes = notesOf(recording, span);
    qInfo("%s: calls %lld ms, recorded %.3f s audible, notes %s", qPrintable(name), callsMs,
          seconds(span), qPrintable(describe(notes)));
    QVERIFY2(span.second > span.first, "nothing was recorded");
    QVERIFY(std::abs(seconds(span) - seconds(chimeSpan)) < LengthTolerance);
    QVERIFY2(samePitches(notes, notesOf(chime, chimeSpan)), qPrintable(describe(notes)));
}

void TestChimesSound::unusualShapeThenNextChime_data()
{
    QTest::addColumn<int>("shape");
    QTest::newRow("a last frame cut short") << 0;
    QTest::newRow("an odd-sized chunk before the sound") << 1;
}

// Files of these shapes once left the sound system loading for ever, and the next chime hung
// the window. Each is played as the sound it holds, and the next chime plays too.
void TestChimesSound::unusualShapeThenNextChime()
{
    QFETCH(int, shape);
    QFile file(chimePath(QStringLiteral("pinpon.wav")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray chime = file.readAll();
    const QByteArray shaped =
        shape == 0 ? withPartialLastFrame(chime) : withOddChunkBeforeData(chime);
    QCOMPARE(shaped.size() % 2, 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile out(dir.filePath(QStringLiteral("shaped.wav")));
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(shaped) == shaped.size());
    out.close();

    SoundDevice device;
    device.setSearchPath({dir.path(), QStringLiteral(EAPPROX_CHIME_DIR)});
    playAndCompare(device, QStringLiteral("shaped.wav"), readChime(chimePath("pinpon.wav")));
    if (QTest::currentTestFailed())
        return;
    playAndCompare(device, QStringLiteral("endpinpon.wav"), readChime(chimePath("endpinpon.wav")));
}

QTEST_GUILESS_MAIN(TestChimesSound)
#include "tst_chimes_sound.moc"
