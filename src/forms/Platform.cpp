// SPDX-License-Identifier: MIT
#include "forms/Platform.h"

#include "approx/RuntimeError.h"
#include "forms/Accessibility.h"
#include "forms/Fonts.h"
#include "forms/Form.h"
#include "forms/MessageBox.h"
#include "forms/OpenBoxes.h"
#include "forms/PlatformTesting.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(Q_OS_UNIX)
#include <langinfo.h>
#endif

namespace {
bool ending = false; // a run-time error is being reported
bool ended = false;
int status = 0;
std::function<void(int)> endHook;
QString boxTitle;
std::optional<int> runResult;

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

void endProcess(int exitStatus)
{
    // Hidden, not closed: closing the last window would quit with status 0.
    for (QWidget* widget : QApplication::topLevelWidgets())
        widget->hide();
    QCoreApplication::exit(exitStatus);
}
} // namespace

void Platform::initialize(QApplication& app)
{
    // After the application: it has just set the locale from the environment.
    useUtf8CharacterType();
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(Fonts::resolve(Fonts::platformDefault()));
    static QTranslator qtbase;
    if (qtbase.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtbase);
    Accessibility::install();
    watchKeyReleases();
}

int Platform::run(Form& form)
{
    form.raiseLoad();
    if (ended)
        return *(runResult = status);
    form.show();
    form.focusFirstTabStop();
    return *(runResult = QCoreApplication::exec());
}

std::optional<int> Platform::finalStatus() { return runResult; }

void Platform::dispatch(const char* handlerName, const std::function<void()>& handler)
{
    if (ending || ended)
        return;
    // A handler already running (the tick that shows the end-of-count box) goes on; a new one
    // would act on a window the user was told to answer first.
    if (OpenBoxes::any())
        return;
    try {
        handler();
    } catch (const RuntimeError& error) {
        reportRuntimeError(error);
        End(RuntimeErrorExitStatus);
    } catch (const std::exception& error) {
        reportRuntimeError(RuntimeError(RuntimeErrors::ControlFailure,
                                        std::string(handlerName) + ": " + error.what()));
        End(RuntimeErrorExitStatus);
    }
}

void Platform::DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Platform::End(int exitStatus)
{
    if (ended)
        return;
    ended = true;
    status = exitStatus;
    if (endHook)
        endHook(exitStatus);
    else
        endProcess(exitStatus);
}

bool Platform::hasEnded() { return ended; }

void PlatformTesting::setEndHook(std::function<void(int)> hook) { endHook = std::move(hook); }

void PlatformTesting::reset()
{
    ending = false;
    ended = false;
    status = 0;
}

void Platform::reportRuntimeError(const RuntimeError& error)
{
    ending = true;
    const QString text = QStringLiteral("実行時エラー '%1':\n\n%2")
                             .arg(error.number())
                             .arg(QString::fromStdString(error.text()));
    // The window speaks Japanese; our lines on stderr are English, like the rest of them.
    std::fprintf(stderr, "eapprox: run-time error %d: %s\n", error.number(),
                 error.englishText().c_str());
    MsgBox(text, MsgBoxStyle::OKOnly | MsgBoxStyle::Critical, title());
}

void Platform::setTitle(const QString& newTitle) { boxTitle = newTitle; }

QString Platform::title() { return boxTitle; }
