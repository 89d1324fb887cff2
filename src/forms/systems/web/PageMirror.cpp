// SPDX-License-Identifier: MIT
// The browser's alone: the page's elements that mirror the windows (AccessibilityBridge).
#include "forms/systems/web/PageMirror.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <emscripten/bind.h>

#include <algorithm>

using emscripten::val;

namespace {
using Kind = MirrorItem::Kind;

std::vector<PageMirror*>& mirrors()
{
    static std::vector<PageMirror*> all;
    return all;
}

int nextSerial = 0;

val document() { return val::global("document"); }
val text(const QString& s) { return val(s.toStdString()); }
std::string pixels(int value) { return std::to_string(value) + "px"; }

void setAttribute(val& element, const char* name, const QString& value)
{
    if (value.isEmpty())
        element.call<void>("removeAttribute", std::string(name));
    else
        element.call<void>("setAttribute", std::string(name), text(value));
}

// Where Qt draws the window's screen: the canvas of the page element Qt was given for it.
val canvasOf(const QWidget& window)
{
    const qsizetype at = QGuiApplication::screens().indexOf(window.screen());
    for (const char* property : {"qtContainerElements", "qtCanvasElements"}) {
        const val elements = val::module_property(property);
        if (elements.isUndefined() || elements.isNull() || at < 0 ||
            at >= elements["length"].as<int>())
            continue;
        val element = elements[static_cast<int>(at)];
        if (element["tagName"].as<std::string>() == "CANVAS")
            return element;
        const val inside = element.call<val>("querySelector", std::string("canvas"));
        if (!inside.isNull())
            return inside;
    }
    return document().call<val>("querySelector", std::string("canvas"));
}

// Seen by assistive technology, not by the eye: the canvas under it shows the window, and the
// pointer goes through to it.
void makeTransparent(val& element)
{
    val style = element["style"];
    style.set("position", std::string("absolute"));
    style.set("boxSizing", std::string("border-box"));
    style.set("margin", std::string("0"));
    style.set("padding", std::string("0"));
    style.set("border", std::string("0"));
    style.set("background", std::string("transparent"));
    style.set("color", std::string("transparent"));
    style.set("outline", std::string("none"));
    style.set("appearance", std::string("none"));
    style.set("overflow", std::string("hidden"));
    style.set("whiteSpace", std::string("nowrap"));
    style.set("pointerEvents", std::string("none"));
}

void setPlace(val& element, const QRect& rect)
{
    val style = element["style"];
    style.set("left", pixels(rect.x()));
    style.set("top", pixels(rect.y()));
    style.set("width", pixels(rect.width()));
    style.set("height", pixels(rect.height()));
}

void listen(val& element, const char* type)
{
    element.call<void>("addEventListener", std::string(type),
                       val::module_property("eapproxPageMirrorEvent"));
}

PageMirror* mirrorOf(const QObject* window)
{
    for (PageMirror* mirror : mirrors())
        if (mirror->parent() == window)
            return mirror;
    return nullptr;
}

// Qt's browser platform leaves no window active once a box over another has gone, where a
// desktop gives the activation, and the focus with it, back to the window below: the topmost
// mirrored window that is still shown takes it back.
void reactivate()
{
    if (const QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return;
    for (auto it = mirrors().rbegin(); it != mirrors().rend(); ++it)
        if (auto* window = qobject_cast<QWidget*>((*it)->parent()); window && window->isVisible()) {
            window->activateWindow();
            return;
        }
}

bool isMirroredWindow(const QObject* object)
{
    if (!object || !object->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(object);
    return widget->isWindow() &&
           (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog);
}
} // namespace

EMSCRIPTEN_BINDINGS(eapprox_page_mirror)
{
    emscripten::function("eapproxPageMirrorEvent", &PageMirror::pageEvent);
    emscripten::function("eapproxPageMirrorResized", &PageMirror::pageResized);
    emscripten::function("eapproxPageMirrorReactivate", &reactivate);
}

void PageMirror::accessibilityUpdate(QAccessibleEvent* event)
{
    QObject* object = event->object();
    const QAccessible::Event type = event->type();
    const bool window = isMirroredWindow(object);
    if (window && type == QAccessible::ObjectShow && !mirrorOf(object))
        new PageMirror(*static_cast<QWidget*>(object));
    // A mirror may go while the event is handed round (its window hidden).
    const std::vector<PageMirror*> all = mirrors();
    for (PageMirror* mirror : all)
        if (std::find(mirrors().begin(), mirrors().end(), mirror) != mirrors().end())
            mirror->accessibilityEvent(*event);
    if (window && type == QAccessible::ObjectHide)
        delete mirrorOf(object);
    if (window && (type == QAccessible::ObjectShow || type == QAccessible::ObjectHide))
        for (PageMirror* mirror : mirrors())
            mirror->updateModality();
}

void PageMirror::pageEvent(val event)
{
    const val dataset = event["currentTarget"]["dataset"];
    const int serial = std::stoi(dataset["eapproxMirror"].as<std::string>());
    const int index = std::stoi(dataset["eapproxItem"].as<std::string>());
    for (PageMirror* mirror : mirrors())
        if (mirror->serial_ == serial)
            mirror->elementEvent(index, event["type"].as<std::string>());
}

void PageMirror::pageResized(val)
{
    for (PageMirror* mirror : mirrors())
        mirror->place();
}

PageMirror::PageMirror(QWidget& window)
    : QObject(&window), model_(window), serial_(nextSerial++), canvas_(canvasOf(window)),
      root_(val::null()), live_(val::null())
{
    mirrors().push_back(this);
    if (serial_ == 0)
        val::global("window").call<void>("addEventListener", std::string("resize"),
                                         val::module_property("eapproxPageMirrorResized"));
    build();
    window.installEventFilter(this);
    if (QScreen* screen = window.screen())
        connect(screen, &QScreen::geometryChanged, this, &PageMirror::place);
}

PageMirror::~PageMirror()
{
    std::erase(mirrors(), this);
    root_.call<void>("remove");
    live_.call<void>("remove");
    // Its window hidden or gone: once the platform is done with it, the activation goes back
    // where it belongs. From a task of the browser's own: a call posted to Qt's event loop
    // while a box's loop unwinds is not run before the next input.
    if (!mirrors().empty())
        val::global("window").call<void>("setTimeout",
                                         val::module_property("eapproxPageMirrorReactivate"), 0);
}

bool PageMirror::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &model_.window() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        place();
    return QObject::eventFilter(watched, event);
}

void PageMirror::build()
{
    val doc = document();
    const QWidget& window = model_.window();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&model_.window());
    const QAccessible::Role role = iface ? iface->role() : QAccessible::Client;
    const bool dialog = role == QAccessible::AlertMessage || role == QAccessible::Dialog;
    const std::string prefix = "eapprox-" + std::to_string(serial_) + "-";

    root_ = doc.call<val>("createElement", std::string("div"));
    root_.set("id", prefix + "window");
    root_.call<void>("setAttribute", std::string("role"),
                     std::string(role == QAccessible::AlertMessage ? "alertdialog"
                                 : dialog                          ? "dialog"
                                                                   : "region"));
    if (dialog)
        root_.call<void>("setAttribute", std::string("aria-modal"), std::string("true"));
    setAttribute(root_, "aria-label", model_.windowName().trimmed());
    setAttribute(root_, "aria-description", model_.windowDescription());
    makeTransparent(root_);
    root_["style"].set("overflow", std::string("visible"));

    QStringList texts;
    const std::vector<MirrorItem>& items = model_.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MirrorItem& item = items[i];
        val element = val::null();
        switch (item.kind) {
        case Kind::Button:
            element = doc.call<val>("createElement", std::string("button"));
            element.set("type", std::string("button"));
            break;
        case Kind::OptionGroup:
            element = doc.call<val>("createElement", std::string("div"));
            element.call<void>("setAttribute", std::string("role"), std::string("radiogroup"));
            break;
        case Kind::Option:
            element = doc.call<val>("createElement", std::string("input"));
            element.set("type", std::string("radio"));
            // Options of one group share a name: the page's Tab enters a group at its selected
            // option and the arrow keys move among them, as in the window.
            element.set("name", prefix + std::to_string(item.group));
            break;
        case Kind::Text:
            // A label, as the panel is on the desktop: named by its number, described by the
            // caption beside it; the number is also its text, for reading the page as text.
            element = doc.call<val>("createElement", std::string("label"));
            texts << QString::fromStdString(prefix) + QString::number(i);
            break;
        }
        element.set("id", prefix + std::to_string(i));
        val dataset = element["dataset"];
        dataset.set("eapproxMirror", std::to_string(serial_));
        dataset.set("eapproxItem", std::to_string(i));
        dataset.set("eapproxControl", item.object->objectName().toStdString());
        makeTransparent(element);
        if (item.kind == Kind::Button) {
            listen(element, "click");
            listen(element, "focus");
        } else if (item.kind == Kind::Option) {
            listen(element, "change");
            listen(element, "focus");
        }
        val parent = item.group >= 0 ? elements_.at(static_cast<std::size_t>(item.group)) : root_;
        parent.call<void>("appendChild", element);
        elements_.push_back(element);
        apply(static_cast<int>(i), MirrorModel::AllChanged);
    }
    // A box is read with its text as it opens.
    if (dialog)
        setAttribute(root_, "aria-describedby", texts.join(u' '));

    // What a listener must hear is told here, outside the window's elements, which turn inert
    // under a box.
    live_ = doc.call<val>("createElement", std::string("div"));
    live_.set("id", prefix + "announcement");
    live_.call<void>("setAttribute", std::string("role"), std::string("status"));
    live_.call<void>("setAttribute", std::string("aria-live"), std::string("polite"));
    live_.call<void>("setAttribute", std::string("aria-atomic"), std::string("true"));
    makeTransparent(live_);
    live_["style"].set("clipPath", std::string("inset(50%)"));
    setPlace(live_, QRect(0, 0, 1, 1));

    val container = canvas_.isNull() ? val::null() : canvas_["parentElement"];
    if (container.isNull())
        container = doc["body"];
    container.call<void>("appendChild", root_);
    container.call<void>("appendChild", live_);
    place();
    updateModality();
    if (QWidget* focus = window.focusWidget(); focus && focus->hasFocus())
        followFocus(focus);
}

QRect PageMirror::placeOf(int index) const
{
    const MirrorItem& item = model_.items().at(static_cast<std::size_t>(index));
    const QPoint origin =
        item.group >= 0 ? model_.items().at(static_cast<std::size_t>(item.group)).rect.topLeft()
                        : model_.window().mapToGlobal(QPoint(0, 0));
    return item.rect.translated(-origin);
}

void PageMirror::apply(int index, int changes)
{
    const MirrorItem& item = model_.items().at(static_cast<std::size_t>(index));
    val& element = elements_.at(static_cast<std::size_t>(index));
    if (changes & MirrorModel::NameChanged) {
        if (item.kind == Kind::Button || item.kind == Kind::Text)
            element.set("textContent", text(item.name));
        if (item.kind != Kind::Button)
            setAttribute(element, "aria-label", item.name);
    }
    if (changes & MirrorModel::DescriptionChanged)
        setAttribute(element, "aria-description", item.description);
    if (changes & MirrorModel::EnabledChanged) {
        if (item.kind == Kind::Button || item.kind == Kind::Option)
            element.set("disabled", !item.enabled);
        else if (item.kind == Kind::OptionGroup)
            setAttribute(element, "aria-disabled",
                         item.enabled ? QString() : QStringLiteral("true"));
    }
    if ((changes & MirrorModel::CheckedChanged) && item.kind == Kind::Option)
        element.set("checked", item.checked);
    if (changes & MirrorModel::PlaceChanged)
        setPlace(element, placeOf(index));
}

void PageMirror::place()
{
    if (root_.isNull())
        return;
    const QWidget& window = model_.window();
    // Qt's screen is the canvas, placed where the canvas lies in the page.
    QPoint at = window.mapToGlobal(QPoint(0, 0));
    if (const QScreen* screen = window.screen())
        at -= screen->geometry().topLeft();
    const int left = canvas_.isNull() ? 0 : canvas_["offsetLeft"].as<int>();
    const int top = canvas_.isNull() ? 0 : canvas_["offsetTop"].as<int>();
    setPlace(root_, QRect(QPoint(left, top) + at, window.size()));
    setPlace(live_, QRect(left + at.x(), top + at.y(), 1, 1));
}

void PageMirror::refreshTexts()
{
    const std::vector<MirrorItem>& items = model_.items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].kind == Kind::Text)
            apply(static_cast<int>(i), model_.refresh(static_cast<int>(i)));
}

void PageMirror::accessibilityEvent(QAccessibleEvent& event)
{
    const QString announced = model_.announcedBy(event);
    if (!announced.isNull()) {
        refreshTexts();
        live_.set("textContent", text(announced));
        return;
    }
    switch (event.type()) {
    case QAccessible::Focus:
        refreshTexts();
        followFocus(event.object());
        break;
    case QAccessible::StateChanged:
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
        if (const int index = model_.indexOf(event.object()); index >= 0) {
            apply(index, model_.refresh(index));
            refreshTexts();
        }
        break;
    default:
        break;
    }
}

void PageMirror::followFocus(QObject* object)
{
    const val active = document()["activeElement"];
    const int index = model_.indexOf(object);
    if (index >= 0) {
        const Kind kind = model_.items().at(static_cast<std::size_t>(index)).kind;
        val& element = elements_.at(static_cast<std::size_t>(index));
        if ((kind == Kind::Button || kind == Kind::Option) && !element.strictlyEquals(active)) {
            val options = val::object();
            options.set("preventScroll", true);
            element.call<void>("focus", options);
        }
        return;
    }
    // The focus went to what has no element here (a control of another window, or none): the
    // keys go back to the canvas, where Qt reads them.
    if (!active.isNull() && root_.call<bool>("contains", active) && !canvas_.isNull())
        canvas_.call<void>("focus");
}

void PageMirror::elementEvent(int index, const std::string& type)
{
    if (index < 0 || index >= static_cast<int>(model_.items().size()))
        return;
    const MirrorItem& item = model_.items().at(static_cast<std::size_t>(index));
    QPointer<QAbstractButton> button = qobject_cast<QAbstractButton*>(item.object);
    if (!button)
        return;
    if (type == "focus") {
        // The control takes the focus once its window is active, if it is not yet.
        if (!button->window()->isActiveWindow())
            button->window()->activateWindow();
        if (!button->hasFocus())
            button->setFocus(Qt::TabFocusReason);
        return;
    }
    if (type != "click" && type != "change")
        return;
    // Acted on as a screen reader's action is on the desktop: queued to the window's own event
    // loop, as a click of the control, which may open a box that waits for its answer.
    const int group = item.group;
    QMetaObject::invokeMethod(
        this,
        [this, button, group] {
            if (!button)
                return;
            button->click();
            if (group < 0)
                return;
            // The page checked the option before the window had its say: the group shows
            // the window's choice again, whatever the page made of it.
            for (std::size_t i = 0; i < model_.items().size(); ++i) {
                const MirrorItem& option = model_.items()[i];
                if (option.group != group)
                    continue;
                model_.refresh(static_cast<int>(i));
                elements_[i].set("checked", option.checked);
            }
        },
        Qt::QueuedConnection);
}

void PageMirror::updateModality()
{
    // Under a box only the box can be used; the page leaves the window's elements out of reach
    // meanwhile, as the window's own controls are.
    const QWidget* modal = QApplication::activeModalWidget();
    const bool inert = modal && modal != &model_.window();
    if (inert == inert_)
        return;
    inert_ = inert;
    root_.set("inert", inert);
    // The window may have taken the focus back while its elements could not take it.
    if (!inert)
        if (QWidget* focus = QApplication::focusWidget();
            focus && focus->window() == &model_.window())
            followFocus(focus);
}
