// SPDX-License-Identifier: MIT
#include "media/MMControl.h"

#include "core/RuntimeError.h"
#include "forms/Form.h"
#include "media/SoundDevice.h"

#include <QDebug>

// The device is a child of this widget, so Qt deletes it and the destructor has nothing to do.
MMControl::MMControl(const ControlDescription& description, QWidget* parent)
    : QWidget(parent), Control(description), device_(new SoundDevice(this))
{
    setFocusPolicy(Qt::NoFocus);
}

MMControl::~MMControl() = default;

void MMControl::registerKind()
{
    Form::registerControlKind(ControlKind::MultimediaControl,
                              [](const ControlDescription& row, QWidget* parent) -> Control* {
                                  return new MMControl(row, parent);
                              });
}

// The signal comes last: an unknown id throws before it, while an unknown command word only warns
// in runCommand() and is still announced.
void MMControl::SetProperty(int dispId, const QString& value)
{
    switch (dispId) {
    case DispIdCommand:
        check("Command");
        runCommand(value);
        break;
    case DispIdFileName:
        check("FileName");
        // Only remembered here: the device gets the name at the next "Open", so FileName must be
        // set before that command, and a chime already open is unaffected.
        fileName_ = value;
        break;
    default:
        throw RuntimeError(RuntimeErrors::ControlFailure,
                           "MMControl1: no property with dispatch id " + std::to_string(dispId));
    }
    emit propertySet(dispId, value, references());
}

void MMControl::runCommand(const QString& command)
{
    // Words match exactly, case included: "open" ends in the warning below.
    if (command == QLatin1String("Stop"))
        device_->stop();
    else if (command == QLatin1String("Close"))
        device_->close();
    else if (command == QLatin1String("Open"))
        device_->open(fileName_);
    else if (command == QLatin1String("Sound"))
        device_->sound();
    else
        qWarning().noquote()
            << QStringLiteral("eapprox: multimedia command \"%1\" is not known").arg(command);
}
