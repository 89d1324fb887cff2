// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class SoundOutput;
class SoundOutputFactory;

// Plays one short WAVE file at a time, the program's chimes. Every call returns at once: a chime
// must never hold up the user interface, so nothing here waits for the sound system. Failures are
// silent for the caller and cost at most one line on stderr each.
class SoundDevice : public QObject {
    Q_OBJECT
public:
    explicit SoundDevice(QObject* parent = nullptr);
    ~SoundDevice() override;

    // Directories searched, in order, for a bare file name. By default the program's own folder,
    // then the installed data folder; never the current working directory, and a relative entry
    // is skipped for the same reason.
    void setSearchPath(const QStringList& dirs);
    QStringList searchPath() const;
    // The full path of the first regular file of that bare name along the search path, or an
    // empty string. A name with a directory part, "..", or an empty name is never resolved.
    QString resolve(const QString& name) const;

    void stop();
    void close();
    // Closes whatever was open first, so a failed open leaves nothing open. Without a sound
    // device the open fails too: there is nothing to be ready on.
    void open(const QString& name);
    // Starts the open file from its beginning, also when it is already sounding.
    void sound();
    QString openFile() const;
    bool isOpen() const;

    // Where sound goes when the output plugin is not to be loaded (a program or a test that
    // links the output itself). Applies to the outputs created afterwards.
    static void setOutputFactory(SoundOutputFactory* factory);

private:
    bool ensureOutput(const QString& shownName);

    QStringList searchPath_;
    QString openFile_;
    std::unique_ptr<SoundOutput> output_;
    bool noDeviceReported_ = false;
};
