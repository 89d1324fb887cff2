# SPDX-License-Identifier: MIT
target_link_options(${target} INTERFACE -lembind)
