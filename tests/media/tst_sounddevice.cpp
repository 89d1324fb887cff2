// SPDX-License-Identifier: MIT
#include "LittleEndian.h"

#include "media/OutputPlugin.h"
#include "media/ProgramFolders.h"
#include "media/SoundDevice.h"
#include "media/SoundOutput.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QPluginLoader>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/stat.h>

namespace {

// Guards both the pointer and the list it points to, since the sound thread may append while the
// test thread reads. A null pointer means that nothing is being captured.
QMutex capturedLock;
QStringList* capturedMessages = nullptr;
QtMessageHandler uncaptured = nullptr;

// Lines come from the sound thread as well as from this one. Installed once, before the program
// installs its own handler of held messages over it (once, and kept): swapped in and out around
// each action, it would take the place of the program's.
void captureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        // The lock is released before the message is passed on below. QMutex is not recursive, so
        // a handler that logged something itself would otherwise deadlock here.
        const QMutexLocker locked(&capturedLock);
        if (capturedMessages) {
            capturedMessages->append(message);
            return;
        }
    }
    if (uncaptured)
        uncaptured(type, context, message);
}

// Everything printed while the action runs and for settle ms after it (the sound thread's lines
// come late), whatever its kind, so that a stray extra line shows. With expected > 0 the wait
// ends as soon as that many lines have come.
QStringList messagesDuring(const std::function<void()>& action, int settle = 0, int expected = 0)
{
    // The handler writes straight into this local list, so the pointer has to be null again before
    // the function returns. Calls cannot be nested: the inner one would end the capture of the
    // outer one.
    QStringList messages;
    {
        const QMutexLocker locked(&capturedLock);
        capturedMessages = &messages;
    }
    action();
    // Whether it ended early or not, the caller looks at what came.
    (void)QTest::qWaitFor(
        [&] {
            const QMutexLocker locked(&capturedLock);
            return expected > 0 && messages.size() >= expected;
        },
        settle);
    const QMutexLocker locked(&capturedLock);
    capturedMessages = nullptr;
    return messages;
}

// The sound thread names itself, so it can be told from the outside; none may start for a chime
// that is refused before it could be played.
int soundThreads()
{
    // Linux keeps one folder per thread under /proc/self/task, with the thread's name in comm. The
    // name ends in a newline there, hence the trimming, and its 13 characters fit the kernel's
    // limit of 15.
    int count = 0;
    QDirIterator tasks(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile comm(tasks.next() + QStringLiteral("/comm"));
        // A thread can end between the listing and this open; it then fails to open and is not
        // counted.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "eapprox sound")
            ++count;
    }
    return count;
}

// The maps file lists each library mapped into this process, so this also sees one that came in as
// a dependency of a plugin. An unreadable file counts as not loaded.
bool multimediaLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

using LittleEndian::le16;
using LittleEndian::le32;

// Works on its own copy and overwrites as many bytes as the replacement has, so the length and the
// later offsets stay as they were. For example, offset 20 with le16(3) changes bytes 20 and 21
// only.
QByteArray patched(QByteArray bytes, int offset, const QByteArray& replacement)
{
    bytes.replace(offset, replacement.size(), replacement);
    return bytes;
}

// Creates or truncates the file, but does not create its folder. A short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Field offsets of the canonical 44-byte header that chimegen writes.
constexpr int WaveTag = 8;
// Two bytes holding the format code: 1 stands for PCM and 3 for floating-point samples.
constexpr int FormatTag = 20;
// Two bytes that have to equal the channel count times the bytes per sample.
constexpr int BlockAlign = 32;
constexpr int DataTag = 36;
// Four bytes counting the sound data after the header. The RIFF size at offset 4 counts the whole
// file less 8, so a test that changes the length has to patch both.
constexpr int DataSize = 40;
constexpr int HeaderSize = 44;

// What badFile() puts at the chime's path before opening it. Missing puts nothing there.
enum Make { Missing, Bytes, Folder, Fifo, Huge };

} // namespace

// Qt Test runs the slots in the order they are declared, and that order matters here. The tests up
// to badFile() check that no sound thread runs and that Qt Multimedia is not loaded, while
// noSound() loads a real plugin that stays in the process. A test that may start the sound system
// therefore belongs at the end.
class TestSoundDevice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void defaultSearchPath();
    void programFolders_data();
    void programFolders();
    void resolve_data();
    void resolve();
    void relativeSearchEntriesAreSkipped();
    void nothingOpen();
    void badFile_data();
    void badFile();
    void nameCannotBreakTheLine();
    void noSound_data();
    void noSound();

private:
    QTemporaryDir runtime_;
    // The bytes of a good chime, read in initTestCase(), which runs before the data functions that
    // cut and patch it.
    QByteArray chime_;
};

void TestSoundDevice::initTestCase()
{
    // No sound server may be reachable: these tests are about everything that fails before one.
    QVERIFY(runtime_.isValid());
    // PulseAudio clients look for their default socket under this folder, and the variable below
    // names a socket that is not there. Both have to be set before a device first tries to reach a
    // server.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    qputenv("PULSE_SERVER", QFile::encodeName("unix:" + runtime_.filePath("no-server")));
    uncaptured = qInstallMessageHandler(captureHandler);

    QFile chime(QStringLiteral(EAPPROX_CHIME_DIR "/pinpon.wav"));
    QVERIFY2(chime.open(QIODevice::ReadOnly), qPrintable(chime.fileName()));
    chime_ = chime.readAll();
    // There has to be sound after the header, or the rows that cut the file short would not test
    // what they say.
    QVERIFY(chime_.size() > HeaderSize);
    // The damaged copies below are made by patching these fields in place.
    QCOMPARE(chime_.mid(WaveTag, 4), QByteArray("WAVE"));
    QCOMPARE(chime_.mid(DataTag, 4), QByteArray("data"));
}

// Checks the default folders and their order, then that setSearchPath() replaces the list instead
// of adding to it.
void TestSoundDevice::defaultSearchPath()
{
    SoundDevice device;
    // This program does not sit in the install's program folder, so the install's data folder
    // is no business of it.
    const QStringList expected{
        QCoreApplication::applicationDirPath(),
        QDir::cleanPath(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/" EAPPROX_BIN_TO_DATADIR "/eapprox"))};
    QCOMPARE(device.searchPath(), expected);
    const QStringList other{QStringLiteral("/one"), QStringLiteral("/two")};
    device.setSearchPath(other);
    QCOMPARE(device.searchPath(), other);
}

// Columns are the program's folder, the relative way from a program folder to the data or library
// folder, and the two absolute folders that the build installs to.
void TestSoundDevice::programFolders_data()
{
    // Folders under a fresh root: "prefix" is where the build installs, "moved" a copy of it,
    // "link" a symbolic link to "prefix".
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("fromBinary");
    QTest::addColumn<QString>("installedBin");
    QTest::addColumn<QString>("installedDir");
    QTest::addColumn<QStringList>("expected");
    // From moved/bin, "../share" leads to moved/share, and "eapprox" is appended. Since moved/bin
    // is not prefix/bin, nothing under prefix is listed.
    QTest::newRow("moved install")
        << "moved/bin"
        << "../share"
        << "prefix/bin"
        << "prefix/share" << QStringList{"moved/bin", "moved/share/eapprox"};
    QTest::newRow("in the prefix")
        << "prefix/bin"
        << "../share"
        << "prefix/bin"
        << "prefix/share" << QStringList{"prefix/bin", "prefix/share/eapprox"};
    // link/bin and prefix/bin are the same folder, so the installed data folder is added too. It
    // is spelt differently from link/share/eapprox and so stands as a third entry; in the row
    // above both spellings agree and it appears once.
    QTest::newRow("in the prefix through a link")
        << "link/bin"
        << "../share"
        << "prefix/bin"
        << "prefix/share" << QStringList{"link/bin", "link/share/eapprox", "prefix/share/eapprox"};
    QTest::newRow("multiarch plugin folder")
        << "prefix/bin"
        << "../lib/x86_64-linux-gnu"
        << "prefix/bin"
        << "prefix/lib/x86_64-linux-gnu"
        << QStringList{"prefix/bin", "prefix/lib/x86_64-linux-gnu/eapprox"};
    // With no program folder the result is empty, even though the installed folders are known.
    QTest::newRow("program folder unknown") << ""
                                            << "../share"
                                            << "prefix/bin"
                                            << "prefix/share" << QStringList{};
}

void TestSoundDevice::programFolders()
{
    QFETCH(QString, program);
    QFETCH(QString, fromBinary);
    QFETCH(QString, installedBin);
    QFETCH(QString, installedDir);
    QFETCH(QStringList, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("prefix/bin")) && dir.mkpath(QStringLiteral("moved/bin")));
    QVERIFY(
        QFile::link(dir.filePath(QStringLiteral("prefix")), dir.filePath(QStringLiteral("link"))));
    // An empty path has to stay empty: dir.filePath() would turn it into the root folder, and the
    // row for an unknown program folder would test a known one.
    const auto under = [&](const QString& path) {
        return path.isEmpty() ? QString() : dir.filePath(path);
    };
    QStringList full;
    for (const QString& path : expected)
        full << dir.filePath(path);
    QCOMPARE(ProgramFolders::compute(under(program), fromBinary, under(installedBin),
                                     under(installedDir)),
             full);
}

// An empty expected path means that the name must not be found. Most refusal rows do place
// something that a careless lookup would accept.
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
    // A backslash is an ordinary character in a Linux file name, so this file really exists in the
    // first folder, and its name is refused all the same.
    QTest::newRow("with a backslash")
        << "sub\\pinpon.wav" << QStringList{"first/sub\\pinpon.wav"} << QStringList{}
        << QStringList{} << QStringList{} << QString();
    // Joined to the first folder, this name would lead back to the existing first/pinpon.wav, so
    // only a check of the name itself refuses it.
    QTest::newRow("up and back") << "../first/pinpon.wav" << QStringList{"first/pinpon.wav"}
                                 << QStringList{} << QStringList{} << QStringList{} << QString();
    QTest::newRow("dot dot") << ".." << QStringList{} << QStringList{} << QStringList{}
                             << QStringList{} << QString();
    QTest::newRow("empty") << QString() << QStringList{"first/pinpon.wav"} << QStringList{}
                           << QStringList{} << QStringList{} << QString();
    QTest::newRow("a folder of that name")
        << chime << QStringList{} << QStringList{"first/pinpon.wav"} << QStringList{}
        << QStringList{} << QString();
    // An unsuitable entry in an earlier folder does not end the search.
    QTest::newRow("a folder before the file")
        << chime << QStringList{"second/pinpon.wav"} << QStringList{"first/pinpon.wav"}
        << QStringList{} << QStringList{} << "second/pinpon.wav";
    QTest::newRow("a fifo of that name")
        << chime << QStringList{} << QStringList{} << QStringList{"first/pinpon.wav"}
        << QStringList{} << QString();
    // The link is judged by what it points to, here /dev/null, which is not a regular file.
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
        // Some rows put a file into a subfolder such as first/sub, which has to exist before the
        // file is written.
        QVERIFY(dir.mkpath(QFileInfo(dir.filePath(file)).path()));
        QVERIFY(writeFile(dir.filePath(file), chime_));
    }
    for (const QString& folder : folders)
        QVERIFY(dir.mkpath(folder));
    // Opening a fifo for reading blocks until a writer comes, so a lookup that opened it would
    // hang the test instead of failing it.
    for (const QString& fifo : fifos)
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(fifo)).constData(), 0600), 0);
    for (const QString& link : deviceLinks)
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), dir.filePath(link)));

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("cwd"))));
    // Declared after root, so it runs before root is removed: the process has left the folder by
    // then, also when a check fails.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });

    SoundDevice device;
    device.setSearchPath(
        {dir.filePath(QStringLiteral("first")), dir.filePath(QStringLiteral("second"))});
    // QString() and an empty string compare equal, so this does not tell a null result from an
    // empty one.
    QCOMPARE(device.resolve(name), expected.isEmpty() ? QString() : dir.filePath(expected));
}

// The working directory and its subfolder both hold the chime, so each of the three entries,
// empty, "." and "sub", would find it if it were taken relative to the working directory.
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
    // The empty entry ahead of the absolute one is passed over and does not stop the search.
    QCOMPARE(device.resolve(QStringLiteral("pinpon.wav")),
             dir.filePath(QStringLiteral("sub/pinpon.wav")));
}

// Calls made with no file open have to be silent and without effect, in whatever order they come,
// including a second stop() after close().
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
    QCOMPARE(soundThreads(), 0);
    QVERIFY(!multimediaLoaded());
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
    // The line is 20 bytes long, so the loop ends at 60, past the 44 of a header. The file is then
    // refused for what it holds and not for being short.
    while (text.size() <= HeaderSize)
        text += "this is not a sound\n";
    // A header alone that agrees with itself: the RIFF size is 44 - 8 = 36 and the data size is 0.
    // With the old sizes it would be reported as truncated.
    const QByteArray silent =
        patched(patched(chime_.left(HeaderSize), 4, le32(HeaderSize - 8)), DataSize, le32(0));

    QTest::newRow("missing") << chime << int(Missing) << none << "not found";
    QTest::newRow("empty") << chime << int(Bytes) << QByteArray() << "is empty";
    QTest::newRow("cut in its header")
        << chime << int(Bytes) << chime_.left(HeaderSize / 2) << "is truncated";
    // The header is whole here, but it promises more data than the file still has.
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
    // The name is refused before any lookup, so the complaint is about the name although no such
    // file exists either.
    QTest::newRow("not a bare name")
        << "sub/pinpon.wav" << int(Missing) << none << "is not a bare file name";
}

// Each bad file has to give exactly one message, naming both the file and the fault, and leave the
// device closed.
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
        // Extends the file without writing the gigabyte out, where the file system supports sparse
        // files.
        QVERIFY(QFile::resize(path, size));
        break;
    }
    default:
        break;
    }

    SoundDevice device;
    device.setSearchPath({dir.path()});
    // With no settle time, the complaint has to come before open() returns.
    const QStringList messages = messagesDuring([&] { device.open(name); });
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(complaint), qPrintable(messages.first()));
    QVERIFY2(messages.first().contains(name), qPrintable(messages.first()));
    QVERIFY(!device.isOpen());
    QCOMPARE(device.openFile(), QString());

    // The failure was reported by open(), so asking for the sound afterwards must not repeat it or
    // start anything.
    const QStringList later = messagesDuring([&] {
        device.sound();
        device.sound();
        device.stop();
        device.close();
    });
    QCOMPARE(later, QStringList());
    QVERIFY(!device.isOpen());
    QCOMPARE(soundThreads(), 0);
    QVERIFY(!multimediaLoaded());
}

// The file does not exist, so open() complains and puts the name into its message. A raw line
// break from the name would make one message look like two.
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

// Each row fails at a later step than the one before: the plugin is absent, is no plugin, has the
// wrong version, or loads but finds no server.
void TestSoundDevice::noSound_data()
{
    QTest::addColumn<QString>("plugin"); // what lies beside this program as the output plugin
    QTest::addColumn<QString>("complaint");
    const QString builtPlugin = QStringLiteral(EAPPROX_CHIME_DIR "/" EAPPROX_SOUND_PLUGIN);
    // The program keeps a plugin once it has loaded it, so the row that loads it comes last.
    QTest::newRow("no output plugin") << QString() << EAPPROX_SOUND_PLUGIN " not found in";
    QTest::newRow("a file that is no plugin")
        << QStringLiteral(EAPPROX_CHIME_DIR "/pinpon.wav") << "is not a sound output plugin";
    QTest::newRow("a plugin of another version")
        << QStringLiteral(EAPPROX_DECOY_PLUGIN) << "is not of this version " EAPPROX_PLUGIN_VERSION;
    QTest::newRow("no sound server") << builtPlugin << "no sound device";
}

// The chime is good in each row, so open() succeeds and the failure comes only from the output
// side. The first capture looks for the one message, the second for the silence after it.
void TestSoundDevice::noSound()
{
    QFETCH(QString, plugin);
    QFETCH(QString, complaint);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("pinpon.wav")), chime_));
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/" EAPPROX_SOUND_PLUGIN);
    // QFile::copy does not overwrite, so a plugin left by an interrupted run has to go first. It
    // would also spoil the row that expects none.
    QFile::remove(beside);
    // Removing the file is possible even once the plugin is loaded: on Linux the mapped library
    // outlives its name.
    const auto tidy = qScopeGuard([&] { QFile::remove(beside); });
    if (!plugin.isEmpty())
        QVERIFY(QFile::copy(plugin, beside));

    SoundDevice device;
    device.setSearchPath({dir.path()});
    // The message may come late from the sound thread, so the wait lasts up to 10 seconds but ends
    // with the first line.
    const QStringList messages = messagesDuring(
        [&] {
            device.open(QStringLiteral("pinpon.wav"));
            device.sound();
        },
        10000, 1);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(QStringLiteral("eapprox: no sound device")),
             qPrintable(messages.first()));
    QVERIFY2(messages.first().contains(complaint), qPrintable(messages.first()));
    // The file itself was fine: the device holds it, only nothing can sound it.
    QVERIFY(device.isOpen());

    // Said once per device; later attempts stay quiet and harmless.
    const QStringList later = messagesDuring(
        [&] {
            device.open(QStringLiteral("pinpon.wav"));
            device.sound();
            device.stop();
            device.close();
        },
        500);
    QCOMPARE(later, QStringList());
    // The device was still open before this block, so it is the close() in it that is checked
    // here.
    QVERIFY(!device.isOpen());
}

// Runs with a QCoreApplication and no display, which is enough for applicationDirPath() and for
// the event loop in the waits.
QTEST_GUILESS_MAIN(TestSoundDevice)
#include "tst_sounddevice.moc"
