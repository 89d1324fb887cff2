// SPDX-License-Identifier: MIT
#include "forms/MessageBox.h"

#include "forms/OpenBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
// Used only where Qt's own Japanese translation of its buttons is not installed.
void ensureJapanese(QAbstractButton* button, const char* english, const QString& japanese)
{
    // A text that an installed translation has already changed no longer equals the English one
    // and is kept.
    if (button && button->text() == QLatin1String(english))
        button->setText(japanese);
}
} // namespace

// Takes the style apart by masks: the low four bits choose the buttons, 0x70 the icon, 256 the
// default button. A style of 276 (4 + 16 + 256) gives buttons 4 and icon 16, so a critical Yes/No
// box with No as its default.
int MsgBox(const QString& prompt, int style, const QString& title)
{
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(prompt);
    box.setTextFormat(Qt::PlainText);
    const int buttons = style & 0x0F;
    const int icon = style & 0x70;
    box.setIcon(icon == MsgBoxStyle::Critical      ? QMessageBox::Critical
                : icon == MsgBoxStyle::Information ? QMessageBox::Information
                                                   : QMessageBox::NoIcon);
    if (buttons == MsgBoxStyle::YesNo) {
        QAbstractButton* yes = box.addButton(QMessageBox::Yes);
        QAbstractButton* no = box.addButton(QMessageBox::No);
        ensureJapanese(yes, "&Yes", QStringLiteral("はい(&Y)"));
        ensureJapanese(no, "&No", QStringLiteral("いいえ(&N)"));
        box.setDefaultButton((style & MsgBoxStyle::DefaultButton2) ? QMessageBox::No
                                                                   : QMessageBox::Yes);
        // Leaving the box with Esc counts as No.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.addButton(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
    }
    // exec() runs an event loop of its own, so timers still fire while the box is up;
    // Platform::dispatch starts no new handler as long as OpenBoxes::any() holds.
    const OpenBoxes open;
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgBoxResult::Yes;
    case QMessageBox::No:
        return MsgBoxResult::No;
    default:
        // OK arrives here too, as it has no case of its own.
        return buttons == MsgBoxStyle::YesNo ? MsgBoxResult::No : MsgBoxResult::OK;
    }
}
