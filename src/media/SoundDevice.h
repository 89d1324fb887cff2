// SPDX-License-Identifier: MIT
#pragma once

#include "media/Pcm.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class SoundThread;

// Plays one short WAVE file at a time, the program's chimes. The file is found, read and checked
// here; everything that touches the sound system runs on a sound thread of the device's own,
// which is only posted to. So every call returns at once, and a sound system that hangs costs a
// silent chime, never the window. Failures cost at most one line on stderr each.
class SoundDevice : public QObject {
    Q_OBJECT
public:
    explicit SoundDevice(QObject* parent = nullptr);
    ~SoundDevice() override;

    // Directories searched, in order, for a bare file name. By default the program's own folders
    // (ProgramFolders::data()); never the current working directory, and a relative entry is
    // skipped for the same reason.
    void setSearchPath(const QStringList& dirs);
    QStringList searchPath() const;
    // The full path of the first regular file of that bare name along the search path, or an
    // empty string. A name with a directory part, "..", or an empty name is never resolved.
    QString resolve(const QString& name) const;

    void stop();
    void close();
    // Closes whatever was open first, so a failed open leaves nothing open. Open means the file
    // was read and is fit to play; whether a sound device takes it is the sound thread's affair.
    void open(const QString& name);
    // Starts the open file from its beginning, also when it is already sounding.
    void sound();
    QString openFile() const;
    bool isOpen() const;

private:
    SoundThread& player();

    QStringList searchPath_;
    QString openFile_;
    std::unique_ptr<SoundThread> player_;
    bool noThreadReported_ = false;
};
