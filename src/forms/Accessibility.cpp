// SPDX-License-Identifier: MIT
#include "forms/Accessibility.h"

#include "forms/AccessibilityBridge.h"
#include "forms/Boolean.h"
#include "forms/DevicePixels.h"
#include "forms/Form.h"
#include "forms/PictureBox.h"
#include "forms/Timer.h"
#include "forms/WindowlessControl.h"

#include <QAccessibleValueInterface>
#include <QGuiApplication>
#include <QAccessibleWidget>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
QString shownText(const PictureBox& panel) { return panel.text().trimmed(); }

// A panel shows one number; an empty one has no value at all rather than a zero.
QVariant shownNumber(const PictureBox& panel)
{
    bool ok = false;
    const double number = shownText(panel).toDouble(&ok);
    return ok ? QVariant(number) : QVariant();
}

// A panel is static text to a screen reader: Qt would otherwise offer it as an empty frame. The
// number is also its value, for a reader that asks for values.
class PanelAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PanelAccessible(PictureBox* panel) : QAccessibleWidget(panel, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
        case QAccessible::Value:
            return shownText(panel());
        case QAccessible::Description: {
            // One set on the widget wins; otherwise the label on the window says what it is.
            const QString own = QAccessibleWidget::text(t);
            return own.isEmpty() ? Accessibility::labelFor(panel()) : own;
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return shownNumber(panel()); }
    // Only the program prints into a panel.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return {}; }

private:
    const PictureBox& panel() const { return *static_cast<const PictureBox*>(object()); }
};

struct LabelledPanel {
    QString caption;
    const PictureBox* panel;
};

std::vector<LabelledPanel> labelledPanels(const Form& form)
{
    std::vector<LabelledPanel> all;
    for (const LabelPair& pair : form.description().labels) {
        const auto* label = dynamic_cast<const WindowlessControl*>(form.findControl(pair.label));
        const auto* panel = dynamic_cast<const PictureBox*>(form.findControl(pair.control));
        if (label && panel)
            all.push_back({label->caption(), panel});
    }
    return all;
}

// Screen readers speak an object of the Notification role when it is shown; Qt 6.4 has no
// announcement event of its own. The object stays on the form, invisible to the eye (no size,
// nothing painted), and is hidden and shown again around each change of its text.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(Form& form) : QWidget(&form), form_(form), panels_(labelledPanels(form))
    {
        setObjectName(QStringLiteral("announcement"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
        hide();
        for (Control* control : form.controls())
            if (auto* timer = dynamic_cast<const Timer*>(control))
                timers_.push_back(timer);
        running_ = running();
        shown_ = shownNow();
        all().push_back(this);
    }
    ~Announcer() override { std::erase(all(), this); }

    static Announcer& of(Form& form)
    {
        for (Announcer* announcer : all())
            if (&announcer->form_ == &form)
                return *announcer;
        return *new Announcer(form);
    }

    // Every tick of a run comes here: while a timer is on, nothing but the flag is read.
    void eventHandled()
    {
        if (running()) {
            running_ = true;
            return;
        }
        const QStringList shown = shownNow();
        const bool stopped = std::exchange(running_, false);
        if (stopped) {
            if (!isBlank(shown))
                announce(Accessibility::stoppedText(form_));
        } else if (isBlank(shown) && !isBlank(shown_)) {
            announce(Accessibility::clearedText(form_));
        }
        shown_ = shown;
    }

private:
    static std::vector<Announcer*>& all()
    {
        static std::vector<Announcer*> announcers;
        return announcers;
    }

    static bool isBlank(const QStringList& shown)
    {
        return std::all_of(shown.begin(), shown.end(),
                           [](const QString& s) { return s.isEmpty(); });
    }

    bool running() const
    {
        return std::any_of(timers_.begin(), timers_.end(),
                           [](const Timer* timer) { return isVBTrue(timer->Enabled()); });
    }

    QStringList shownNow() const
    {
        QStringList shown;
        for (const LabelledPanel& item : panels_)
            shown << shownText(*item.panel);
        return shown;
    }

    void announce(const QString& text)
    {
        hide();
        setAccessibleName(text);
        show();
    }

    Form& form_;
    std::vector<LabelledPanel> panels_;
    std::vector<const Timer*> timers_;
    bool running_ = false;
    QStringList shown_;
};

class AnnouncementAccessible : public QAccessibleWidget {
public:
    explicit AnnouncementAccessible(QWidget* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {
    }
};

// The forms layer's own interfaces; Qt's serve every other widget.
QAccessibleInterface* ownInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("PictureBox"))
        if (auto* panel = qobject_cast<PictureBox*>(object))
            return new PanelAccessible(panel);
    // Qt reads a bare QFrame as a frame, the role of a top-level window: a screen reader then
    // takes the options inside for controls of another, inactive window and stays silent.
    if (className == QLatin1String("FrameControl"))
        if (auto* frame = qobject_cast<QWidget*>(object))
            return new QAccessibleWidget(frame, QAccessible::Grouping);
    if (auto* announcer = qobject_cast<Announcer*>(object))
        return new AnnouncementAccessible(announcer);
    return nullptr;
}

// AT-SPI places objects in the X screen's device pixels, where a magnifier or a pointer review
// looks, but Qt's bridge passes on each interface's logical rectangle as it is. Every widget's
// interface, Qt's or ours, is therefore wrapped in one that tells where the widget is drawn;
// all else is the wrapped interface's own.
class DrawnPlace : public QAccessibleInterface {
public:
    explicit DrawnPlace(QAccessibleInterface* inner)
        : inner_(inner), innerId_(QAccessible::uniqueId(inner))
    {
    }
    // The wrapped interface went into Qt's cache when it was made; it goes with its wrapper.
    ~DrawnPlace() override
    {
        if (QAccessible::accessibleInterface(innerId_) == inner_)
            QAccessible::deleteAccessibleInterface(innerId_);
    }

    bool isValid() const override { return inner_->isValid(); }
    QObject* object() const override { return inner_->object(); }
    QWindow* window() const override { return inner_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return inner_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return inner_->focusChild(); }
    // The point is in device pixels too: the children are asked where they are drawn.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* candidate = child(i);
            if (candidate && candidate->isValid() && candidate->rect().contains(x, y))
                return candidate;
        }
        return nullptr;
    }
    QAccessibleInterface* parent() const override { return inner_->parent(); }
    QAccessibleInterface* child(int index) const override { return inner_->child(index); }
    int childCount() const override { return inner_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return inner_->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override { return inner_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { inner_->setText(t, text); }
    QRect rect() const override
    {
        const auto* widget = qobject_cast<const QWidget*>(inner_->object());
        return widget ? DevicePixels::onScreen(*widget) : inner_->rect();
    }
    QAccessible::Role role() const override { return inner_->role(); }
    QAccessible::State state() const override { return inner_->state(); }
    QColor foregroundColor() const override { return inner_->foregroundColor(); }
    QColor backgroundColor() const override { return inner_->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return inner_->interface_cast(type);
    }
    void virtual_hook(int id, void* data) override { inner_->virtual_hook(id, data); }

private:
    QAccessibleInterface* inner_;
    QAccessible::Id innerId_;
};

// Where the bridge is AT-SPI, whose coordinates are the X screen's. Elsewhere Qt's own bridge
// maps its logical rectangles to the screen itself. Asked at run time: the Linux build runs on
// X11, Wayland and offscreen alike.
bool placesInDevicePixels()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The object whose interface is being made to be wrapped.
QObject* wrapping = nullptr;

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (object == wrapping || !object || !object->isWidgetType() || !placesInDevicePixels())
        return ownInterface(className, object);
    // The interface that Qt (or the forms layer) makes for this widget, asked for once, at the
    // widget's most derived class.
    QObject* const outer = std::exchange(wrapping, object);
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(object);
    wrapping = outer;
    return inner ? new DrawnPlace(inner) : nullptr;
}
} // namespace

void Accessibility::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
    Form::setEventHandledHook(&Accessibility::eventHandled);
    AccessibilityBridge::install();
}

void Accessibility::eventHandled(Form& form) { Announcer::of(form).eventHandled(); }

QString Accessibility::labelFor(const QWidget& control)
{
    const auto* form = qobject_cast<const Form*>(control.window());
    if (!form)
        return {};
    const QByteArray name = control.objectName().toLatin1();
    for (const LabelPair& pair : form->description().labels) {
        if (name != pair.control)
            continue;
        const auto* label = dynamic_cast<const WindowlessControl*>(form->findControl(pair.label));
        return label ? label->caption() : QString();
    }
    return {};
}

QString Accessibility::stoppedText(const Form& form)
{
    QStringList parts;
    for (const LabelledPanel& item : labelledPanels(form)) {
        const QString shown = shownText(*item.panel);
        parts << (shown.isEmpty() ? item.caption : item.caption + u' ' + shown);
    }
    return parts.join(u'、');
}

QString Accessibility::clearedText(const Form& form)
{
    QStringList captions;
    for (const LabelledPanel& item : labelledPanels(form))
        captions << item.caption;
    return captions.join(u'、') + QStringLiteral(" を消去しました");
}

#include "Accessibility.moc"
