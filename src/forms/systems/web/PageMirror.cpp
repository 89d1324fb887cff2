// SPDX-License-Identifier: MIT
// The browser's alone: the page's elements that mirror the windows (AccessibilityBridge).
#include "forms/systems/web/PageMirror.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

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

// Text that names an element (aria-labelledby) without being read or seen on its own.
val namingText(val& doc, const std::string& id, const QString& s)
{
    val span = doc.call<val>("createElement", std::string("span"));
    span.set("id", id);
    span.set("hidden", true);
    span.set("textContent", text(s));
    return span;
}

// The canvases Qt draws in, as the platform leaves them.
std::vector<val> qtCanvases()
{
    std::vector<val> found;
    for (const char* property : {"qtContainerElements", "qtCanvasElements"}) {
        const val elements = val::module_property(property);
        if (elements.isUndefined() || elements.isNull())
            continue;
        for (int i = 0; i < elements["length"].as<int>(); ++i) {
            val element = elements[i];
            if (element["tagName"].as<std::string>() != "CANVAS")
                element = element.call<val>("querySelector", std::string("canvas"));
            if (!element.isNull() && !element.isUndefined())
                found.push_back(element);
        }
    }
    return found;
}

// Qt's key for a key the page hands on to the window: a letter or digit, with or without Alt
// (a box's answers, Y and N, and their mnemonics), and Escape; 0 for any other, which the page
// handles itself (Tab, Space, Enter, the arrows among options) or leaves to the browser.
int qtKeyOf(const val& event)
{
    if (event["ctrlKey"].as<bool>() || event["metaKey"].as<bool>())
        return 0;
    const std::string code = event["code"].as<std::string>();
    if (event["key"].as<std::string>() == "Escape")
        return Qt::Key_Escape;
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
        return Qt::Key_A + (code[3] - 'A');
    if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9')
        return Qt::Key_0 + (code[5] - '0');
    return 0;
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
    // Queued behind the pass that the ending box loop asked for (see wakeEventLoop).
    val::global("window").call<void>("setTimeout", val::module_property("eapproxPageMirrorWake"), 0);
    if (const QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return;
    for (auto it = mirrors().rbegin(); it != mirrors().rend(); ++it)
        if (auto* window = qobject_cast<QWidget*>((*it)->parent()); window && window->isVisible()) {
            window->activateWindow();
            return;
        }
}

// A box's event loop, as it ends, leaves Qt's browser dispatcher a pass of its own, asked for
// from a task of the browser's, that only takes note of the loop's end: whatever the page hands
// on meanwhile (a click, a key: the user answers いいえ and presses Enter on 終　了 at once) waits
// behind that pass, which delivers nothing, and nothing asks for another. It would wait until the
// next input; woken here, after that pass, it is delivered.
void wakeEventLoop()
{
    if (QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher())
        dispatcher->wakeUp();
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
    emscripten::function("eapproxPageMirrorWake", &wakeEventLoop);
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
    const std::string type = event["type"].as<std::string>();
    for (PageMirror* mirror : mirrors())
        if (mirror->serial_ == serial) {
            if (type != "keydown")
                mirror->elementEvent(index, type);
            else if (mirror->keyPressed(index, event))
                event.call<void>("preventDefault");
            return;
        }
}

void PageMirror::quietCanvases()
{
    // Qt makes its canvas editable (for the clipboard's events) and focuses it: a screen reader
    // would meet an unnamed, editable stop of the Tab order that says nothing, and take it for a
    // text field. The keys reach the window through the mirror's elements instead.
    val active = document()["activeElement"];
    for (val canvas : qtCanvases()) {
        canvas.set("contentEditable", std::string("false"));
        canvas.set("tabIndex", -1);
        canvas.call<void>("setAttribute", std::string("aria-hidden"), std::string("true"));
        if (canvas.strictlyEquals(active))
            canvas.call<void>("blur");
    }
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
    // The page's focus goes straight back to the window below, to the control that has its
    // focus, before this window's elements go: else it falls to the page itself for a moment,
    // and a screen reader reads the page.
    if (root_.call<bool>("contains", document()["activeElement"]) && !mirrors().empty()) {
        PageMirror* below = mirrors().back();
        below->inert_ = false;
        below->root_.set("inert", false);
        if (QWidget* focus = below->model_.window().focusWidget())
            below->followFocus(focus);
    }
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
    // A box is a dialog, not an alert dialog: Chromium tells an alert dialog as an alert, which
    // a screen reader reads whole as it appears and again as the focus enters it; a dialog is
    // read once, by its name and text, with the focused button, as a box on the desktop.
    root_.call<void>("setAttribute", std::string("role"),
                     std::string(dialog ? "dialog" : "region"));
    // Not aria-modal: the window below is inert meanwhile, which is what the box's modality
    // is; Chromium, told of a modal box as well, takes the box out of its tree and puts it in
    // again, and a screen reader reads it at each of those.
    // Named by its title and its description, as a screen reader says a window on the desktop:
    // a description of its own is not spoken by every screen reader.
    QStringList naming;
    for (const auto& [suffix, s] : {std::pair{"name", model_.windowName().trimmed()},
                                    std::pair{"description", model_.windowDescription()}})
        if (!s.isEmpty()) {
            root_.call<void>("appendChild", namingText(doc, prefix + suffix, s));
            naming << QString::fromStdString(prefix + suffix);
        }
    setAttribute(root_, "aria-labelledby", naming.join(u' '));
    makeTransparent(root_);
    root_["style"].set("overflow", std::string("visible"));

    QStringList texts;
    val firstControl = val::null();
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
        case Kind::Text: {
            // A label, as the panel is on the desktop, named by the caption beside it and its
            // number (ｎ＝ 40613); the number is also its text, for reading the page as text.
            element = doc.call<val>("createElement", std::string("label"));
            const std::string id = prefix + std::to_string(i);
            texts << QString::fromStdString(id);
            val caption = namingText(doc, id + "-caption", item.description);
            root_.call<void>("appendChild", caption);
            captions_.resize(i + 1, val::null());
            captions_[i] = caption;
            element.call<void>("setAttribute", std::string("aria-labelledby"),
                               id + "-caption " + id);
            break;
        }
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
            listen(element, "keydown");
        } else if (item.kind == Kind::Option) {
            listen(element, "change");
            listen(element, "focus");
            listen(element, "keydown");
        }
        val parent = item.group >= 0 ? elements_.at(static_cast<std::size_t>(item.group)) : root_;
        // A box's text comes before its buttons, as it is read on the desktop.
        if (dialog && item.kind == Kind::Text && !firstControl.isNull())
            parent.call<void>("insertBefore", element, firstControl);
        else
            parent.call<void>("appendChild", element);
        if (item.kind != Kind::Text && firstControl.isNull())
            firstControl = element;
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
    // Boxes come and go in a place of their own, made once: Chromium, when the children of the
    // window's own parent change as a box opens (the window turning inert, the box added), takes
    // the box out of its tree and adds it again, and a screen reader reads it each time.
    if (dialog) {
        const std::string id = "eapprox-boxes";
        val boxes = doc.call<val>("getElementById", id);
        if (boxes.isNull()) {
            boxes = doc.call<val>("createElement", std::string("div"));
            boxes.set("id", id);
            container.call<void>("appendChild", boxes);
        }
        container = boxes;
    }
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
        if (item.kind == Kind::Option || item.kind == Kind::OptionGroup)
            setAttribute(element, "aria-label", item.name);
    }
    if (changes & MirrorModel::DescriptionChanged) {
        if (item.kind == Kind::Text)
            captions_.at(static_cast<std::size_t>(index)).set("textContent", text(item.description));
        else
            setAttribute(element, "aria-description", item.description);
    }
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
    // page's focus leaves this window's elements too.
    if (!active.isNull() && root_.call<bool>("contains", active))
        active.call<void>("blur");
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
        if (button->hasFocus())
            return;
        // Moved by the keyboard (Tab, or a screen reader's own keys), the focus is shown as
        // the window shows a focus moved by its keys.
        button->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        button->setFocus(Qt::TabFocusReason);
        button->update();
        // An option reached by the page's focus while another is selected was reached by an
        // arrow key (Tab enters a group at its selected option), or by a screen reader that
        // reads the options with its own arrow keys: it is selected, as the arrows select in
        // the window.
        if (item.group >= 0 && !button->isChecked())
            elementEvent(index, "change");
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
            // An option's change and its focus may both ask for the same selection.
            if (group < 0 || !button->isChecked())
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

bool PageMirror::keyPressed(int index, const val& event)
{
    int key = qtKeyOf(event);
    // Tab goes round a box's buttons, as in the box on the desktop, and never out of it into
    // the browser's toolbar; in the window the page's own Tab order is the window's.
    const bool tab = event["key"].as<std::string>() == "Tab" && !event["altKey"].as<bool>() &&
                     !event["ctrlKey"].as<bool>() && !event["metaKey"].as<bool>();
    if (tab && model_.window().isModal())
        key = event["shiftKey"].as<bool>() ? Qt::Key_Backtab : Qt::Key_Tab;
    if (key == 0 || index < 0 || index >= static_cast<int>(model_.items().size()))
        return false;
    QWindow* window = model_.window().windowHandle();
    if (!window)
        return false;
    // As the platform hands on a key of the canvas: to the window, through the shortcuts (Alt+Y)
    // and then to its focused control (Y, Escape).
    Qt::KeyboardModifiers modifiers;
    if (event["altKey"].as<bool>())
        modifiers |= Qt::AltModifier;
    if (event["shiftKey"].as<bool>())
        modifiers |= Qt::ShiftModifier;
    const std::string typed = event["key"].as<std::string>();
    const QString keyText = key == Qt::Key_Escape                        ? QStringLiteral("\x1b")
                            : key == Qt::Key_Tab || key == Qt::Key_Backtab ? QStringLiteral("\t")
                            : (modifiers & Qt::AltModifier)                ? QString()
                                                            : QString::fromStdString(typed);
    if (tab) {
        // At once: the page's focus has moved to the next button before the next key comes (a
        // Space after the Tab presses that button, not the one the Tab left).
        using Sync = QWindowSystemInterface::SynchronousDelivery;
        QWindowSystemInterface::handleKeyEvent<Sync>(window, QEvent::KeyPress, key, modifiers,
                                                     keyText);
        QWindowSystemInterface::handleKeyEvent<Sync>(window, QEvent::KeyRelease, key, modifiers,
                                                     keyText);
        return true;
    }
    QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyPress, key, modifiers, keyText);
    QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, keyText);
    return true;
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
