// SPDX-License-Identifier: MIT
#include "forms/runtime/MessageBox.h"

#include "forms/runtime/OpenBoxes.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSpacerItem>
#include <QWindow>

#include <optional>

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

// QMessageBox wraps its text once the box would be wider than half the screen, or than 500 px
// on a screen of 1000 px and more: on a narrow screen (a page's canvas, some 400 px) a message
// that a desktop shows on one line breaks in two. Where the box with its text unwrapped is no
// wider than a desktop lets it be, and fits the screen, the label is kept as wide as that text,
// so that the wrapping QMessageBox turns on finds room for each line whole. On a desktop's
// screen such a text is not wrapped anyway, and nothing changes; a longer one wraps as before.
constexpr int kDesktopBoxWidth = 500;

void keepLinesWhole(QMessageBox& box)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    // The box opens over its owner, on the owner's screen.
    const QScreen* screen = boxOwner ? boxOwner->screen() : box.screen();
    if (!label || !box.layout() || !screen || label->wordWrap())
        return;
    const int widest = qMin(screen->availableGeometry().width(), kDesktopBoxWidth);
    if (box.layout()->totalMinimumSize().width() <= widest)
        label->setMinimumWidth(label->sizeHint().width());
}

std::optional<bool> keyTimesOverride;

// Whether a key event's time is the window system's own. X11 stamps a key's events with the
// server's time, and both halves of an auto-repeat's release and press with the same one: that
// tells a repeat that Qt left unmarked. Qt's Windows platform stamps each key with the moment it
// handles it instead, so that an earlier release handled just before a fresh press, in the same
// millisecond, carries the press's time; there the time tells nothing, and is not needed either:
// Windows flags every repeat of a held key, and Qt marks those presses as auto-repeat.
bool keyTimesFromWindowSystem()
{
    if (keyTimesOverride)
        return *keyTimesOverride;
    // Asked of the platform at run time, not of the system built for: the stamping is Qt's
    // windows plugin's, and one build runs on several (the Windows build on windows and minimal).
    return QGuiApplication::platformName() != QLatin1String("windows");
}

// When each key was last let go anywhere in the program. X11 repeats a held key as a release and
// a press stamped with the same time, and Qt marks the pair as a repeat only when both have
// arrived together, which under load they often have not; a box opened by the release of such a
// pair must still know the press that follows for a repeat.
QHash<int, quint64>& releasedAt()
{
    static QHash<int, quint64> times;
    return times;
}

class KeyReleaseWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only the window system's own events carry its time (see FreshKeysOnly).
        if (event->type() == QEvent::KeyRelease && event->spontaneous())
            releasedAt()[static_cast<const QKeyEvent*>(event)->key()] =
                static_cast<const QKeyEvent*>(event)->timestamp();
        return false;
    }
};

// A key that was already down when the box opened goes on pressing by auto-repeat, and the box
// would take the first repeat for an answer: a held Enter would say Yes to a question the user
// never saw. While the box is open it hears only keys pressed since it opened; the repeats and
// the release of an earlier press are dropped.
class FreshKeysOnly : public QObject {
public:
    explicit FreshKeysOnly(const QWidget& box) : box_(box) { qApp->installEventFilter(this); }
    ~FreshKeysOnly() override { qApp->removeEventFilter(this); }
    FreshKeysOnly(const FreshKeysOnly&) = delete;
    FreshKeysOnly& operator=(const FreshKeysOnly&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
            type != QEvent::ShortcutOverride)
            return false;
        // The accessibility bridge holds a key back for the screen reader and sends it again
        // later as a copy without its time: the original was judged here on its way in.
        if (type != QEvent::ShortcutOverride && !event->spontaneous())
            return false;
        const auto* widget = qobject_cast<const QWidget*>(receiver);
        const bool toBox = widget ? widget->window() == &box_
                                  : receiver->isWindowType() && receiver == box_.windowHandle();
        if (!toBox)
            return false;
        const auto& key = *static_cast<const QKeyEvent*>(event);
        if (type == QEvent::KeyRelease)
            releasedAt()[key.key()] = key.timestamp();
        else if (type == QEvent::KeyPress && !isRepeat(key))
            pressedHere_.insert(key.key());
        if (pressedHere_.contains(key.key()))
            return false;
        if (type == QEvent::ShortcutOverride && !isRepeat(key))
            return false; // a fresh press: it is let through above once it arrives
        // Taken as the box's own key, so that no shortcut acts on it either.
        event->accept();
        return true;
    }

private:
    bool isRepeat(const QKeyEvent& key) const
    {
        if (key.isAutoRepeat())
            return true;
        if (!keyTimesFromWindowSystem())
            return false;
        const auto released = releasedAt().constFind(key.key());
        return released != releasedAt().cend() && *released == key.timestamp();
    }

    const QWidget& box_;
    QSet<int> pressedHere_;
};
} // namespace

void setMessageBoxOwner(QWidget* owner) { boxOwner = owner; }

void setKeyTimesFromWindowSystem(std::optional<bool> fromWindowSystem)
{
    keyTimesOverride = fromWindowSystem;
}

void watchKeyReleases()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new KeyReleaseWatch(qApp));
}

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
    keepLinesWhole(box);
    const OpenBoxes open;
    const FreshKeysOnly freshKeys(box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgBoxResult::Yes;
    case QMessageBox::No:
        return MsgBoxResult::No;
    default:
        return buttons == MsgBoxStyle::YesNo ? MsgBoxResult::No : MsgBoxResult::OK;
    }
}
