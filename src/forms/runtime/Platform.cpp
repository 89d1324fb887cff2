// SPDX-License-Identifier: MIT
#include "forms/runtime/Platform.h"

#include "core/RuntimeError.h"
#include "forms/runtime/MessageBox.h"
#include "forms/runtime/MessageOutput.h"
#include "forms/runtime/OpenBoxes.h"
#include "forms/runtime/ProcessEnd.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

namespace {
bool reportingError = false; // a run-time error is being reported: no handler runs meanwhile
bool programEnded = false;
int endStatus = 0; // what End was given
std::function<void(int)> endHandler;
QString boxTitle;
std::optional<int> runResult;
} // namespace

int Platform::exec()
{
    if (programEnded)
        return *(runResult = endStatus);
    return *(runResult = QCoreApplication::exec());
}

std::optional<int> Platform::finalStatus() { return runResult; }

void Platform::dispatch(const char* handlerName, const std::function<void()>& handler)
{
    if (reportingError || programEnded)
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
    if (programEnded)
        return;
    programEnded = true;
    endStatus = exitStatus;
    if (endHandler) {
        endHandler(exitStatus);
        return;
    }
    ProcessEnd::leave(exitStatus);
}

bool Platform::hasEnded() { return programEnded; }

void Platform::setEndHandler(std::function<void(int)> handler)
{
    endHandler = std::move(handler);
}

void Platform::startOver()
{
    reportingError = false;
    programEnded = false;
    endStatus = 0;
}

void Platform::reportRuntimeError(const RuntimeError& error)
{
    reportingError = true;
    const QString text = QString::fromStdString(RuntimeErrors::boxText(error));
    // The window speaks Japanese; our lines on stderr are English, like the rest of them.
    MessageOutput::writeLine("eapprox: run-time error " + std::to_string(error.number()) + ": " +
                             error.englishText());
    try {
        MsgBox(text, MsgBoxStyle::OKOnly | MsgBoxStyle::Critical, title());
    } catch (const std::exception&) {
        // Out of memory the box cannot be built; the line above has told the error, and the
        // program ends as it would have after the box.
    }
}

void Platform::setTitle(const QString& newTitle) { boxTitle = newTitle; }

QString Platform::title() { return boxTitle; }
