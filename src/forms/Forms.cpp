// SPDX-License-Identifier: MIT
#include "forms/Forms.h"

#include "forms/Accessibility.h"
#include "forms/Fonts.h"
#include "forms/SystemFiles.h"
#include "forms/runtime/MessageBox.h"

#include <QApplication>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

#include <clocale>
#include <cstring>
#include <string>

#if defined(Q_OS_UNIX)
#include <langinfo.h>
#endif

namespace {
// Qt 6 takes every 8-bit string for UTF-8 whatever the locale says, but on X11 it hands the
// window's title to Xlib for WM_NAME, which reads those bytes by the locale's character type:
// under C, or a locale that is not installed, the title came out as its UTF-8 bytes taken for
// Latin-1. Only the character type is made UTF-8, in the user's own language where that exists
// (as Qt does itself from 6.5 on); numbers, dates and messages still follow the user's locale.
void useUtf8CharacterType()
{
#if defined(Q_OS_UNIX)
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0))
        return;
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string language = current ? current : "";
    language = language.substr(0, language.find_first_of(".@"));
    for (const std::string& candidate : {language + ".UTF-8", std::string("C.UTF-8")})
        if (std::setlocale(LC_CTYPE, candidate.c_str()))
            return;
#endif
}
} // namespace

void Forms::initialize(QApplication& app)
{
    // After the application: it has just set the locale from the environment.
    useUtf8CharacterType();
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(Fonts::resolve(Fonts::platformDefault()));
    static QTranslator qtbase;
    if (qtbase.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                    SystemFiles::translations()))
        QCoreApplication::installTranslator(&qtbase);
    Accessibility::install();
    watchKeyReleases();
}
