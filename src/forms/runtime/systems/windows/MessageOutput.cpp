// SPDX-License-Identifier: MIT
// The program's lines on Windows, where a program started from the desktop has no stderr:
// MessageOutput.
#include "forms/runtime/MessageOutput.h"

#include <QString>

#include <windows.h>

#include <algorithm>

namespace {
// Besides the debugger's output, the lines go where a user who started the program by hand
// reads them: its stderr as it was started (a console, or a file or pipe it was redirected to),
// else the console of the program that started it. A program started from the desktop has
// neither, and keeps only the debugger's output.
HANDLE lineHandle()
{
    static const HANDLE handle = [] {
        const HANDLE given = GetStdHandle(STD_ERROR_HANDLE);
        if (given && given != INVALID_HANDLE_VALUE && GetFileType(given) != FILE_TYPE_UNKNOWN)
            return given;
        if (AttachConsole(ATTACH_PARENT_PROCESS)) {
            const HANDLE console =
                CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
            if (console != INVALID_HANDLE_VALUE)
                return console;
        }
        return HANDLE(nullptr);
    }();
    return handle;
}
} // namespace

void MessageOutput::writeLine(std::string_view text)
{
    // On the stack: a line longer than the buffer is cut, never dropped for want of memory.
    constexpr int kCapacity = 2048;
    wchar_t wide[kCapacity + 3];
    const int bytes = int(std::min<std::size_t>(text.size(), kCapacity));
    int length = bytes ? MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, wide, kCapacity) : 0;
    wide[length++] = L'\r';
    wide[length++] = L'\n';
    wide[length] = L'\0';
    OutputDebugStringW(wide);

    const HANDLE handle = lineHandle();
    if (!handle)
        return;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        // A console takes the characters themselves, whatever its code page.
        WriteConsoleW(handle, wide, DWORD(length), &written, nullptr);
        return;
    }
    // A file or a pipe takes the bytes, as a program reading them on any system expects them.
    WriteFile(handle, text.data(), DWORD(bytes), &written, nullptr);
    WriteFile(handle, "\r\n", 2, &written, nullptr);
}

void MessageOutput::passQtMessage(QtMessageHandler, QtMsgType type,
                                  const QMessageLogContext& context, const QString& text)
{
    // Qt's own handler would send a program without a console to the debugger alone.
    writeLine(qFormatLogMessage(type, context, text).toUtf8().toStdString());
}
