// SPDX-License-Identifier: MIT
#include "forms/Accessibility.h"

#include "forms/Form.h"
#include "forms/PictureBox.h"
#include "forms/WindowlessControl.h"

#include <QAccessibleValueChangeEvent>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QTimer>

#include <memory>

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
// number is also its value, so that a reader that follows values hears it change.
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

QAccessibleInterface* panelFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("PictureBox"))
        if (auto* panel = qobject_cast<PictureBox*>(object))
            return new PanelAccessible(panel);
    return nullptr;
}
} // namespace

void Accessibility::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(panelFactory);
}

void Accessibility::followContent(PictureBox& panel)
{
    // The first change after a quiet spell is announced at once; changes within the interval
    // after an announcement wait for its end, and only the latest of them is announced.
    auto* quiet = new QTimer(&panel);
    quiet->setSingleShot(true);
    quiet->setTimerType(Qt::PreciseTimer);
    quiet->setInterval(AnnounceIntervalMs);
    auto waiting = std::make_shared<bool>(false);
    auto announced = std::make_shared<QString>();

    auto announce = [&panel, quiet, waiting, announced] {
        *waiting = false;
        const QString shown = shownText(panel);
        if (shown == *announced)
            return;
        *announced = shown;
        QAccessibleEvent nameChanged(&panel, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChanged);
        QAccessibleValueChangeEvent valueChanged(&panel, shownNumber(panel));
        QAccessible::updateAccessibility(&valueChanged);
        quiet->start();
    };
    QObject::connect(&panel, &PictureBox::contentShown, quiet, [quiet, waiting, announce] {
        // Nobody listens: cost nothing while the count runs.
        if (!QAccessible::isActive())
            return;
        if (quiet->isActive())
            *waiting = true;
        else
            announce();
    });
    QObject::connect(quiet, &QTimer::timeout, quiet, [waiting, announce] {
        if (*waiting)
            announce();
    });
}

QString Accessibility::labelFor(const PictureBox& panel)
{
    const auto* form = qobject_cast<const Form*>(panel.window());
    if (!form || static_cast<const QWidget*>(form) == &panel)
        return {};
    const QRect box(panel.mapTo(form, QPoint(0, 0)), panel.size());
    const WindowlessControl* nearest = nullptr;
    for (const WindowlessControl* item : form->windowlessControls()) {
        const ControlDescription& d = item->description();
        if (d.kind != ControlKind::Label || !d.visible)
            continue;
        // Labels and panels overlap by a pixel where twips round: compare their centres.
        const QPoint centre = item->geometry().center();
        if (centre.x() >= box.left() || centre.y() < box.top() || centre.y() > box.bottom())
            continue;
        if (!nearest || centre.x() > nearest->geometry().center().x())
            nearest = item;
    }
    return nearest ? nearest->caption() : QString();
}
