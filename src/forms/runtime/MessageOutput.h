// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <string_view>

class QMessageLogContext;
class QString;

// Where the program's lines go, one per problem: stderr, where the system gives a program one.
// A Windows program started from the desktop has none; there they go to the debugger's output,
// and also to the console or the file it was started with, if any.
namespace MessageOutput {
// One line, given without its end, in UTF-8. It allocates nothing, so that it can say that
// memory ran out.
void writeLine(std::string_view text);

// A message logged through Qt, which the program's handler passes on: to the handler Qt had
// before it (never null) where stderr is the place, else as a line of the above.
void passQtMessage(QtMessageHandler qtHandler, QtMsgType type, const QMessageLogContext& context,
                   const QString& text);
} // namespace MessageOutput
