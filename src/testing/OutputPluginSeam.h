// SPDX-License-Identifier: MIT
#pragma once

class SoundOutputFactory;

// For tests only: an output of their own (one linked in, or one that watches its calls) in place
// of the plugin. Null goes back to the plugin.
namespace OutputPluginSeam {
void replaceFactory(SoundOutputFactory* factory);
}
