// SPDX-License-Identifier: MIT
#pragma once

#include "forms/FormDescription.h"

#include <QString>

#include <cstdint>

using Status = std::int32_t;

// What every control of a window shares: its stored description and the check that turns a
// refused operation into a run-time error.
class Control {
public:
    explicit Control(const ControlDescription& description) : description_(description) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const ControlDescription& description() const { return description_; }
    QString name() const { return QString::fromLatin1(description_.name); }

    // Handlers take a fresh reference for each operation; the count shows that none is kept.
    void addRef() { ++refs_; }
    void release() { --refs_; }
    int references() const { return refs_; }

    // Where each operation about to run on a control asks for its status, for a host that
    // makes one fail to see the run-time error it raises. Null (the program's own case) lets
    // every operation run without asking anything.
    using StatusHook = Status (*)(const QString& controlName, const char* member);
    static void setStatusHook(StatusHook hook);

protected:
    // Every operation asks for its status first; a negative one raises the run-time error
    // and the operation is not carried out.
    void check(const char* member) const;

private:
    const ControlDescription& description_;
    int refs_ = 0;
};

// A counted reference to a control, held for one operation.
template <typename T>
class ControlRef {
public:
    explicit ControlRef(T& control) : control_(&control) { control_->addRef(); }
    ~ControlRef() { control_->release(); }
    ControlRef(const ControlRef&) = delete;
    ControlRef& operator=(const ControlRef&) = delete;
    T* operator->() const { return control_; }
    T& operator*() const { return *control_; }

private:
    T* control_;
};
