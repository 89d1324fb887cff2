// SPDX-License-Identifier: MIT
#include "media/SoundDevice.h"

#include "media/SoundOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPluginLoader>
#include <QtGlobal>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstring>
#include <utility>

#ifndef EAPPROX_INSTALL_DATADIR
#error "EAPPROX_INSTALL_DATADIR must name the installed data folder"
#endif

namespace {

// A chime lasts a second or two. A file this large is not one, and loading it would stall the
// interface, so it is refused on its size alone.
constexpr qint64 MaxFileSize = 8 * 1024 * 1024;
// Real files carry one or two chunks before their sound; the walk stops long before a crafted
// file could make it costly.
constexpr int MaxChunks = 32;

// What QSoundEffect's decoder plays; anything else would fail later, out of sight of the caller.
bool isPlayableFormat(quint16 tag, quint16 channels, quint32 rate, quint32 byteRate,
                      quint16 blockAlign, quint16 bits)
{
    constexpr quint16 IntegerPcm = 1;
    const bool sizeOk = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return tag == IntegerPcm && sizeOk && channels >= 1 && channels <= 8 && rate >= 8000 &&
           rate <= 192000 && blockAlign == channels * bits / 8 &&
           byteRate == quint64(rate) * blockAlign;
}

quint16 le16(const unsigned char* p) { return quint16(p[0] | (p[1] << 8)); }

quint32 le32(const unsigned char* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

bool readAt(QFile& file, qint64 offset, unsigned char* buffer, qint64 length)
{
    return file.seek(offset) && file.read(reinterpret_cast<char*>(buffer), length) == length;
}

// Walks the chunk headers only, a few dozen bytes, so that refusing a bad file costs nothing.
// Returns what is wrong with the file, or an empty string.
QString waveProblem(QFile& file, qint64 size)
{
    const QString truncated = QStringLiteral("is truncated");
    const QString notWave = QStringLiteral("is not a PCM WAVE file");
    const QString unreadable = QStringLiteral("cannot be read");
    if (size == 0)
        return QStringLiteral("is empty");
    if (size > MaxFileSize)
        return QStringLiteral("is too large (%1 bytes, at most %2)").arg(size).arg(MaxFileSize);

    unsigned char riff[12];
    const qint64 head = qMin<qint64>(size, sizeof riff);
    if (!readAt(file, 0, riff, head))
        return unreadable;
    if (std::memcmp(riff, "RIFF", size_t(qMin<qint64>(head, 4))) != 0)
        return notWave;
    if (head < qint64(sizeof riff))
        return truncated;
    if (std::memcmp(riff + 8, "WAVE", 4) != 0)
        return notWave;
    const qint64 riffEnd = 8 + qint64(le32(riff + 4));
    if (riffEnd > size)
        return truncated;

    quint16 blockAlign = 0;
    qint64 offset = sizeof riff;
    for (int i = 0; i < MaxChunks && offset + 8 <= riffEnd; ++i) {
        unsigned char chunk[8];
        if (!readAt(file, offset, chunk, sizeof chunk))
            return unreadable;
        const qint64 bodySize = le32(chunk + 4);
        const qint64 body = offset + 8;
        if (body + bodySize > riffEnd)
            return truncated;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (bodySize < qint64(sizeof fmt))
                return notWave;
            if (!readAt(file, body, fmt, sizeof fmt))
                return unreadable;
            if (!isPlayableFormat(le16(fmt), le16(fmt + 2), le32(fmt + 4), le32(fmt + 8),
                                  le16(fmt + 12), le16(fmt + 14)))
                return notWave;
            blockAlign = le16(fmt + 12);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The decoder takes the format from what it has read before the sound.
            if (blockAlign == 0)
                return notWave;
            if (bodySize < blockAlign)
                return QStringLiteral("holds no sound");
            return {};
        }
        offset = body + bodySize + (bodySize & 1);
    }
    return notWave;
}

// Opened without blocking and checked on the open handle, so that a name swapped for a FIFO or a
// device after it was resolved can neither hang the interface nor reach the decoder.
QString fileProblem(const QString& path)
{
    QFile file;
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return QStringLiteral("cannot be read: %1").arg(qt_error_string(errno));
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return QStringLiteral("is not a regular file");
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("cannot be read");
    }
    const qint64 size = status.st_size;
#else
    if (!QFileInfo(path).isFile())
        return QStringLiteral("is not a regular file");
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read: %1").arg(file.errorString());
    const qint64 size = file.size();
#endif
    return waveProblem(file, size);
}

bool isBareName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QStringLiteral("..")) &&
           !name.contains(QChar(u'\0'));
}

// Where a bare name may live, in search order. A relative folder would be taken from the working
// directory, which is exactly where a chime must not come from; a resource folder holds nothing
// the sound system could open as a file.
QStringList candidates(const QStringList& dirs, const QString& name)
{
    QStringList paths;
    for (const QString& dir : dirs) {
        if (dir.isEmpty() || dir.startsWith(u':') || !QDir::isAbsolutePath(dir))
            continue;
        paths << QDir::cleanPath(dir + u'/' + name);
    }
    return paths;
}

// A name comes from outside; written this way it cannot break its one line into several.
QString printable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.isPrint())
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    }
    return out;
}

void warn(const QString& text) { qWarning().noquote() << text; }

SoundOutputFactory* installedFactory = nullptr;

// Where the program's own files lie, in search order: beside the program, where they were
// installed, and where a moved install keeps them relative to the program. Never the working
// directory.
QStringList programFolders(const QString& installedDir, const QString& fromBinary)
{
    QStringList dirs;
    const bool haveApp = QCoreApplication::instance() != nullptr;
    if (haveApp)
        dirs << QCoreApplication::applicationDirPath();
    dirs << installedDir + QStringLiteral("/eapprox");
    if (haveApp)
        dirs << QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + fromBinary +
                                QStringLiteral("/eapprox"));
    return dirs;
}

SoundOutputFactory* loadFactory(QString* tried)
{
    if (installedFactory)
        return installedFactory;
    const QStringList dirs = programFolders(QStringLiteral(EAPPROX_INSTALL_LIBDIR),
                                            QStringLiteral(EAPPROX_BIN_TO_LIBDIR));
    for (const QString& dir : std::as_const(dirs)) {
        const QString file = dir + QStringLiteral("/" EAPPROX_SOUND_PLUGIN);
        if (!QFileInfo(file).isFile())
            continue;
        QPluginLoader loader(file);
        if (auto* factory = qobject_cast<SoundOutputFactory*>(loader.instance()))
            return installedFactory = factory;
        *tried += QStringLiteral("%1: %2; ").arg(file, loader.errorString());
    }
    if (tried->isEmpty())
        *tried = QStringLiteral("%1 not found in %2")
                     .arg(QStringLiteral(EAPPROX_SOUND_PLUGIN), dirs.join(QStringLiteral(", ")));
    return nullptr;
}

} // namespace

SoundDevice::SoundDevice(QObject* parent)
    : QObject(parent), searchPath_(programFolders(QStringLiteral(EAPPROX_INSTALL_DATADIR),
                                                  QStringLiteral(EAPPROX_BIN_TO_DATADIR)))
{
}

SoundDevice::~SoundDevice() { stop(); }

void SoundDevice::setSearchPath(const QStringList& dirs) { searchPath_ = dirs; }

QStringList SoundDevice::searchPath() const { return searchPath_; }

QString SoundDevice::resolve(const QString& name) const
{
    if (!isBareName(name))
        return {};
    for (const QString& path : candidates(searchPath_, name)) {
        // Something else of that name, a folder say, does not hide a real chime further on.
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

void SoundDevice::stop()
{
    if (output_)
        output_->stop();
}

void SoundDevice::close()
{
    if (openFile_.isEmpty())
        return;
    output_->stop();
    // Lets the sample go rather than keep a file that is no longer wanted in memory.
    output_->setSource(QString());
    openFile_.clear();
}

void SoundDevice::open(const QString& name)
{
    close();
    const QString shown = printable(name);
    if (!isBareName(name)) {
        warn(QStringLiteral("eapprox: chime \"%1\" is not a bare file name").arg(shown));
        return;
    }
    const QString path = resolve(name);
    if (path.isEmpty()) {
        for (const QString& other : candidates(searchPath_, name)) {
            if (QFileInfo::exists(other)) {
                warn(QStringLiteral("eapprox: chime \"%1\" is not a regular file (%2)")
                         .arg(shown, printable(other)));
                return;
            }
        }
        warn(QStringLiteral("eapprox: chime \"%1\" not found in %2")
                 .arg(shown, printable(searchPath_.join(QStringLiteral(", ")))));
        return;
    }
    const QString problem = fileProblem(path);
    if (!problem.isEmpty()) {
        warn(QStringLiteral("eapprox: chime \"%1\" %2 (%3)").arg(shown, problem, printable(path)));
        return;
    }
    if (!ensureOutput(shown))
        return;
    output_->setSource(path);
    openFile_ = path;
}

void SoundDevice::sound()
{
    if (openFile_.isEmpty())
        return;
    // Starts over from the beginning when already sounding; the status is not waited for, a
    // sample still loading plays as soon as it is ready.
    output_->play();
}

QString SoundDevice::openFile() const { return openFile_; }

bool SoundDevice::isOpen() const { return !openFile_.isEmpty(); }

bool SoundDevice::ensureOutput(const QString& shownName)
{
    if (output_)
        return true;
    QString reason;
    SoundOutputFactory* factory = loadFactory(&reason);
    // A child of the device as well: the owner's pointer deletes it first, which unhooks it.
    std::unique_ptr<SoundOutput> output(factory ? factory->create(this) : nullptr);
    if (output && !output->hasDevice(&reason))
        output.reset();
    if (!output) {
        // Said once: without a device every chime would repeat the same line.
        if (noDeviceReported_)
            return false;
        noDeviceReported_ = true;
        QString text =
            QStringLiteral("eapprox: no sound device, chime \"%1\" stays silent").arg(shownName);
        if (!reason.isEmpty())
            text += QStringLiteral(" (%1)").arg(printable(reason));
        warn(text);
        return false;
    }
    output_ = std::move(output);
    return true;
}

void SoundDevice::setOutputFactory(SoundOutputFactory* factory) { installedFactory = factory; }
