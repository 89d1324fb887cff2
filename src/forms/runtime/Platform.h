// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>
#include <optional>

class RuntimeError;

// What the program asks of its platform besides its controls: running the event loop, delivering
// events to handlers, reporting a run-time error, the message box and the end of the program.
// It knows no window: the window calls it, never the other way round.
namespace Platform {
// Runs the event loop until the program ends, unless it has ended already (in Load); returns
// the status the process ends with.
int exec();
// Once exec() has returned, the status it returned: what the process ends with.
std::optional<int> finalStatus();

// Calls one event handler. A run-time error that leaves it is reported and ends the program;
// once the program is ending, no handler runs any more.
void dispatch(const char* handlerName, const std::function<void()>& handler);

// One pass of the event pump: processes every event already waiting, then returns.
void DoEvents();

// Ends the program at once with the given exit status.
void End(int status = 0);
bool hasEnded();

// For a host that runs windows one after another in one process and must see the end of the
// program instead of losing the process: End hands its status to the handler and leaves the
// event loop and the windows alone. Empty (the program's own case): End ends the program.
void setEndHandler(std::function<void(int)> handler);
// Such a host's next window: handlers run again after an end or a reported error.
void startOver();

void reportRuntimeError(const RuntimeError& error);
// The exit status after an unhandled run-time error.
inline constexpr int RuntimeErrorExitStatus = 1;

// The title of the program's message boxes.
void setTitle(const QString& title);
QString title();
} // namespace Platform
