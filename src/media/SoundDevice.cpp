// SPDX-License-Identifier: MIT
#include "media/SoundDevice.h"

#include "media/ProgramFolders.h"
#include "media/SoundThread.h"
#include "media/WaveFile.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

bool isBareName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QStringLiteral("..")) &&
           !name.contains(QChar(u'\0'));
}

// Where a bare name may live, in search order. A relative folder would be taken from the working
// directory, which is exactly where a chime must not come from; a resource folder holds nothing
// that is a file of its own.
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

} // namespace

SoundDevice::SoundDevice(QObject* parent) : QObject(parent), searchPath_(ProgramFolders::data()) {}

SoundDevice::~SoundDevice() = default;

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

SoundThread& SoundDevice::player()
{
    // Started with the first chime that is fit to play: until then the program has no thread
    // and no sound library of its own.
    if (!player_)
        player_ = std::make_unique<SoundThread>();
    return *player_;
}

void SoundDevice::stop()
{
    if (player_)
        player_->stop();
}

void SoundDevice::close()
{
    if (openFile_.isEmpty())
        return;
    player_->close();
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
    if (searchPath_.isEmpty()) {
        // Without a folder of its own the program has no chimes at all: said once, not per chime.
        const QString line = ProgramFolders::unknownFolderLine();
        if (!line.isEmpty())
            warn(line);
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
    QString problem;
    std::optional<Pcm> pcm = WaveFile::read(path, &problem);
    if (!pcm) {
        warn(QStringLiteral("eapprox: chime \"%1\" %2 (%3)").arg(shown, problem, printable(path)));
        return;
    }
    SoundThread& thread = player();
    if (!thread.isRunning() && !noThreadReported_) {
        noThreadReported_ = true;
        warn(QStringLiteral("eapprox: no sound thread, chime \"%1\" stays silent (%2)")
                 .arg(shown, thread.startProblem().simplified()));
    }
    thread.open(std::make_shared<const Pcm>(std::move(*pcm)), shown);
    openFile_ = path;
}

void SoundDevice::sound()
{
    if (!openFile_.isEmpty())
        player_->sound();
}

QString SoundDevice::openFile() const { return openFile_; }

bool SoundDevice::isOpen() const { return !openFile_.isEmpty(); }
