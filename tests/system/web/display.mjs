// SPDX-License-Identifier: MIT
// Keys pressed on the browser's X display as a user presses them, by xdotool (its names:
// ctrl+plus, ctrl+minus), for what only the browser itself does with them (its zoom).
import { spawnSync } from 'node:child_process';
import { fail } from './harness.mjs';

export function haveTools(...tools) {
  return tools.every((tool) => spawnSync('sh', ['-c', `command -v ${tool}`]).status === 0);
}

// The keys go to the browser's window, which is given the keyboard's focus first (with no
// window manager on the display, a window that has never been clicked may not have it).
export function keys(display, ...names) {
  const env = { ...process.env, DISPLAY: display };
  const windows = spawnSync('xdotool', ['search', '--onlyvisible', '--name', '.'], { encoding: 'utf8', env });
  const last = windows.stdout.trim().split('\n').filter(Boolean).pop();
  if (last)
    spawnSync('xdotool', ['windowfocus', '--sync', last], { env });
  const result = spawnSync('xdotool', ['key', '--delay', '250', ...names], { encoding: 'utf8', env });
  if (result.status !== 0)
    fail(`xdotool key ${names.join(' ')}: ${result.stderr}`);
}
