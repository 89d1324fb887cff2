// SPDX-License-Identifier: MIT
#include "media/OutputPlugin.h"

#include "media/ProgramFolders.h"
#include "media/SoundOutput.h"
#include "media/SoundOutputFactory.h"
#if EAPPROX_TEST_SEAMS
#include "testing/OutputPluginSeam.h"
#endif

#include <QFileInfo>
#include <QJsonObject>
#include <QMutex>
#include <QPluginLoader>
#include <QStringList>

namespace {
// Each window's sound thread may ask for it first.
QMutex lock;
#if EAPPROX_TEST_SEAMS
SoundOutputFactory* replaced = nullptr;
#endif
SoundOutputFactory* loaded = nullptr;
} // namespace

#if EAPPROX_TEST_SEAMS
void OutputPluginSeam::replaceFactory(SoundOutputFactory* factory)
{
    const QMutexLocker locked(&lock);
    replaced = factory;
}
#endif

SoundOutputFactory* OutputPlugin::factory(QString* problem)
{
    const QMutexLocker locked(&lock);
#if EAPPROX_TEST_SEAMS
    if (replaced)
        return replaced;
#endif
    if (loaded)
        return loaded;
    const QStringList dirs = ProgramFolders::plugins();
    QStringList tried;
    for (const QString& dir : dirs) {
        const QString file = dir + QStringLiteral("/" EAPPROX_SOUND_PLUGIN);
        if (!QFileInfo(file).isFile())
            continue;
        QPluginLoader loader(file);
        // Read from the file without loading it: a plugin of another build never runs.
        const QString iid = loader.metaData().value(QStringLiteral("IID")).toString();
        if (iid != QLatin1String(SoundOutputFactory_iid)) {
            tried << QStringLiteral("%1 is not of this version %2 (it says \"%3\")")
                         .arg(file, QStringLiteral(EAPPROX_PLUGIN_VERSION), iid);
            continue;
        }
        if (auto* factory = qobject_cast<SoundOutputFactory*>(loader.instance()))
            return loaded = factory;
        // Not Qt's own wording of the failure: that comes in the window's language.
        tried << QStringLiteral("%1 cannot be loaded").arg(file);
    }
    if (tried.isEmpty())
        tried << QStringLiteral("%1 not found in %2")
                     .arg(QStringLiteral(EAPPROX_SOUND_PLUGIN),
                          dirs.isEmpty() ? QStringLiteral("no folder")
                                         : dirs.join(QStringLiteral(", ")));
    *problem = tried.join(QStringLiteral("; "));
    return nullptr;
}
