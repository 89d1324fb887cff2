// SPDX-License-Identifier: MIT
#include "forms/Form.h"

#include "forms/Accessibility.h"
#include "forms/CommandButton.h"
#include "forms/Fonts.h"
#include "forms/FrameControl.h"
#include "forms/OptionButton.h"
#include "forms/PictureBox.h"
#include "forms/Platform.h"
#include "forms/Timer.h"
#include "forms/WindowlessControl.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>

namespace {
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

Form::Form(const FormDescription& description, QWidget* parent)
    : QWidget(parent), description_(description)
{
    // Flags before geometry: changing them later re-places the window by its frame.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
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
    build();
    applyTabOrder();
}

Form::~Form() = default;

void Form::build()
{
    // Containers first, so that the controls they hold can be placed in them.
    const auto& rows = description_.controls;
    for (const ControlDescription& row : rows)
        if (row.kind == ControlKind::Frame)
            create(row);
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
    std::stable_sort(windowless_.begin(), windowless_.end(), [this](const auto& a, const auto& b) {
        return rowIndex(a->description()) < rowIndex(b->description());
    });
}

std::size_t Form::rowIndex(const ControlDescription& row) const
{
    return static_cast<std::size_t>(&row - description_.controls.data());
}

void Form::create(const ControlDescription& row)
{
    QWidget* parentWidget = this;
    if (row.container) {
        parentWidget = dynamic_cast<QWidget*>(findControl(row.container));
        Q_ASSERT_X(parentWidget, "Form::create", row.container);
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
        const FontDescription& font = row.font.isDefault() ? description_.font : row.font;
        auto item = std::make_unique<WindowlessControl>(row, Fonts::resolve(font));
        created = item.get();
        windowless_.push_back(std::move(item));
        break;
    }
    case ControlKind::MultimediaControl: {
        auto factory = factories().find(row.kind);
        Q_ASSERT_X(factory != factories().end(), "Form::create", "no multimedia control");
        created = factory->second(row, parentWidget);
        widget = dynamic_cast<QWidget*>(created);
        break;
    }
    }
    if (widget) {
        created = dynamic_cast<Control*>(widget);
        widget->setObjectName(QString::fromLatin1(row.name));
        if (!row.font.isDefault())
            widget->setFont(Fonts::resolve(row.font));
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
        if (QAccessible::isActive())
            Accessibility::eventHandled(*this);
    };
    if (auto* button = dynamic_cast<CommandButton*>(source))
        connect(button, &QAbstractButton::clicked, this, dispatch);
    else if (auto* timer = dynamic_cast<Timer*>(source))
        connect(timer, &Timer::timer, this, dispatch);
    else
        Q_ASSERT_X(false, "Form::bind", controlName);
}

void Form::bindLoad(const char* handlerName, std::function<void()> handler)
{
    loadName_ = handlerName;
    load_ = std::move(handler);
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
