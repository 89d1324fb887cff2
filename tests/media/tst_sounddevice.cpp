// SPDX-License-Identifier: MIT
#include "media/qt/QtSoundOutput.h"
#include "media/SoundDevice.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QScopeGuard>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/stat.h>

namespace {

QStringList* capturedMessages = nullptr;

void captureHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    capturedMessages->append(message);
}

// Everything printed while the action runs, whatever its kind, so that a stray extra line shows.
QStringList messagesDuring(const std::function<void()>& action)
{
    QStringList messages;
    capturedMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(captureHandler);
    action();
    qInstallMessageHandler(previous);
    capturedMessages = nullptr;
    return messages;
}

QByteArray le32(quint32 v)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((v >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray le16(quint16 v) { return le32(v).left(2); }

QByteArray patched(QByteArray bytes, int offset, const QByteArray& replacement)
{
    bytes.replace(offset, replacement.size(), replacement);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Field offsets of the canonical 44-byte header that chimegen writes.
constexpr int WaveTag = 8;
constexpr int FormatTag = 20;
constexpr int BlockAlign = 32;
constexpr int DataTag = 36;
constexpr int DataSize = 40;
constexpr int HeaderSize = 44;

enum Make { Missing, Bytes, Folder, Fifo, Huge };

} // namespace

class TestSoundDevice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void defaultSearchPath();
    void resolve_data();
    void resolve();
    void relativeSearchEntriesAreSkipped();
    void nothingOpen();
    void badFile_data();
    void badFile();
    void nameCannotBreakTheLine();
    void noSoundDevice();
    void noOutputPlugin();

private:
    QtSoundOutputFactory output_;
    QTemporaryDir runtime_;
    QByteArray chime_;
};

void TestSoundDevice::initTestCase()
{
    // The real output, linked in rather than loaded as the program's plugin.
    SoundDevice::setOutputFactory(&output_);
    // No sound server may be reachable: these tests are about everything that fails before one.
    QVERIFY(runtime_.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    qputenv("PULSE_SERVER", QFile::encodeName("unix:" + runtime_.filePath("no-server")));

    QFile chime(QStringLiteral(EAPPROX_CHIME_DIR "/pinpon.wav"));
    QVERIFY2(chime.open(QIODevice::ReadOnly), qPrintable(chime.fileName()));
    chime_ = chime.readAll();
    QVERIFY(chime_.size() > HeaderSize);
    // The damaged copies below are made by patching these fields in place.
    QCOMPARE(chime_.mid(WaveTag, 4), QByteArray("WAVE"));
    QCOMPARE(chime_.mid(DataTag, 4), QByteArray("data"));
}

void TestSoundDevice::defaultSearchPath()
{
    SoundDevice device;
    const QStringList expected{
        QCoreApplication::applicationDirPath(), QStringLiteral(EAPPROX_INSTALL_DATADIR "/eapprox"),
        QDir::cleanPath(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/" EAPPROX_BIN_TO_DATADIR "/eapprox"))};
    QCOMPARE(device.searchPath(), expected);
    const QStringList other{QStringLiteral("/one"), QStringLiteral("/two")};
    device.setSearchPath(other);
    QCOMPARE(device.searchPath(), other);
}

void TestSoundDevice::resolve_data()
{
    // Entries are made under a fresh folder; the search path is its "first" then "second"
    // subfolder, and "cwd" is the working directory meanwhile.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("fifos");
    QTest::addColumn<QStringList>("deviceLinks");
    QTest::addColumn<QString>("expected");

    const QString chime = QStringLiteral("pinpon.wav");
    QTest::newRow("found in the first folder")
        << chime << QStringList{"first/pinpon.wav", "second/pinpon.wav"} << QStringList{}
        << QStringList{} << QStringList{} << "first/pinpon.wav";
    QTest::newRow("found only in the second folder")
        << chime << QStringList{"second/pinpon.wav"} << QStringList{} << QStringList{}
        << QStringList{} << "second/pinpon.wav";
    QTest::newRow("absent") << chime << QStringList{"first/endpinpon.wav"} << QStringList{}
                            << QStringList{} << QStringList{} << QString();
    QTest::newRow("only in the working directory")
        << chime << QStringList{"cwd/pinpon.wav"} << QStringList{} << QStringList{} << QStringList{}
        << QString();
    QTest::newRow("with a slash") << "sub/pinpon.wav" << QStringList{"first/sub/pinpon.wav"}
                                  << QStringList{} << QStringList{} << QStringList{} << QString();
    QTest::newRow("with a backslash")
        << "sub\\pinpon.wav" << QStringList{"first/sub\\pinpon.wav"} << QStringList{}
        << QStringList{} << QStringList{} << QString();
    QTest::newRow("up and back") << "../first/pinpon.wav" << QStringList{"first/pinpon.wav"}
                                 << QStringList{} << QStringList{} << QStringList{} << QString();
    QTest::newRow("dot dot") << ".." << QStringList{} << QStringList{} << QStringList{}
                             << QStringList{} << QString();
    QTest::newRow("empty") << QString() << QStringList{"first/pinpon.wav"} << QStringList{}
                           << QStringList{} << QStringList{} << QString();
    QTest::newRow("a folder of that name")
        << chime << QStringList{} << QStringList{"first/pinpon.wav"} << QStringList{}
        << QStringList{} << QString();
    QTest::newRow("a folder before the file")
        << chime << QStringList{"second/pinpon.wav"} << QStringList{"first/pinpon.wav"}
        << QStringList{} << QStringList{} << "second/pinpon.wav";
    QTest::newRow("a fifo of that name")
        << chime << QStringList{} << QStringList{} << QStringList{"first/pinpon.wav"}
        << QStringList{} << QString();
    QTest::newRow("a link to a device") << chime << QStringList{} << QStringList{} << QStringList{}
                                        << QStringList{"first/pinpon.wav"} << QString();
}

void TestSoundDevice::resolve()
{
    QFETCH(QString, name);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, fifos);
    QFETCH(QStringList, deviceLinks);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    for (const char* sub : {"first", "second", "cwd"})
        QVERIFY(dir.mkpath(QString::fromLatin1(sub)));
    for (const QString& file : files) {
        QVERIFY(dir.mkpath(QFileInfo(dir.filePath(file)).path()));
        QVERIFY(writeFile(dir.filePath(file), chime_));
    }
    for (const QString& folder : folders)
        QVERIFY(dir.mkpath(folder));
    for (const QString& fifo : fifos)
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(fifo)).constData(), 0600), 0);
    for (const QString& link : deviceLinks)
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), dir.filePath(link)));

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("cwd"))));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });

    SoundDevice device;
    device.setSearchPath(
        {dir.filePath(QStringLiteral("first")), dir.filePath(QStringLiteral("second"))});
    QCOMPARE(device.resolve(name), expected.isEmpty() ? QString() : dir.filePath(expected));
}

void TestSoundDevice::relativeSearchEntriesAreSkipped()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("sub")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("pinpon.wav")), chime_));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("sub/pinpon.wav")), chime_));

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root.path()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });

    SoundDevice device;
    device.setSearchPath({QString(), QStringLiteral("."), QStringLiteral("sub")});
    QCOMPARE(device.resolve(QStringLiteral("pinpon.wav")), QString());
    // The same folders named absolutely are searched.
    device.setSearchPath({QString(), dir.filePath(QStringLiteral("sub"))});
    QCOMPARE(device.resolve(QStringLiteral("pinpon.wav")),
             dir.filePath(QStringLiteral("sub/pinpon.wav")));
}

void TestSoundDevice::nothingOpen()
{
    SoundDevice device;
    const QStringList messages = messagesDuring([&] {
        device.stop();
        device.close();
        device.sound();
        device.stop();
    });
    QCOMPARE(messages, QStringList());
    QVERIFY(!device.isOpen());
    QCOMPARE(device.openFile(), QString());
    // Nothing asked for a sound, so the sound system was left alone.
    QCOMPARE(device.findChildren<QSoundEffect*>().size(), 0);
}

void TestSoundDevice::badFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("make");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("complaint");

    const QString chime = QStringLiteral("pinpon.wav");
    const QString notWave = QStringLiteral("is not a PCM WAVE file");
    const QByteArray none;
    QByteArray text;
    while (text.size() <= HeaderSize)
        text += "this is not a sound\n";
    const QByteArray silent =
        patched(patched(chime_.left(HeaderSize), 4, le32(HeaderSize - 8)), DataSize, le32(0));

    QTest::newRow("missing") << chime << int(Missing) << none << "not found";
    QTest::newRow("empty") << chime << int(Bytes) << QByteArray() << "is empty";
    QTest::newRow("cut in its header")
        << chime << int(Bytes) << chime_.left(HeaderSize / 2) << "is truncated";
    QTest::newRow("cut in its sound")
        << chime << int(Bytes) << chime_.left(chime_.size() / 2) << "is truncated";
    QTest::newRow("text") << chime << int(Bytes) << text << notWave;
    QTest::newRow("another kind of RIFF")
        << chime << int(Bytes) << patched(chime_, WaveTag, "AVI ") << notWave;
    QTest::newRow("floating-point samples")
        << chime << int(Bytes) << patched(chime_, FormatTag, le16(3)) << notWave;
    QTest::newRow("inconsistent block size")
        << chime << int(Bytes) << patched(chime_, BlockAlign, le16(3)) << notWave;
    QTest::newRow("no data chunk")
        << chime << int(Bytes) << patched(chime_, DataTag, "junk") << notWave;
    QTest::newRow("no sound") << chime << int(Bytes) << silent << "holds no sound";
    QTest::newRow("huge") << chime << int(Huge) << none << "is too large";
    QTest::newRow("a folder") << chime << int(Folder) << none << "is not a regular file";
    QTest::newRow("a fifo") << chime << int(Fifo) << none << "is not a regular file";
    QTest::newRow("not a bare name")
        << "sub/pinpon.wav" << int(Missing) << none << "is not a bare file name";
}

void TestSoundDevice::badFile()
{
    QFETCH(QString, name);
    QFETCH(int, make);
    QFETCH(QByteArray, content);
    QFETCH(QString, complaint);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    switch (make) {
    case Bytes:
        QVERIFY(writeFile(path, content));
        break;
    case Folder:
        QVERIFY(QDir(dir.path()).mkdir(name));
        break;
    case Fifo:
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Huge: {
        // Sparse, and consistent with its header, so only its size can be held against it.
        constexpr qint64 size = qint64(1) << 30;
        QByteArray header = patched(chime_.left(HeaderSize), 4, le32(quint32(size - 8)));
        header = patched(header, DataSize, le32(quint32(size - HeaderSize)));
        QVERIFY(writeFile(path, header));
        QVERIFY(QFile::resize(path, size));
        break;
    }
    default:
        break;
    }

    SoundDevice device;
    device.setSearchPath({dir.path()});
    const QStringList messages = messagesDuring([&] { device.open(name); });
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(complaint), qPrintable(messages.first()));
    QVERIFY2(messages.first().contains(name), qPrintable(messages.first()));
    QVERIFY(!device.isOpen());
    QCOMPARE(device.openFile(), QString());

    const QStringList later = messagesDuring([&] {
        device.sound();
        device.sound();
        device.stop();
        device.close();
    });
    QCOMPARE(later, QStringList());
    QVERIFY(!device.isOpen());
    QCOMPARE(device.findChildren<QSoundEffect*>().size(), 0);
}

void TestSoundDevice::nameCannotBreakTheLine()
{
    SoundDevice device;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    device.setSearchPath({dir.path()});
    const QStringList messages =
        messagesDuring([&] { device.open(QStringLiteral("pin\npon\r.wav")); });
    QCOMPARE(messages.size(), 1);
    QVERIFY(!messages.first().contains(u'\n'));
    QVERIFY(!messages.first().contains(u'\r'));
}

void TestSoundDevice::noSoundDevice()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("pinpon.wav")), chime_));

    SoundDevice device;
    device.setSearchPath({dir.path()});
    const QStringList messages = messagesDuring([&] { device.open(QStringLiteral("pinpon.wav")); });
    if (!QMediaDevices::audioOutputs().isEmpty())
        QSKIP("a sound output is reachable although no server should be");
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(QStringLiteral("no sound device")),
             qPrintable(messages.first()));
    QVERIFY(!device.isOpen());

    // Said once per device; later attempts stay quiet and harmless.
    const QStringList later = messagesDuring([&] {
        device.open(QStringLiteral("pinpon.wav"));
        device.sound();
        device.stop();
        device.close();
    });
    QCOMPARE(later, QStringList());
    QVERIFY(!device.isOpen());
    QCOMPARE(device.findChildren<QSoundEffect*>().size(), 0);
}

void TestSoundDevice::noOutputPlugin()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("pinpon.wav")), chime_));
    // This test's folder holds no plugin, and none is installed where the build would put it.
    SoundDevice::setOutputFactory(nullptr);
    SoundDevice device;
    device.setSearchPath({dir.path()});
    const QStringList messages = messagesDuring([&] {
        device.open(QStringLiteral("pinpon.wav"));
        device.sound();
    });
    SoundDevice::setOutputFactory(&output_);
    if (QFileInfo::exists(QStringLiteral(EAPPROX_INSTALL_LIBDIR "/eapprox/" EAPPROX_SOUND_PLUGIN)))
        QSKIP("an installed sound plugin is in the way");
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(QStringLiteral("no sound device")) &&
                 messages.first().contains(QStringLiteral(EAPPROX_SOUND_PLUGIN)),
             qPrintable(messages.first()));
    QVERIFY(!device.isOpen());
}

QTEST_GUILESS_MAIN(TestSoundDevice)
#include "tst_sounddevice.moc"
