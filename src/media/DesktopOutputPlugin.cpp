// SPDX-License-Identifier: MIT
// The sound output on the desktop systems (linux, windows), a plugin file looked for in the
// program's own folders: OutputPlugin::systemFactory.
#include "media/OutputPlugin.h"

#include "forms/runtime/HeldMessages.h"
#include "media/ProgramFolders.h"
#include "media/SoundOutput.h"
#include "media/SoundOutputFactory.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStringList>

namespace {
// Set and read under the lock of OutputPlugin::factory, which asks here.
SoundOutputFactory* loaded = nullptr;
} // namespace

SoundOutputFactory* OutputPlugin::systemFactory(QString* problem)
{
    if (loaded)
        return loaded;
    const QStringList dirs = ProgramFolders::plugins();
    QStringList tried;
    for (const QString& dir : dirs) {
        const QString file = dir + QStringLiteral("/" EAPPROX_SOUND_PLUGIN);
        if (!QFileInfo(file).isFile())
            continue;
        // Out of address space the loader says why on a line of its own (as soon as it is made,
        // when it reads the file): that goes into ours.
        HeldMessages held;
        QPluginLoader loader(file);
        // Read from the file without loading it: a plugin of another build never runs.
        const QString iid = loader.metaData().value(QStringLiteral("IID")).toString();
        if (iid.isEmpty() && !held.joined().isEmpty()) {
            tried << QStringLiteral("%1 cannot be read: %2").arg(file, held.joined());
            continue;
        }
        // A file with no plugin metadata at all (a damaged copy, something else by that name)
        // is told as such: naming a version it never had would send the reader astray.
        if (iid.isEmpty()) {
            tried << QStringLiteral("%1 is not a sound output plugin").arg(file);
            continue;
        }
        if (iid != QLatin1String(SoundOutputFactory_iid)) {
            tried << QStringLiteral("%1 is not of this version %2 (it says \"%3\")")
                         .arg(file, QStringLiteral(EAPPROX_PLUGIN_VERSION), iid);
            continue;
        }
        if (auto* factory = qobject_cast<SoundOutputFactory*>(loader.instance())) {
            held.passOnAll();
            return loaded = factory;
        }
        // Not Qt's own wording of the failure (errorString()): that comes in the window's
        // language. What it logged is in English.
        tried << (held.joined().isEmpty()
                      ? QStringLiteral("%1 cannot be loaded").arg(file)
                      : QStringLiteral("%1 cannot be loaded: %2").arg(file, held.joined()));
    }
    if (tried.isEmpty())
        tried << QStringLiteral("%1 not found in %2")
                     .arg(QStringLiteral(EAPPROX_SOUND_PLUGIN),
                          dirs.isEmpty() ? QStringLiteral("no folder")
                                         : dirs.join(QStringLiteral(", ")));
    *problem = tried.join(QStringLiteral("; "));
    return nullptr;
}
