// SPDX-License-Identifier: MIT
#include "app/PlayChime.h"

#include "forms/Form.h"
#include "media/MMControl.h"

namespace {
// Each set takes its own reference to the control and drops it straight after.
void put(const Form& form, int dispId, const QString& value)
{
    const ControlRef<MMControl> control(form.control<MMControl>("MMControl1"));
    control->SetProperty(dispId, value);
}
} // namespace

void PlayChime(const Form& form, const QString& fileName)
{
    put(form, MMControl::DispIdCommand, QStringLiteral("Stop"));
    put(form, MMControl::DispIdCommand, QStringLiteral("Close"));
    put(form, MMControl::DispIdFileName, fileName);
    put(form, MMControl::DispIdCommand, QStringLiteral("Open"));
    put(form, MMControl::DispIdCommand, QStringLiteral("Sound"));
}
