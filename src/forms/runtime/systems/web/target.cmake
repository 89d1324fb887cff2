# SPDX-License-Identifier: MIT
# In the browser: the page is reached through embind.
target_link_options(${target} INTERFACE -lembind)
