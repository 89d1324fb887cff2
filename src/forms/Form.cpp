// SPDX-License-Identifier: MIT
#include "forms/Form.h"

#include "forms/CommandButton.h"
#include "forms/DevicePixels.h"
#include "forms/Fonts.h"
#include "forms/FrameControl.h"
#include "forms/OptionButton.h"
#include "forms/PictureBox.h"
#include "forms/ScreenPlace.h"
#include "forms/WindowFrame.h"
#include "forms/Timer.h"
#include "forms/WindowlessControl.h"
#include "forms/runtime/MessageBox.h"
#include "forms/runtime/Platform.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {
Form* mainForm = nullptr;
void (*eventHandledHook)(Form&) = nullptr;

// A window manager that stretches the window again straight after it was put back means it:
// within this time the window gives in rather than fight it.
constexpr qint64 kGiveInMs = 2000;
// Time for the window system to report all of one change of the window's state and size.
constexpr int kSettleMs = 50;

std::map<ControlKind, Form::ControlFactory>& factories()
{
    static std::map<ControlKind, Form::ControlFactory> registry;
    return registry;
}
} // namespace

void Form::registerControlKind(ControlKind kind, ControlFactory factory)
{
    factories()[kind] = std::move(factory);
}

void Form::setEventHandledHook(void (*hook)(Form& form)) { eventHandledHook = hook; }

Form::Form(const FormDescription& description, QWidget* parent)
    : QWidget(parent), description_(description)
{
    // Flags before geometry: changing them later re-places the window by its frame.
    setWindowFlags(WindowFrame::topLevelFlags());
    setObjectName(QString::fromLatin1(description.name));
    setWindowTitle(QString::fromUtf16(description.caption));
    if (description.icon)
        setWindowIcon(QIcon(QPixmap::fromImage(description.icon())));
    setFont(Fonts::resolve(description.font));
    // The layout is fixed: the client area keeps its stored size and place.
    setGeometry(Twips::toPixels(description.left), Twips::toPixels(description.top),
                Twips::toPixels(description.clientWidth),
                Twips::toPixels(description.clientHeight));
    setFixedSize(size());
    setBaseSize(size()); // see showEvent
    fitToScreen();
    build();
    applyTabOrder();
    if (!parent && !mainForm) {
        mainForm = this;
        setMessageBoxOwner(this);
    }
    restoreTimer_.setSingleShot(true);
    restoreTimer_.setInterval(kSettleMs);
    connect(&restoreTimer_, &QTimer::timeout, this, &Form::restoreFixedGeometry);
}

Form::~Form()
{
    if (mainForm == this) {
        mainForm = nullptr;
        setMessageBoxOwner(nullptr);
    }
}

void Form::fitToScreen()
{
    // The stored place is kept wherever it fits; a small screen or a large scale factor would
    // otherwise leave the buttons out of reach. Worked out in the screen's device pixels, so
    // that no pixel of the window is lost to rounding at a scale factor.
    const QScreen* where = screen();
    if (!where)
        return;
    const QRect client(Twips::toPixels(description_.left), Twips::toPixels(description_.top),
                       Twips::toPixels(description_.clientWidth),
                       Twips::toPixels(description_.clientHeight));
    // The frame is known once a window manager has framed the window; until then the client
    // area alone is fitted.
    const QPoint place = ScreenPlace::place(client.topLeft(), client.size(),
                                            DevicePixels::frame(*this), DevicePixels::screen(*where));
    home_ = QRect(place, client.size());
    if (geometry() != home_)
        setGeometry(home_);
}

void Form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Scaled, Qt's X11 window advertises a resize step of one logical pixel counted from the
    // base size, and the widget's base size reaches the native window only when it changes
    // after the window exists: left unset it went out as -1 scaled (-2 x -2 at 1.5), which is
    // no valid size. Counted from the fixed size, the one size the hints allow is that one.
    // Set before the window is mapped, so that the window manager reads it first time. Only X11
    // has such hints; other platforms warn that they take none. Asked at run time: the Linux
    // build runs on X11, Wayland and offscreen alike.
    if (QWindow* native = windowHandle(); native && native->baseSize() != size() &&
                                           QGuiApplication::platformName() == QLatin1String("xcb"))
        native->setBaseSize(size());
    // The screen the window is shown on may not be the one it was built for.
    fitToScreen();
}

void Form::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        holdFixedGeometry();
}

void Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    holdFixedGeometry();
}

bool Form::isStretched() const
{
    return (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) || size() != home_.size();
}

void Form::holdFixedGeometry()
{
    // The layout is fixed: a maximize or fullscreen granted anyway would leave the controls in
    // the corner of a stretched window. Looked at again once the window system's own reports
    // of the change have arrived, so that they are not taken for a second stretch.
    if (!isVisible() || restoreTimer_.isActive() || !isStretched())
        return;
    restoreTimer_.start();
}

void Form::restoreFixedGeometry()
{
    if (!isStretched())
        return;
    // Stretched again straight after it was put back: the window manager means it.
    if (lastRestore_.isValid() && lastRestore_.elapsed() < kGiveInMs)
        return;
    lastRestore_.start();
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    setGeometry(home_);
}

void Form::build()
{
    // Containers first, so that the controls they hold can be placed in them.
    const auto& rows = description_.controls;
    for (const ControlDescription& row : rows)
        if (row.kind == ControlKind::Frame)
            create(row);
    // In table order: the windowless controls are painted in the order they are made.
    for (const ControlDescription& row : rows)
        if (row.kind != ControlKind::Frame)
            create(row);
    for (const ControlDescription& row : rows)
        ordered_.push_back(byName_.at(row.name));
    // Qt stacks a raised sibling above the others: raising from the last row up leaves the
    // first row on top.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (auto* widget = dynamic_cast<QWidget*>(byName_.at(it->name)))
            widget->raise();
}

void Form::create(const ControlDescription& row)
{
    QWidget* parentWidget = this;
    if (row.container) {
        parentWidget = dynamic_cast<QWidget*>(findControl(row.container));
        if (!parentWidget)
            throwNoControl("Form::create", row.container);
    }
    Control* created = nullptr;
    QWidget* widget = nullptr;
    switch (row.kind) {
    case ControlKind::CommandButton:
        widget = new CommandButton(row, parentWidget);
        break;
    case ControlKind::OptionButton:
        widget = new OptionButton(row, parentWidget);
        break;
    case ControlKind::Frame:
        widget = new FrameControl(row, parentWidget);
        break;
    case ControlKind::PictureBox:
        widget = new PictureBox(row, parentWidget);
        break;
    case ControlKind::Timer: {
        auto timer = std::make_unique<Timer>(row, this);
        created = timer.get();
        nonWidgets_.push_back(std::move(timer));
        break;
    }
    case ControlKind::Label:
    case ControlKind::Line: {
        const FontDescription font =
            row.font.isDefault() ? description_.font : row.font.over(description_.font);
        auto item = std::make_unique<WindowlessControl>(row, Fonts::resolve(font));
        created = item.get();
        windowless_.push_back(std::move(item));
        break;
    }
    case ControlKind::MultimediaControl: {
        auto factory = factories().find(row.kind);
        if (factory == factories().end())
            throwNoControl("Form::create (its kind is not registered)", row.name);
        created = factory->second(row, parentWidget);
        widget = dynamic_cast<QWidget*>(created);
        break;
    }
    }
    if (widget) {
        created = dynamic_cast<Control*>(widget);
        widget->setObjectName(QString::fromLatin1(row.name));
        if (!row.font.isDefault())
            widget->setFont(Fonts::resolve(row.font.over(description_.font)));
        widget->setGeometry(Twips::toPixels(row.left), Twips::toPixels(row.top),
                            Twips::toPixels(row.width), Twips::toPixels(row.height));
        if (!row.visible)
            widget->hide();
    }
    byName_[row.name] = created;
}

void Form::applyTabOrder()
{
    std::vector<QWidget*> stops;
    std::vector<const ControlDescription*> rows;
    for (const ControlDescription& row : description_.controls)
        if (row.tabIndex >= 0)
            rows.push_back(&row);
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->tabIndex < b->tabIndex; });
    for (const ControlDescription* row : rows) {
        auto* widget = dynamic_cast<QWidget*>(findControl(row->name));
        if (widget && widget->focusPolicy() != Qt::NoFocus && row->kind != ControlKind::Frame)
            stops.push_back(widget);
    }
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
    tabStops_ = stops;
}

void Form::throwNoControl(const char* where, const char* name)
{
    throw std::logic_error(std::string(where) + ": no control \"" + name +
                           "\" of that kind in the window's table");
}

Control* Form::findControl(const char* name) const
{
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<Control*> Form::controls() const { return ordered_; }

std::vector<const WindowlessControl*> Form::windowlessControls() const
{
    std::vector<const WindowlessControl*> all;
    for (const auto& item : windowless_)
        all.push_back(item.get());
    return all;
}

void Form::bind(const char* controlName, const char* handlerName, std::function<void()> handler)
{
    Control* source = findControl(controlName);
    auto dispatch = [this, handlerName, handler = std::move(handler)] {
        Platform::dispatch(handlerName, handler);
        // A screen reader hears what a handler changed only once it has run to its end.
        if (eventHandledHook && QAccessible::isActive())
            eventHandledHook(*this);
    };
    if (auto* button = dynamic_cast<CommandButton*>(source))
        connect(button, &QAbstractButton::clicked, this, dispatch);
    else if (auto* timer = dynamic_cast<Timer*>(source))
        connect(timer, &Timer::timer, this, dispatch);
    else
        throwNoControl("Form::bind", controlName);
}

void Form::bindLoad(const char* handlerName, std::function<void()> handler)
{
    loadName_ = handlerName;
    load_ = std::move(handler);
}

int Form::run()
{
    raiseLoad();
    if (!Platform::hasEnded()) {
        show();
        focusFirstTabStop();
    }
    return Platform::exec();
}

void Form::raiseLoad()
{
    if (load_)
        Platform::dispatch(loadName_, load_);
}

void Form::focusFirstTabStop()
{
    for (QWidget* w : tabStops_) {
        if (w->isEnabled() && w->isVisibleTo(this) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void Form::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Table order puts the earlier row on top, so paint from the last row up.
    for (auto it = windowless_.rbegin(); it != windowless_.rend(); ++it)
        (*it)->paint(painter, palette());
}
