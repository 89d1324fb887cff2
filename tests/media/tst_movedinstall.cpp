// SPDX-License-Identifier: MIT
//
// An install moved away from its prefix keeps using its own chimes and plugin, even with other
// ones lying where the build would have installed them. The probe program runs in place of
// eapprox from the moved install; its compiled-in prefix is a decoy folder of this build.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

namespace {
// Clears the target first because QFile::copy refuses to overwrite, and ignores that result since
// a missing target is normal. The two paths must differ, or the source is deleted before it is
// read. The source's permissions go onto the copy, since a copied probe has to be executable.
bool copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QDir().mkpath(QFileInfo(to).path()) && QFile::copy(from, to) &&
           QFile::setPermissions(to, QFile::permissions(from));
}

// What one probe run reported. A run that failed leaves all three fields empty, so a case that
// expects an empty path also checks that exactly one line came.
struct Run {
    QString chime;
    QString plugin;
    QStringList lines; // on stderr
};

Run runProbe(const QString& program)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Names a socket that does not exist, so the probe cannot reach a PulseAudio server running on
    // the test machine.
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
    probe.setProcessEnvironment(env);
    probe.start(program, {});
    Run run;
    // A probe that does not start, runs past 20 seconds or exits with an error yields an empty
    // Run, which then fails the caller's comparisons.
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
        return run;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        // The offsets are the lengths of the tags with their space, 6 and 7: "chime /a/b.wav"
        // gives "/a/b.wav". The rest is decoded as a file name because the probe prints a path.
        if (line.startsWith("chime "))
            run.chime = QFile::decodeName(line.mid(6));
        else if (line.startsWith("plugin "))
            run.plugin = QFile::decodeName(line.mid(7));
    }
    const QByteArray err = probe.readAllStandardError().trimmed();
    for (const QByteArray& line : err.split('\n')) {
        // Lines without the program's own prefix are dropped, so noise from libraries does not
        // upset the checks that count lines.
        if (line.startsWith("eapprox: "))
            run.lines << QString::fromUtf8(line);
    }
    return run;
}

// The rows of filesTaken(). They travel through the test data as int, and UnreadableFolder is
// handled by the default branch of the switch.
enum Where {
    MovedInstall,
    MovedWithoutItsChime,
    CompiledInPrefix,
    MovedWithOtherVersion,
    UnreadableFolder
};
} // namespace

class TestMovedInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void filesTaken_data();
    void filesTaken();

private:
    // Holds the install and the scratch files, and is removed with the test object. The decoy
    // prefix lies at a path fixed at build time, so initTestCase() empties it itself.
    QTemporaryDir root_;
    QString moved_;
    const QString decoy_ = QStringLiteral(EAPPROX_DECOY_PREFIX);
};

// Builds the two trees that the rows share: the moved install under root_ and the decoy prefix.
// The decoy's chime and plugin are copied out of the moved install, so that one has to exist
// first.
void TestMovedInstall::initTestCase()
{
    QVERIFY(root_.isValid());
    const QString prefix = root_.filePath(QStringLiteral("prefix"));
    QProcess install;
    install.start(QStringLiteral(EAPPROX_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(EAPPROX_BUILD_TREE),
                   QStringLiteral("--prefix"), prefix});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
    moved_ = root_.filePath(QStringLiteral("moved"));
    // Installing and then renaming leaves nothing at the prefix that was given to the install
    // step, so a path remembered from it leads nowhere.
    QVERIFY(QDir().rename(prefix, moved_));
    QVERIFY(copyFile(QStringLiteral(EAPPROX_PROBE), moved_ + QStringLiteral("/bin/chime_probe")));

    // Other chimes and a plugin where this probe was compiled to look when it sits there.
    QDir(decoy_).removeRecursively();
    // The decoy's pinpon.wav is a real sound under the wanted name, so a probe that looked there
    // would accept it and report a path under decoy_.
    QVERIFY(copyFile(moved_ + QStringLiteral("/" EAPPROX_DATA_SUBDIR "/endpinpon.wav"),
                     decoy_ + QStringLiteral("/" EAPPROX_DATA_SUBDIR "/pinpon.wav")));
    QVERIFY(copyFile(moved_ + QStringLiteral("/" EAPPROX_LIB_SUBDIR "/" EAPPROX_SOUND_PLUGIN),
                     decoy_ + QStringLiteral("/" EAPPROX_LIB_SUBDIR "/" EAPPROX_SOUND_PLUGIN)));
    QVERIFY(copyFile(QStringLiteral(EAPPROX_PROBE), decoy_ + QStringLiteral("/bin/chime_probe")));
}

void TestMovedInstall::filesTaken_data()
{
    QTest::addColumn<int>("where");
    QTest::newRow("moved install") << int(MovedInstall);
    QTest::newRow("moved install without its chime") << int(MovedWithoutItsChime);
    QTest::newRow("program in its compiled-in prefix") << int(CompiledInPrefix);
    QTest::newRow("moved install with a plugin of another version") << int(MovedWithOtherVersion);
    QTest::newRow("program folder not valid UTF-8") << int(UnreadableFolder);
}

// Each row runs the probe from one place and compares the full paths it reports, which tell the
// two trees apart. Rows share moved_, so whatever a row renames has to be renamed back.
void TestMovedInstall::filesTaken()
{
    QFETCH(int, where);
    const QString plugin = QStringLiteral("/" EAPPROX_LIB_SUBDIR "/" EAPPROX_SOUND_PLUGIN);
    const QString chime = QStringLiteral("/" EAPPROX_DATA_SUBDIR "/pinpon.wav");
    switch (where) {
    case MovedInstall: {
        const Run run = runProbe(moved_ + QStringLiteral("/bin/chime_probe"));
        QCOMPARE(run.chime, moved_ + chime);
        QCOMPARE(run.plugin, moved_ + plugin);
        break;
    }
    case MovedWithoutItsChime: {
        const QString kept = root_.filePath(QStringLiteral("kept.wav"));
        QVERIFY(QFile::rename(moved_ + chime, kept));
        // A failing QCOMPARE returns from the function at once. The guard still puts the chime
        // back then, so later rows find the install whole.
        const auto back = qScopeGuard([&] { QFile::rename(kept, moved_ + chime); });
        const Run run = runProbe(moved_ + QStringLiteral("/bin/chime_probe"));
        // The decoy prefix's chime is no business of a program that does not sit there.
        QCOMPARE(run.chime, QString());
        QCOMPARE(run.lines.size(), 1);
        QVERIFY2(run.lines.first().contains(QStringLiteral("not found")) &&
                     !run.lines.first().contains(decoy_),
                 qPrintable(run.lines.first()));
        break;
    }
    case CompiledInPrefix: {
        const Run run = runProbe(decoy_ + QStringLiteral("/bin/chime_probe"));
        QCOMPARE(run.chime, decoy_ + chime);
        QCOMPARE(run.plugin, decoy_ + plugin);
        break;
    }
    case MovedWithOtherVersion: {
        const QString other = root_.filePath(QStringLiteral("other"));
        QVERIFY(QDir().rename(moved_, other));
        // Only the folder's name is restored. The plugin replaced on the next line stays replaced,
        // so rows that need the built plugin in moved_ have to come before this one.
        const auto back = qScopeGuard([&] { QDir().rename(other, moved_); });
        QVERIFY(copyFile(QStringLiteral(EAPPROX_DECOY_PLUGIN), other + plugin));
        const Run run = runProbe(other + QStringLiteral("/bin/chime_probe"));
        // The chime is still found although the plugin is refused: the two lookups do not depend
        // on each other.
        QCOMPARE(run.chime, other + chime);
        QCOMPARE(run.plugin, QString());
        QCOMPARE(run.lines.size(), 1);
        QVERIFY2(run.lines.first().contains(QStringLiteral("is not of this version")),
                 qPrintable(run.lines.first()));
        qInfo("%s", qPrintable(run.lines.first()));
        break;
    }
    default: {
        // Made and reached by bytes: the folder's name cannot be spelt as a string. The probe is
        // started through a link of a plain name; the process's own file is the real one.
        namespace fs = std::filesystem;
        // The byte 0xff never occurs in valid UTF-8, so decoding this name to a QString and
        // encoding it again would not give the same bytes.
        const fs::path folder =
            fs::path(QFile::encodeName(root_.path()).toStdString()) / fs::path(std::string("bad\xff"
                                                                                           "name"));
        std::error_code error;
        fs::create_directory(folder, error);
        // This also catches a failed create_directory, whose error is overwritten here: without
        // the folder the copy fails too.
        fs::copy_file(fs::path(EAPPROX_PROBE), folder / "chime_probe",
                      fs::copy_options::overwrite_existing, error);
        QVERIFY2(!error, error.message().c_str());
        const QString link = root_.filePath(QStringLiteral("probe-link"));
        // create_symlink fails when the name is already taken.
        QFile::remove(link);
        fs::create_symlink(folder / "chime_probe", fs::path(QFile::encodeName(link).toStdString()),
                           error);
        QVERIFY2(!error, error.message().c_str());
        const Run run = runProbe(link);
        QCOMPARE(run.chime, QString());
        QCOMPARE(run.plugin, QString());
        // A single line covers both the missing chime and the missing plugin.
        QCOMPARE(run.lines.size(), 1);
        QVERIFY2(run.lines.first().contains(QStringLiteral("folder is unknown")),
                 qPrintable(run.lines.first()));
        qInfo("%s", qPrintable(run.lines.first()));
        break;
    }
    }
}

QTEST_GUILESS_MAIN(TestMovedInstall)
#include "tst_movedinstall.moc"
