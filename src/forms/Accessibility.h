// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class Form;
class QWidget;

// What assistive technology (a screen reader, through AT-SPI on Linux) learns of the forms
// layer's own controls. Buttons and options are served by Qt's own interfaces; a frame is a
// grouping; a panel is read as text: named by the number it shows and described by the label
// beside it.
//
// The panels are not announced while they change, a thousand times a second; a screen reader
// hears them at the moments a listener needs them: once when a run stops (the form's timers
// switched off after being on) and once when they are cleared while the form stands still.
namespace Accessibility {
// Makes the panels known to Qt's accessibility; once per process, before any window is built.
void install();
// Called by the form after each event it has handed to a handler, only while assistive
// technology listens; tells what the event changed that a listener must hear.
void eventHandled(Form& form);
// The caption of the label that names the control on its window, as its description pairs
// them. Empty when there is none.
QString labelFor(const QWidget& control);
// What a stop says: each label with the number its panel shows, in reading order.
QString stoppedText(const Form& form);
// What clearing the panels says.
QString clearedText(const Form& form);
} // namespace Accessibility
