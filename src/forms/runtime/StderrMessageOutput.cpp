// SPDX-License-Identifier: MIT
// The program's lines where the system gives a program a stderr (linux, web: the browser's
// console): MessageOutput.
#include "forms/runtime/MessageOutput.h"

#include <QString>

#include <cstdio>

void MessageOutput::writeLine(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void MessageOutput::passQtMessage(QtMessageHandler qtHandler, QtMsgType type,
                                  const QMessageLogContext& context, const QString& text)
{
    qtHandler(type, context, text);
}
