// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

// The modal message box: the style value chooses the buttons, the icon and the default button;
// the result names the button pressed.
namespace MsgBoxStyle {
inline constexpr int OKOnly = 0;
inline constexpr int YesNo = 4;
inline constexpr int Critical = 16;
inline constexpr int Information = 64;
} // namespace MsgBoxStyle

namespace MsgBoxResult {
inline constexpr int OK = 1;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace MsgBoxResult

// The box belongs to the owner's window when there is one: transient for it, modal to it and
// centred over it.
int MsgBox(const QString& prompt, int style, const QString& title);

class QWidget;
// The program's window, set by the window itself while it exists; null for none.
void setMessageBoxOwner(QWidget* owner);

// A box hears only keys pressed while it is open, never the auto-repeat of a key held down
// before; telling the two apart needs the key releases of the whole program, watched from
// start-up on.
void watchKeyReleases();
// Whether key events carry the window system's own times (X11) or the times the platform handled
// them at (Windows); unset, the running platform tells. Set only by tests that judge the keys of
// either kind of window system from one platform.
void setKeyTimesFromWindowSystem(std::optional<bool> fromWindowSystem);

class QMessageBox;
// The width a box needs so that a title bar shows its whole title: the title in the system's
// title font and the room of the title bar's icon and buttons.
int titleBarWidth(const QMessageBox& box);
