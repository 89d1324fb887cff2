// SPDX-License-Identifier: MIT
#include "forms/FontFile.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QtEndian>

#include <cstdint>

namespace {
// Checks the big-endian structure of a font in memory before Qt is given it, and loads font files
// on that basis. FontFile::problem looks at the leading tag and runs fontProblem once for a single
// font, or once per listed offset for a collection, stopping at the first fault. Results are
// texts, where an empty one means no fault was found. addApplicationFont reads the whole file,
// passes the bytes through problem and registers those same bytes; a failure gives one warning and
// an empty list.
constexpr std::uint32_t tag(char a, char b, char c, char d)
{
    // Each char goes through uint8_t first, so that a negative one can't spread its sign bits over
    // the others; 't','t','c','f' gives 0x74746366.
    return std::uint32_t(std::uint8_t(a)) << 24 | std::uint32_t(std::uint8_t(b)) << 16 |
           std::uint32_t(std::uint8_t(c)) << 8 | std::uint32_t(std::uint8_t(d));
}

constexpr std::uint32_t kTrueType = 0x00010000;
constexpr std::uint32_t kCollection = tag('t', 't', 'c', 'f');
constexpr qsizetype kOffsetTableSize = 12;
constexpr qsizetype kTableRecordSize = 16;
constexpr qsizetype kCollectionHeaderSize = 12;

class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}
    qsizetype size() const { return bytes_.size(); }
    // Whether length bytes from offset lie within the file; 64-bit sums, so that no offset and
    // length of 32 bits each can wrap round.
    bool holds(std::uint64_t offset, std::uint64_t length) const
    {
        // The first test keeps the subtraction from going below zero. With 100 bytes, offset 90
        // and length 20 fail, since 20 is more than the 10 left; offset 100 with length 0 passes.
        return offset <= std::uint64_t(size()) && length <= std::uint64_t(size()) - offset;
    }
    // Neither read checks its position: callers must have proved the range with holds or a size
    // test.
    std::uint16_t u16(qsizetype at) const { return qFromBigEndian<quint16>(bytes_.constData() + at); }
    std::uint32_t u32(qsizetype at) const { return qFromBigEndian<quint32>(bytes_.constData() + at); }

private:
    // Not a copy: the byte array must outlive the reader.
    const QByteArray& bytes_;
};

QString tagText(std::uint32_t value)
{
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((value >> shift) & 0xFF);
        // Tags come from a file that may be damaged, so bytes outside printable ASCII show as a
        // question mark in the message.
        text += c >= 0x20 && c < 0x7F ? QChar::fromLatin1(c) : QChar(u'?');
    }
    return text;
}

bool isFontVersion(std::uint32_t version)
{
    return version == kTrueType || version == tag('O', 'T', 'T', 'O') ||
           version == tag('t', 'r', 'u', 'e') || version == tag('t', 'y', 'p', '1');
}

// One font's offset table at offset, its directory and every table it lists.
QString fontProblem(const Reader& file, std::uint32_t offset)
{
    if (!file.holds(offset, kOffsetTableSize))
        return QStringLiteral("its font header runs past the end of the file");
    if (!isFontVersion(file.u32(offset)))
        return QStringLiteral("not a TrueType or OpenType font");
    const std::uint16_t tables = file.u16(offset + 4);
    if (tables == 0)
        return QStringLiteral("it lists no tables");
    const std::uint64_t directory = std::uint64_t(offset) + kOffsetTableSize;
    // Ten tables need 160 bytes after the 12-byte header. Once this holds, the reads in the loop
    // need no check of their own.
    if (!file.holds(directory, std::uint64_t(tables) * kTableRecordSize))
        return QStringLiteral("its table directory (%1 tables) runs past the end of the file")
            .arg(tables);
    for (std::uint16_t i = 0; i < tables; ++i) {
        const qsizetype record = qsizetype(directory) + i * kTableRecordSize;
        // Table offsets count from the start of the file, also for a font inside a collection, so
        // the font's own offset is not added.
        const std::uint32_t start = file.u32(record + 8);
        const std::uint32_t length = file.u32(record + 12);
        if (!file.holds(start, length))
            return QStringLiteral("table %1 (%2 bytes at %3) runs past the end of the file")
                .arg(tagText(file.u32(record)))
                .arg(length)
                .arg(start);
    }
    return {};
}
} // namespace

QString FontFile::problem(const QByteArray& bytes)
{
    const Reader file(bytes);
    if (bytes.isEmpty())
        return QStringLiteral("the file is empty");
    // These 12 bytes also cover the collection header, read below at 4 and 8.
    if (file.size() < kOffsetTableSize)
        return QStringLiteral("the file is too short for a font (%1 bytes)").arg(file.size());
    if (file.u32(0) != kCollection)
        return fontProblem(file, 0);
    const std::uint16_t major = file.u16(4);
    if (major != 1 && major != 2)
        return QStringLiteral("a font collection of unknown version %1").arg(major);
    const std::uint32_t fonts = file.u32(8);
    if (fonts == 0)
        return QStringLiteral("a font collection of no fonts");
    if (!file.holds(kCollectionHeaderSize, std::uint64_t(fonts) * 4))
        return QStringLiteral("its list of %1 fonts runs past the end of the file").arg(fonts);
    for (std::uint32_t i = 0; i < fonts; ++i) {
        const QString problem = fontProblem(file, file.u32(kCollectionHeaderSize + 4 * i));
        if (!problem.isEmpty())
            return QStringLiteral("font %1 of the collection: %2").arg(i + 1).arg(problem);
    }
    return {};
}

QStringList FontFile::addApplicationFont(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const auto tell = [&shown](const QString& what) {
        qWarning().noquote() << QStringLiteral("eapprox: font \"%1\" %2, texts are drawn in a "
                                               "substitute face")
                                    .arg(shown, what);
        return QStringList();
    };
    QFile file(path);
    if (!file.exists())
        return tell(QStringLiteral("not found"));
    if (!file.open(QIODevice::ReadOnly))
        return tell(QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    // A failed read can still return part of the data, so the error state is asked afterwards.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return tell(QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    if (const QString problem = FontFile::problem(bytes); !problem.isEmpty())
        return tell(QStringLiteral("is damaged: %1").arg(problem));
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // Empty both when Qt refused the data, with id -1, and when it registered the data but found
    // no family; only the second leaves a registration to undo.
    if (families.isEmpty()) {
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
        return tell(QStringLiteral("holds no font the system can use"));
    }
    return families;
}
