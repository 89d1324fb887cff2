# SPDX-License-Identifier: MIT
# The media layer in the browser: the sound output is linked in, a static plugin that the
# programs import (StaticOutputPlugin.cpp finds it).
target_link_libraries(${target} PUBLIC eapprox-sound)
