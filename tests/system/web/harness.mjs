// SPDX-License-Identifier: MIT
// What every browser test shares: the page served from the loopback by a server of its own,
// Debian's Chromium started headless with a fresh profile, both stopped by their pids at the
// end; the window's layout read from its table; a screenshot's pixels.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);
export const tree = path.resolve(here, '../../..');
const require = createRequire(path.join(process.env.EAPPROX_WEB_NODE_MODULES, 'x.js'));
const puppeteer = require('puppeteer-core');

export function fail(message) {
  console.error(`FAIL: ${message}`);
  process.exitCode = 1;
  throw new Error(message);
}

export function check(condition, message) {
  if (!condition)
    fail(message);
  console.log(`ok: ${message}`);
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function waitFor(what, predicate, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await predicate();
    if (value)
      return value;
    if (Date.now() > end)
      fail(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

function startServer(folder) {
  const server = spawn('/usr/bin/python3', [path.join(tree, 'scripts/web/serve.py'), folder],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = new Promise((resolve, reject) => {
    server.stdout.once('data', (data) => resolve(data.toString().trim()));
    server.once('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
  return { server, url };
}

function kill(pid) {
  try {
    process.kill(pid, 'SIGKILL');
  } catch {
    // already gone
  }
}

// The window's controls where the build's table places them, in CSS pixels of the window (a
// control in a frame already placed in the window), read from the file the build writes for
// every test; the controls that have no place (lines, the timer) are left out.
export function layout() {
  const file = process.env.EAPPROX_WINDOW_TABLE;
  if (!file) fail('EAPPROX_WINDOW_TABLE does not name the window\'s table (ctest sets it)');
  const table = JSON.parse(fs.readFileSync(file, 'utf8'));
  const controls = {};
  for (const c of table.controls) {
    if (!c.rect) continue;
    const [x, y, w, h] = c.rect;
    controls[c.name] = { kind: c.kind, parent: c.container, caption: c.caption, x, y, w, h };
  }
  return { controls, title: table.window.title };
}

export const centre = (c) => ({ x: c.x + c.w / 2, y: c.y + c.h / 2 });

// Starts the server and the browser, loads the page and runs body({ page, browser, url,
// messages }); stops both whatever happens. messages collects the console and page errors.
export async function withPage(folder, body, options = {}) {
  const { server, url: serverUrl } = startServer(folder);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'eapprox-chromium-'));
  const args = ['--enable-unsafe-swiftshader', '--disable-gpu', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                ...(options.args || [])];
  // Chromium's sandbox refuses to run as root; as any other user it stays on.
  if (process.getuid() === 0)
    args.push('--no-sandbox');
  let browser;
  try {
    const url = await serverUrl;
    browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium',
                                       headless: options.headless ?? true,
                                       userDataDir: profile, args, pipe: true,
                                       ...(options.viewport === null ? { defaultViewport: null } : {}) });
    const page = await browser.newPage();
    // A viewport of null leaves the page the browser window's own, as a user has it.
    if (options.viewport !== null)
      await page.setViewport(options.viewport || { width: 800, height: 500, deviceScaleFactor: 1 });
    const messages = [];
    page.on('console', (m) => messages.push({ type: m.type(), text: m.text() }));
    page.on('pageerror', (e) => messages.push({ type: 'pageerror', text: e.message }));
    if (options.beforeLoad)
      await page.evaluateOnNewDocument(options.beforeLoad);
    const started = Date.now();
    await page.goto(url);
    await waitFor('the program to run', () => page.evaluate(
      () => document.getElementById('status').hidden), 60000);
    await body({ page, browser, url, messages, loadMs: Date.now() - started });
  } finally {
    const pid = browser && browser.process() ? browser.process().pid : null;
    if (browser)
      await Promise.race([browser.close().catch(() => {}), sleep(5000)]);
    if (pid)
      kill(pid);
    kill(server.pid);
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// The window's place in the page, in CSS pixels.
export async function windowRect(page) {
  return page.evaluate(() => {
    const r = document.getElementById('window').getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  });
}

// A PNG's pixels, decoded by the browser itself, as { width, height, scale, at(x, y) -> [r, g, b] }
// in CSS pixels of scale device pixels each.
export async function decode(browser, png, scale = 1) {
  const decoder = await browser.newPage();
  try {
    const image = await decoder.evaluate(async (data) => {
      const img = new Image();
      img.src = `data:image/png;base64,${data}`;
      await img.decode();
      const canvas = document.createElement('canvas');
      canvas.width = img.width;
      canvas.height = img.height;
      const context = canvas.getContext('2d');
      context.drawImage(img, 0, 0);
      return { width: img.width, height: img.height,
               data: Array.from(context.getImageData(0, 0, img.width, img.height).data) };
    }, png.toString('base64'));
    return {
      width: image.width, height: image.height, scale, png,
      at(x, y) {
        const i = (Math.floor(y * scale) * image.width + Math.floor(x * scale)) * 4;
        return [image.data[i], image.data[i + 1], image.data[i + 2]];
      },
    };
  } finally {
    await decoder.close();
  }
}

// A screenshot of the window, in the window's CSS pixels.
export async function shot(page, browser) {
  const rect = await windowRect(page);
  const png = await page.screenshot({ clip: { x: rect.x, y: rect.y, width: rect.w, height: rect.h } });
  const scale = await page.evaluate(() => window.devicePixelRatio);
  return decode(browser, Buffer.from(png), scale);
}

export const luminance = ([r, g, b]) => 0.299 * r + 0.587 * g + 0.114 * b;

// The device pixels of a rectangle (window CSS pixels, shrunk by inset) that pass a test.
export function pixels(image, rect, inset = 0) {
  const out = [];
  const step = 1 / image.scale;
  for (let y = rect.y + inset; y < rect.y + rect.h - inset; y += step)
    for (let x = rect.x + inset; x < rect.x + rect.w - inset; x += step)
      out.push({ x, y, rgb: image.at(x, y) });
  return out;
}

// The window once it is painted: both panels white inside.
export async function painted(page, browser) {
  const { controls } = layout();
  return waitFor('the window to be painted', async () => {
    const image = await shot(page, browser);
    const white = ['Picture1', 'Picture2'].every((name) =>
      pixels(image, controls[name], 4).every((p) => luminance(p.rgb) > 245));
    return white ? image : null;
  });
}

// A click at a point of the window, by the DevTools protocol's real input events.
export async function click(page, point) {
  const rect = await windowRect(page);
  await page.mouse.click(rect.x + point.x, rect.y + point.y);
}

// The driven program's count, value bits and value text (src/testing/systems/web).
export async function reading(page) {
  const text = await page.evaluate(() => window.qtLoader.module().eapproxReading());
  const [count, bits, shown] = text.split(' ');
  return { count: Number(count), bits, shown };
}
