// SPDX-License-Identifier: MIT
//
// The program's own font file is handed to Qt only when its table directory holds: a file cut
// short, or one whose directory points outside it, is told in one line and left out, and the
// texts go on in a substitute face. Each damaged file below is made from the real IPAPGothic.

#include "forms/FontFile.h"

#include <QFile>
#include <QFontDatabase>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {
const char* const kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
constexpr int kDirectory = 12;
constexpr int kRecord = 16;

QByteArray realFont()
{
    QFile file(QString::fromLatin1(kFont));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put16(QByteArray& bytes, qsizetype at, quint16 value)
{
    qToBigEndian(value, bytes.data() + at);
}

void put32(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToBigEndian(value, bytes.data() + at);
}

// The directory record of one table: its place in the bytes.
qsizetype recordOf(const QByteArray& font, const char* name)
{
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < tables; ++i) {
        const qsizetype record = kDirectory + i * kRecord;
        if (font.mid(record, 4) == QByteArray(name))
            return record;
    }
    return -1;
}

// A collection holding the one font: its header, then the font with every table's offset
// counted from the start of the collection.
QByteArray collectionOf(const QByteArray& font, quint32 fonts = 1)
{
    QByteArray header(16, '\0');
    header.replace(0, 4, "ttcf");
    put16(header, 4, 1);
    put32(header, 8, fonts);
    put32(header, 12, quint32(header.size()));
    QByteArray moved = font;
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < tables; ++i) {
        const qsizetype at = kDirectory + i * kRecord + 8;
        put32(moved, at, qFromBigEndian<quint32>(font.constData() + at) + quint32(header.size()));
    }
    return header + moved;
}

QByteArray randomBytes(qsizetype size)
{
    QRandomGenerator generator(25);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// The messages logged while a test runs.
QStringList logged;
void collect(QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; }
} // namespace

class TestFontFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void check_data();
    void check();
    void load_data() { check_data(); }
    void load();
    void missingFile();

private:
    QByteArray font_;
};

void TestFontFile::initTestCase()
{
    font_ = realFont();
    QVERIFY2(font_.size() > 3'000'000, kFont);
}

void TestFontFile::check_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem"); // a part of the reason given; empty: taken

    const QByteArray font = realFont();
    QTest::newRow("the font whole") << font << "";
    QTest::newRow("a collection of it") << collectionOf(font) << "";

    // Cut short, as by a full disk or an interrupted unpack.
    QTest::newRow("empty") << QByteArray() << "empty";
    QTest::newRow("11 bytes") << font.left(11) << "too short";
    QTest::newRow("200 bytes") << font.left(200) << "table directory (18 tables)";
    QTest::newRow("1000 bytes") << font.left(1000) << "table GSUB";
    QTest::newRow("4096 bytes") << font.left(4096) << "table cmap";
    QTest::newRow("100000 bytes") << font.left(100'000) << "table cmap";
    QTest::newRow("3000000 bytes") << font.left(3'000'000) << "table glyf";
    // The last table ends two bytes before the file: its padding.
    QTest::newRow("the last table one byte short") << font.left(font.size() - 3) << "table vmtx";

    QTest::newRow("random bytes") << randomBytes(100'000) << "not a TrueType";
    QTest::newRow("a text file") << QByteArray("IPA Font License Agreement v1.0\r\n").repeated(40)
                                 << "not a TrueType";

    // Whole, but its directory wrong.
    QByteArray outside = font;
    put32(outside, recordOf(font, "glyf") + 8, quint32(font.size()));
    QTest::newRow("a table starting at the end") << outside << "table glyf";
    QByteArray wrapping = font;
    put32(wrapping, recordOf(font, "name") + 8, 0xFFFFFF00u);
    put32(wrapping, recordOf(font, "name") + 12, 0x200u);
    QTest::newRow("offset and length wrapping round 32 bits") << wrapping << "table name";
    QByteArray longer = font;
    put32(longer, recordOf(font, "name") + 12, quint32(font.size()));
    QTest::newRow("a table longer than the file") << longer << "table name";
    QByteArray none = font;
    put16(none, 4, 0);
    QTest::newRow("no tables") << none << "no tables";
    QByteArray many = font;
    put16(many, 4, 0xFFFF);
    QTest::newRow("65535 tables") << many << "runs past the end of the file";
    QTest::newRow("65535 tables, directory past the end")
        << many.left(100'000) << "table directory (65535 tables)";

    QTest::newRow("a collection of 2^32 - 1 fonts")
        << collectionOf(font, 0xFFFFFFFFu) << "list of 4294967295 fonts";
    QTest::newRow("a collection of no fonts") << collectionOf(font, 0) << "no fonts";
    QByteArray farFont = collectionOf(font);
    put32(farFont, 12, quint32(farFont.size() - 4));
    QTest::newRow("a collection's font at its end") << farFont << "font header runs past";
    QByteArray version = collectionOf(font);
    put16(version, 4, 3);
    QTest::newRow("a collection of version 3") << version << "unknown version 3";
    QTest::newRow("a collection cut short")
        << collectionOf(font).left(3'000'000) << "font 1 of the collection: table glyf";
}

void TestFontFile::check()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    const QString found = FontFile::problem(bytes);
    if (problem.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
}

// As the program loads it: a damaged file in one line, naming the file, and Qt never given it;
// a sound one added without a word.
void TestFontFile::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ipagp.ttf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const QStringList families = FontFile::addApplicationFont(path);
    qInstallMessageHandler(previous);

    if (problem.isEmpty()) {
        QCOMPARE(families, QStringList{QStringLiteral("IPAPGothic")});
        QCOMPARE(logged, QStringList());
        return;
    }
    QCOMPARE(families, QStringList());
    QCOMPARE(logged.size(), 1);
    const QString& line = logged.first();
    QVERIFY2(line.startsWith(QStringLiteral("eapprox: font \"")) && line.contains(path) &&
                 line.contains(problem) && !line.contains(u'\n'),
             qPrintable(line));
}

void TestFontFile::missingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("fonts/ipagp.ttf"));
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const QStringList families = FontFile::addApplicationFont(path);
    qInstallMessageHandler(previous);
    QCOMPARE(families, QStringList());
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged.first().contains(path) && logged.first().contains(QStringLiteral("not found")),
             qPrintable(logged.first()));
}

QTEST_MAIN(TestFontFile)
#include "tst_fontfile.moc"
