// SPDX-License-Identifier: MIT
#include "forms/runtime/MessageBox.h"

#include "forms/runtime/OpenBoxes.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {
// A title bar's icon and its minimize, maximize and close buttons with their gaps, as the
// usual window-manager themes draw them (about 24 px each at 96 dpi), and the margins.
constexpr int kTitleBarButtonsRoom = 4 * 24 + 24;

QWidget* boxOwner = nullptr;

// Used only where Qt's own Japanese translation of its buttons is not installed.
void ensureJapanese(QAbstractButton* button, const char* english, const QString& japanese)
{
    if (button && button->text() == QLatin1String(english))
        button->setText(japanese);
}

// QMessageBox sizes itself to its layout's minimum: a spacer as wide as the title bar needs
// keeps the window manager from cutting the title.
void widenForTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const QMargins margins = grid->contentsMargins();
    const int width = titleBarWidth(box) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}
} // namespace

void setMessageBoxOwner(QWidget* owner) { boxOwner = owner; }

int titleBarWidth(const QMessageBox& box)
{
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    return metrics.horizontalAdvance(box.windowTitle()) + kTitleBarButtonsRoom;
}

int MsgBox(const QString& prompt, int style, const QString& title)
{
    QMessageBox box(boxOwner);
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
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.addButton(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
    }
    widenForTitle(box);
    const OpenBoxes open;
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgBoxResult::Yes;
    case QMessageBox::No:
        return MsgBoxResult::No;
    default:
        return buttons == MsgBoxStyle::YesNo ? MsgBoxResult::No : MsgBoxResult::OK;
    }
}
