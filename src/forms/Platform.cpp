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

#include <cstdio>
#include <exception>
#include <string>

namespace {
bool ending = false; // a run-time error is being reported
bool ended = false;
int status = 0;
std::function<void(int)> endHook;
QString boxTitle;
std::optional<int> runResult;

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
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(Fonts::resolve(Fonts::platformDefault()));
    static QTranslator qtbase;
    if (qtbase.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtbase);
    Accessibility::install();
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
    try {
        MsgBox(text, MsgBoxStyle::OKOnly | MsgBoxStyle::Critical, title());
    } catch (const std::exception&) {
        // Out of memory the box cannot be built; the line above has told the error, and the
        // program ends as it would have after the box.
    }
}

void Platform::setTitle(const QString& newTitle) { boxTitle = newTitle; }

QString Platform::title() { return boxTitle; }
