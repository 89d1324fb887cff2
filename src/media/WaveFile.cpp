// SPDX-License-Identifier: MIT
#include "media/WaveFile.h"

#include <QFile>
#include <QtGlobal>

// Whether the C library is POSIX's, not which system it is built for.
#if __has_include(<unistd.h>)
#include <unistd.h>
#endif
#if defined(_POSIX_VERSION)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <cmath>
#include <cstring>
#include <system_error>

namespace {

// A chime lasts a second or two. A file this large is not one, and reading it would stall the
// interface, so it is refused on its size alone.
constexpr qint64 MaxFileSize = 8 * 1024 * 1024;
// Real files carry one or two chunks before their sound; the walk stops long before a crafted
// file could make it costly.
constexpr int MaxChunks = 32;

quint16 le16(const char* p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }

quint32 le32(const char* p)
{
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 |
           quint32(quint8(p[3])) << 24;
}

struct Format {
    quint16 channels = 0;
    quint32 rate = 0;
    quint16 blockAlign = 0;
    quint16 bits = 0;
    bool floating = false;
};

// A sub-format of the extensible layout is one of the old format tags followed by these bytes.
constexpr char SubFormatTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71";
constexpr qsizetype SubFormatTailSize = sizeof SubFormatTail - 1;

bool isPlayable(const char* fmt, qint64 fmtSize, Format* format)
{
    constexpr quint16 IntegerPcm = 1;
    constexpr quint16 IeeeFloat = 3;
    // What most tools write beyond 16-bit stereo: the plain header, then the real format.
    constexpr quint16 Extensible = 0xFFFE;
    quint16 tag = le16(fmt);
    format->channels = le16(fmt + 2);
    format->rate = le32(fmt + 4);
    const quint32 byteRate = le32(fmt + 8);
    format->blockAlign = le16(fmt + 12);
    format->bits = le16(fmt + 14);
    const quint16 bits = format->bits;
    if (tag == Extensible) {
        if (fmtSize < 40 || le16(fmt + 16) < 22)
            return false;
        // Fewer valid bits than the container holds are the top ones, the rest zero: played
        // whole they sound the same. The speaker positions are left to the output, which lays
        // the channels out by their count as it does for the plain layout.
        const quint16 validBits = le16(fmt + 18);
        if (validBits == 0 || validBits > bits ||
            std::memcmp(fmt + 26, SubFormatTail, SubFormatTailSize) != 0)
            return false;
        tag = le16(fmt + 24);
    }
    format->floating = tag == IeeeFloat;
    const bool sizeOk = tag == IntegerPcm ? bits == 8 || bits == 16 || bits == 24 || bits == 32
                                          : tag == IeeeFloat && bits == 32;
    return sizeOk && format->channels >= 1 && format->channels <= 8 && format->rate >= 8000 &&
           format->rate <= 192000 && format->blockAlign == format->channels * bits / 8 &&
           byteRate == quint64(format->rate) * format->blockAlign;
}

// A sample that is not a number, or infinite, is no sound; passed on it could upset the mix of
// everything else the sound server plays.
QByteArray finiteFloats(QByteArray frames)
{
    char* p = frames.data();
    for (qsizetype i = 0; i + 4 <= frames.size(); i += 4) {
        float value;
        std::memcpy(&value, p + i, 4);
        if (!std::isfinite(value))
            std::memset(p + i, 0, 4);
    }
    return frames;
}

std::optional<Pcm> fail(QString* problem, const QString& text)
{
    *problem = text;
    return std::nullopt;
}

} // namespace

std::optional<Pcm> WaveFile::parse(const QByteArray& bytes, QString* problem)
{
    const QString truncated = QStringLiteral("is truncated");
    const QString notWave = QStringLiteral("is not a PCM WAVE file");
    const qint64 size = bytes.size();
    const char* p = bytes.constData();
    if (size == 0)
        return fail(problem, QStringLiteral("is empty"));
    if (std::memcmp(p, "RIFF", size_t(qMin<qint64>(size, 4))) != 0)
        return fail(problem, notWave);
    if (size < 12)
        return fail(problem, truncated);
    if (std::memcmp(p + 8, "WAVE", 4) != 0)
        return fail(problem, notWave);
    const qint64 riffEnd = 8 + qint64(le32(p + 4));
    if (riffEnd > size)
        return fail(problem, truncated);

    Format format;
    qint64 offset = 12;
    for (int i = 0; i < MaxChunks && offset + 8 <= riffEnd; ++i) {
        const qint64 bodySize = le32(p + offset + 4);
        const qint64 body = offset + 8;
        if (body + bodySize > riffEnd)
            return fail(problem, truncated);
        if (std::memcmp(p + offset, "fmt ", 4) == 0) {
            if (bodySize < 16 || !isPlayable(p + body, bodySize, &format))
                return fail(problem, notWave);
        } else if (std::memcmp(p + offset, "data", 4) == 0) {
            // The format must come before the sound, as every writer puts it.
            if (format.blockAlign == 0)
                return fail(problem, notWave);
            // A last frame cut short has no sound of its own: it is left out, not guessed at.
            const qint64 frames = bodySize / format.blockAlign;
            if (frames == 0)
                return fail(problem, QStringLiteral("holds no sound"));
            Pcm pcm;
            pcm.rate = int(format.rate);
            pcm.channels = format.channels;
            pcm.floating = format.floating;
            const qsizetype length = qsizetype(frames * format.blockAlign);
            pcm.bits = format.bits;
            pcm.frames = bytes.mid(qsizetype(body), length);
            if (format.floating)
                pcm.frames = finiteFloats(std::move(pcm.frames));
            return pcm;
        }
        // A chunk of odd size is followed by one pad byte.
        offset = body + bodySize + (bodySize & 1);
    }
    return fail(problem, notWave);
}

std::optional<Pcm> WaveFile::read(const QString& path, QString* problem)
{
    // Opened without blocking, and everything after is done on this one handle, so that a name
    // swapped for a FIFO or a device after it was resolved can neither hang the interface nor
    // put other bytes in front of the player than those checked.
    QFile file;
#if defined(_POSIX_VERSION)
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(problem,
                    QStringLiteral("cannot be read: %1")
                        .arg(QString::fromStdString(std::generic_category().message(errno))));
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(problem, QStringLiteral("is not a regular file"));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(problem, QStringLiteral("cannot be read"));
    }
    const qint64 size = status.st_size;
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(problem, QStringLiteral("cannot be read"));
    const qint64 size = file.size();
#endif
    if (size > MaxFileSize)
        return fail(
            problem,
            QStringLiteral("is too large (%1 bytes, at most %2)").arg(size).arg(MaxFileSize));
    // One byte more than the size said: a file that grew meanwhile is refused, not cut.
    const QByteArray bytes = file.read(size + 1);
    if (bytes.size() != size)
        return fail(problem, bytes.size() > size ? QStringLiteral("changed while it was read")
                                                 : QStringLiteral("cannot be read"));
    return parse(bytes, problem);
}
