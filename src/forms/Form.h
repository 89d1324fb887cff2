// SPDX-License-Identifier: MIT
#pragma once

#include "forms/Control.h"
#include "forms/FormDescription.h"

#include <QElapsedTimer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class WindowlessControl;

// A top-level window built from its stored description: every control is created from its row,
// in stacking order, and the controls without a window are painted by the form itself.
class Form : public QWidget {
    Q_OBJECT
public:
    // Makes a control of a kind that the forms layer does not know itself.
    using ControlFactory = std::function<Control*(const ControlDescription&, QWidget* parent)>;
    static void registerControlKind(ControlKind kind, ControlFactory factory);
    // Called after each event handed to a handler, only while assistive technology listens:
    // how a screen reader hears what the event changed (set by Accessibility::install).
    static void setEventHandledHook(void (*hook)(Form& form));

    explicit Form(const FormDescription& description, QWidget* parent = nullptr);
    ~Form() override;

    // What the window was built from; assistive technology reads which label names which panel.
    const FormDescription& description() const { return description_; }

    Control* findControl(const char* name) const;
    // A name that the table does not hold, or a control of another kind, is a mistake in the
    // program: it throws while the window is built, in every build, not at the first event.
    template <typename T>
    T& control(const char* name) const
    {
        auto* typed = dynamic_cast<T*>(findControl(name));
        if (!typed)
            throwNoControl("Form::control", name);
        return *typed;
    }
    std::vector<Control*> controls() const;
    std::vector<const WindowlessControl*> windowlessControls() const;

    // Raises Load, shows the window and runs the event loop until the program ends; returns
    // the status the process ends with.
    int run();
    // Raises Load through the platform's dispatch; run() shows the window afterwards.
    void raiseLoad();
    // Gives the focus to the first control in tab order that can take it.
    void focusFirstTabStop();

protected:
    // Connects the events that have handlers; called once the controls exist.
    void bind(const char* controlName, const char* handlerName, std::function<void()> handler);
    void bindLoad(const char* handlerName, std::function<void()> handler);

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    [[noreturn]] static void throwNoControl(const char* where, const char* name);
    void build();
    void create(const ControlDescription& row);
    void applyTabOrder();
    void fitToScreen();
    bool isStretched() const;
    void holdFixedGeometry();
    void restoreFixedGeometry();

    const FormDescription& description_;
    std::map<std::string, Control*> byName_;
    std::vector<Control*> ordered_;
    std::vector<QWidget*> tabStops_; // in rising tab index
    std::vector<std::unique_ptr<WindowlessControl>> windowless_;
    std::vector<std::unique_ptr<Control>> nonWidgets_;
    std::function<void()> load_;
    const char* loadName_ = nullptr;
    QRect home_; // the stored place of the client area, fitted to its screen
    QElapsedTimer lastRestore_;
    QTimer restoreTimer_;
};
