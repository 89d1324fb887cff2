// SPDX-License-Identifier: MIT
// A real X display for the browser tests whose faults headless rendering hides (a zoom of the
// browser after start): an Xvfb of their own, which picks a free display number itself, and
// real keys pressed on it by xdotool. The server is stopped by its pid.
import { spawn, spawnSync } from 'node:child_process';
import { fail } from './harness.mjs';

export function haveTools(...tools) {
  return tools.every((tool) => spawnSync('sh', ['-c', `command -v ${tool}`]).status === 0);
}

// Runs body(display) with DISPLAY naming a fresh Xvfb of the given screen; stops it whatever
// happens.
export async function withDisplay(body, screen = '1280x1024x24') {
  const server = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', screen, '-nolisten', 'tcp'],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
  const number = await new Promise((resolve) => {
    let text = '';
    const timer = setTimeout(() => resolve(''), 30000);
    server.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) {
        clearTimeout(timer);
        resolve(text.trim());
      }
    });
    server.once('exit', () => { clearTimeout(timer); resolve(''); });
  });
  const stop = () => { try { process.kill(server.pid, 'SIGKILL'); } catch { /* gone */ } };
  if (!number) {
    stop();
    fail('Xvfb did not start');
  }
  const before = process.env.DISPLAY;
  process.env.DISPLAY = `:${number}`;
  try {
    return await body(process.env.DISPLAY);
  } finally {
    if (before === undefined)
      delete process.env.DISPLAY;
    else
      process.env.DISPLAY = before;
    stop();
  }
}

// Keys pressed on the display as a user presses them (xdotool's names: ctrl+plus, ctrl+minus).
export function keys(...names) {
  const result = spawnSync('xdotool', ['key', '--delay', '100', ...names], { encoding: 'utf8' });
  if (result.status !== 0)
    fail(`xdotool key ${names.join(' ')}: ${result.stderr}`);
}
