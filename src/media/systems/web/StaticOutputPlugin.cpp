// SPDX-License-Identifier: MIT
// The sound output in the browser, linked in: OutputPlugin::systemFactory.
#include "media/OutputPlugin.h"

#include "media/SoundOutputFactory.h"

#include <QObject>
#include <QPluginLoader>
#include <QStaticPlugin>

// The page loads no plugin files: the output is linked into the program as a static plugin,
// found among Qt's static instances by its interface, which names this build's version.
SoundOutputFactory* OutputPlugin::systemFactory(QString* problem)
{
    static SoundOutputFactory* const found = []() -> SoundOutputFactory* {
        for (QObject* instance : QPluginLoader::staticInstances()) {
            if (auto* factory = qobject_cast<SoundOutputFactory*>(instance))
                return factory;
        }
        return nullptr;
    }();
    if (!found)
        *problem = QStringLiteral("no sound output is linked into this program");
    return found;
}
