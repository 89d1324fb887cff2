// SPDX-License-Identifier: MIT
#pragma once

#include "forms/Control.h"

#include <QWidget>

class SoundDevice;

// The multimedia control: it is driven only by property sets addressed by dispatch id, each
// with a string, and carries out the command words on its sound device.
class MMControl : public QWidget, public Control {
    Q_OBJECT
public:
    static constexpr int DispIdFileName = 22;
    static constexpr int DispIdCommand = 23;

    MMControl(const ControlDescription& description, QWidget* parent);
    ~MMControl() override;

    // An automation property put. An id that the control does not have is refused with a
    // run-time error; a command word it does not know is ignored with a warning.
    void SetProperty(int dispId, const QString& value);

    SoundDevice& device() { return *device_; }
    QString fileName() const { return fileName_; }

    // Lets the window's builder create this control for its kind of row.
    static void registerKind();

signals:
    // After every property set that was carried out, with the number of references held on the
    // control meanwhile.
    void propertySet(int dispId, const QString& value, int references);

private:
    void runCommand(const QString& command);

    QString fileName_;
    SoundDevice* device_;
};
