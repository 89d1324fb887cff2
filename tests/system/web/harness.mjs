// SPDX-License-Identifier: MIT
// What every browser test shares: the page served from the loopback by a server of its own, one
// of three engines started with a fresh profile, everything started stopped by its pid at the
// end; the window's layout read from its table; a screenshot's pixels.
//
// Checks mean what they mean in every harness (tests/system/harness.py, harness.sh):
//   check(condition, what)  prints "ok   what" or "FAIL what", records a failure, goes on;
//                           returns the condition, so a step the rest stands on can stop;
//   fail(what)              prints "FAIL what", records it and ends the script now;
//   skip(what, why)         a check this engine cannot make: "skip what: why".
// A script's status is 1 after any failure, with what the browser said, the page's errors and
// the last screenshot's path. A tool that is not installed ends it at once: it fails where
// CI=true, and elsewhere is skipped with status 77 (ctest's SKIP_RETURN_CODE).
//
// The engine is EAPPROX_WEB_ENGINE (chromium, the default; firefox; webkit), as ctest sets it:
//   chromium  Debian's Chromium through puppeteer-core's DevTools protocol, headless unless a
//             test asks for a real display;
//   firefox   Firefox ESR through the same puppeteer-core's WebDriver BiDi, under Xvfb (headless
//             it finds no GL driver, and the window is drawn with WebGL);
//   webkit    WebKitGTK's MiniBrowser through Debian's WebKitWebDriver under Xvfb, driven by the
//             small WebDriver client below, which offers the few page calls the tests make.
// Each test writes its calls once, as puppeteer's; where an engine cannot do one (a device-pixel
// ratio in WebKit, Chromium's own protocol) the test asks `can(...)` and skips that check only.
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const here = path.dirname(new URL(import.meta.url).pathname);
export const tree = path.resolve(here, '../../..');
export const SKIP = 77;
export const engine = process.env.EAPPROX_WEB_ENGINE || 'chromium';
const ENGINES = {
  chromium: { binary: '/usr/bin/chromium', name: 'Chromium' },
  firefox: { binary: '/usr/bin/firefox-esr', name: 'Firefox ESR' },
  webkit: { binary: '/usr/bin/WebKitWebDriver', name: 'WebKitGTK',
            browser: '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser' },
};
export const engineName = ENGINES[engine]?.name ?? engine;

// -- checks -------------------------------------------------------------------------------------

const failures = [];
class Stop extends Error {}

// What the page of the latest session said and showed, for a failure.
const seen = { messages: [], shot: null, shotPath: null, browserLogFile: null, browserEnd: null };

// The last lines of the browser's own output, kept by loggedChromium.
function browserTail() {
  if (seen.browserLogFile && fs.existsSync(seen.browserLogFile))
    seen.browserTail = fs.readFileSync(seen.browserLogFile, 'utf8').split('\n').filter(Boolean).slice(-30);
  return seen.browserTail ?? [];
}

function diagnose() {
  if (seen.diagnosed)
    return;
  seen.diagnosed = true;
  const messages = seen.messages;
  console.log(`  ${engineName}: the console and the page's errors (${messages.length}):`);
  for (const m of messages.slice(-40))
    console.log(`    ${m.type}: ${m.text}`);
  if (seen.browserEnd)
    console.log(`  ${engineName} itself ended: ${seen.browserEnd}`);
  const log = browserTail();
  if (log.length) {
    console.log(`  ${engineName}'s own output, its last ${log.length} lines:`);
    for (const line of log)
      console.log(`    ${line}`);
  }
  if (seen.shot) {
    const dir = process.env.EAPPROX_WEB_SHOTS || os.tmpdir();
    const name = `${path.basename(process.argv[1], '.mjs')}-${engine}-last.png`;
    seen.shotPath = path.join(dir, name);
    fs.writeFileSync(seen.shotPath, seen.shot);
    console.log(`  the last screenshot: ${seen.shotPath}`);
  } else {
    console.log('  no screenshot was taken');
  }
}

export function check(condition, what) {
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  if (!condition)
    failures.push(what);
  return Boolean(condition);
}

export function fail(what) {
  check(false, what);
  throw new Stop(what);
}

export function skip(what, why) {
  console.log(`skip ${what}: ${why}`);
}

function missing(what) {
  if (process.env.CI === 'true')
    fail(`${what} is not installed`);
  console.log(`SKIP: ${what} is not installed`);
  process.exit(SKIP);
}

// Every child started here, stopped gently at the end, or at once if the script is cut short.
const children = new Set();

function finish(code) {
  for (const child of children)
    signal(child, 'SIGKILL');
  process.exit(code);
}

// A signal to a child, or to its whole group where it was started as one (WebKitWebDriver, with
// the MiniBrowser and WebKit's processes it starts).
function signal(child, name) {
  try { process.kill(child.group ? -child.pid : child.pid, name); } catch { /* gone */ }
}

process.on('uncaughtException', (error) => {
  if (!(error instanceof Stop)) {
    console.log(`FAIL ${error.stack || error}`);
    failures.push(String(error));
  }
  diagnose();
  console.log(`${failures.length} check(s) failed`);
  finish(1);
});
process.on('unhandledRejection', (error) => { throw error; });
for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP'])
  process.on(signal, () => { console.log(`FAIL ended by ${signal}`); finish(1); });
process.on('exit', () => {
  if (failures.length && !process.exitCode)
    process.exitCode = 1;
});
process.on('beforeExit', () => {
  if (failures.length) {
    diagnose();
    console.log(`${failures.length} check(s) failed`);
    finish(1);
  }
});

// What this engine can do, for a test to skip what it cannot.
//   scale     start at any device-pixel ratio (WebKitGTK starts at whole ones only, GTK's own
//             scale), given as the viewport's deviceScaleFactor
//   rescale   change the device-pixel ratio of a running page (a zoom), by setViewport
//   cdp       Chromium's DevTools protocol (its accessibility tree, installability, …)
//   media     emulated media features (forced-colors; Firefox's BiDi refuses it)
//   offline   page.setOfflineMode (Firefox's BiDi fails it)
//   touch     page.touchscreen taps (Firefox's BiDi fails them)
// Anything not named here is taken as not there.
export function can(what, value) {
  if (what === 'scale')
    return engine !== 'webkit' || Number.isInteger(value ?? 1);
  return {
    rescale: engine !== 'webkit',
    cdp: engine === 'chromium',
    media: engine === 'chromium',
    offline: engine === 'chromium',
    touch: engine === 'chromium',
  }[what] ?? false;
}

export const sleep = (ms) => pause(ms).then(() => current?.drain?.());
// A wait that asks nothing of the browser: the one to use while it is being stopped, where a
// question to it may never be answered.
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function waitFor(what, predicate, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await predicate();
    if (last)
      return last;
    if (Date.now() > end)
      fail(`timed out after ${(timeoutMs / 1000).toFixed(0)} s waiting for ${what}` +
           (last === undefined || last === null || last === false ? '' : ` (last: ${JSON.stringify(last)})`));
    await sleep(50);
  }
}

// -- processes ----------------------------------------------------------------------------------

// options.group: the child leads a process group of its own, and is stopped with all of it.
function start(command, args, options = {}) {
  const { group, ...spawnOptions } = options;
  const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'], ...spawnOptions, detached: !!group });
  child.group = !!group;
  child.name = path.basename(command);
  children.add(child);
  child.log = [];
  const keep = (data) => {
    child.log.push(...data.toString().split('\n').filter(Boolean));
    child.log.splice(0, Math.max(0, child.log.length - 30));
  };
  child.stdout?.on('data', keep);
  child.stderr?.on('data', keep);
  child.ended = new Promise((resolve) => child.once('exit', (code, signal) => {
    children.delete(child);
    resolve(code ?? signal);
  }));
  return child;
}

// SIGTERM, a while to end, then SIGKILL, each wait bounded; what did not stop is said. The
// child's pipes are closed last: a process it left behind (one of WebKit's) that still holds
// them would otherwise keep this script from ever ending.
async function stop(child, ms = 5000) {
  if (!child)
    return;
  if (children.has(child)) {
    signal(child, 'SIGTERM');
    const ended = (wait) => Promise.race([child.ended.then(() => true), pause(wait).then(() => false)]);
    if (!(await ended(ms))) {
      console.log(`note: ${child.name} (pid ${child.pid}) did not end within ${ms / 1000} s of SIGTERM; killed`);
      signal(child, 'SIGKILL');
      if (!(await ended(5000)))
        console.log(`note: ${child.name} (pid ${child.pid}) still there 5 s after SIGKILL; left behind`);
    }
  }
  // What the group's other processes do after their leader has gone.
  if (child.group)
    signal(child, 'SIGKILL');
  for (const stream of [child.stdin, child.stdout, child.stderr, ...(child.stdio || []).slice(3)])
    stream?.destroy();
}

const alive = (pid) => { try { process.kill(pid, 0); return true; } catch { return false; } };

// The same for a process that another started (puppeteer's browser), known by its pid only.
async function stopPid(pid, ms = 5000) {
  if (!alive(pid))
    return;
  try { process.kill(pid, 'SIGTERM'); } catch { /* gone */ }
  const end = Date.now() + ms;
  while (alive(pid) && Date.now() < end)
    await pause(50);
  if (alive(pid)) {
    console.log(`note: the browser (pid ${pid}) did not end within ${ms / 1000} s of SIGTERM; killed`);
    try { process.kill(pid, 'SIGKILL'); } catch { /* gone */ }
  }
}

// serve.py on the folder, with its options (what a server does wrong, for the loading's tests):
// { server, url: a promise of its address }, stopped at the end or by stopServer.
export function startServer(folder, options = []) {
  const server = start('/usr/bin/python3', [path.join(tree, 'scripts/web/serve.py'), ...options, folder]);
  const url = new Promise((resolve, reject) => {
    server.stdout.once('data', (data) => resolve(data.toString().trim()));
    server.ended.then((code) => reject(new Error(`the page's server ended with ${code}: ${server.log.join(' | ')}`)));
  });
  return { server, url };
}

// A server of startServer's (or the one withPage hands its body), stopped.
export async function stopServer(handle) {
  await stop(handle.server ?? handle);
}

// A private Xvfb; resolves to its display once it accepts clients.
async function startXvfb() {
  if (!fs.existsSync('/usr/bin/Xvfb'))
    missing('Xvfb');
  const xvfb = start('/usr/bin/Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'pipe', 'pipe', 'pipe'] });
  const display = await Promise.race([
    new Promise((resolve) => xvfb.stdio[3].once('data', (d) => resolve(`:${d.toString().trim()}`))),
    xvfb.ended.then((code) => { throw new Error(`Xvfb ended with ${code}: ${xvfb.log.join(' | ')}`); }),
    pause(15000).then(() => { throw new Error('Xvfb did not start within 15 s'); }),
  ]);
  return { xvfb, display };
}

// A private PulseAudio with a null sink, for the engines that play into a sound server (without
// one, Firefox's audio context stays suspended); resolves to the environment that names it.
async function startPulse(folder) {
  if (!fs.existsSync('/usr/bin/pulseaudio'))
    missing('pulseaudio');
  const runtime = path.join(folder, 'runtime');
  fs.mkdirSync(runtime, { mode: 0o700 });
  const script = path.join(folder, 'pulse.pa');
  fs.writeFileSync(script, ['load-module module-null-sink sink_name=null rate=44100',
                            'load-module module-native-protocol-unix', 'set-default-sink null', ''].join('\n'));
  const env = { ...process.env, XDG_RUNTIME_DIR: runtime };
  delete env.PULSE_SERVER;
  const pulse = start('/usr/bin/pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit',
                                              '--use-pid-file=no', '-F', script], { env });
  const socket = path.join(runtime, 'pulse', 'native');
  await waitFor('the sound server to listen', async () => {
    if (!children.has(pulse))
      fail(`the sound server ended: ${pulse.log.join(' | ')}`);
    return fs.existsSync(socket);
  }, 30000);
  return { pulse, env: { XDG_RUNTIME_DIR: runtime, PULSE_SERVER: `unix:${socket}` } };
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// -- the window's table -------------------------------------------------------------------------

// The window's controls where the build's table places them, in CSS pixels of the window (a
// control in a frame already placed in the window), read from the file the build writes for
// every test (EAPPROX_WINDOW_TABLE, as harness.py reads it); the controls that have no place
// (lines, the timer) are left out.
let table;
export function layout() {
  if (!table) {
    const file = process.env.EAPPROX_WINDOW_TABLE;
    if (!file || !fs.existsSync(file))
      fail(`no window table at ${JSON.stringify(file)} (the build writes it; ctest names it)`);
    const data = JSON.parse(fs.readFileSync(file, 'utf8'));
    const controls = {};
    for (const c of data.controls) {
      if (!c.rect) continue;
      const [x, y, w, h] = c.rect;
      controls[c.name] = { kind: c.kind, parent: c.container, caption: c.caption, x, y, w, h };
    }
    table = {
      controls, data, title: data.window.title, description: data.window.description,
      place: data.window.rect.slice(0, 2), clientSize: data.window.rect.slice(2),
      boxTitle: data.box_title, exitQuestion: data.exit_question, countAtEnd: data.count_at_end,
    };
  }
  return table;
}

export const centre = (c) => ({ x: c.x + c.w / 2, y: c.y + c.h / 2 });

// -- PNG ----------------------------------------------------------------------------------------

const CRC = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k)
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buffer) {
  let c = 0xffffffff;
  for (const byte of buffer)
    c = CRC[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// A PNG's pixels as RGBA rows (8 bits a channel, not interlaced: what browsers and Qt write).
export function readPng(png) {
  if (png.readUInt32BE(0) !== 0x89504e47)
    throw new Error('not a PNG');
  let at = 8;
  let width, height, depth, type, palette;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const kind = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
      [depth, type] = [body[8], body[9]];
      if (depth !== 8 || body[12] !== 0)
        throw new Error(`a PNG of ${depth} bits or interlaced is not read here`);
    } else if (kind === 'PLTE') {
      palette = body;
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[type];
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? rows[y * stride + i - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? rows[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + i] = v & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const s = rows.subarray(i * channels, (i + 1) * channels);
    const px = type === 0 ? [s[0], s[0], s[0], 255] : type === 4 ? [s[0], s[0], s[0], s[1]]
      : type === 2 ? [s[0], s[1], s[2], 255] : type === 6 ? [...s]
      : [palette[s[0] * 3], palette[s[0] * 3 + 1], palette[s[0] * 3 + 2], 255];
    rgba.set(px, i * 4);
  }
  return { width, height, rgba };
}

export function writePng({ width, height, rgba }) {
  const chunk = (kind, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(kind, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])));
    return Buffer.concat([head, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y)
    rgba.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// A rectangle of device pixels out of a PNG, as a PNG.
function cropPng(png, x, y, w, h) {
  const image = readPng(png);
  [x, y] = [Math.max(0, Math.round(x)), Math.max(0, Math.round(y))];
  [w, h] = [Math.min(Math.round(w), image.width - x), Math.min(Math.round(h), image.height - y)];
  const rgba = Buffer.alloc(w * h * 4);
  for (let row = 0; row < h; ++row)
    image.rgba.copy(rgba, row * w * 4, ((y + row) * image.width + x) * 4, ((y + row) * image.width + x + w) * 4);
  return writePng({ width: w, height: h, rgba });
}

// A PNG's pixels as { width, height, scale, at(x, y) -> [r, g, b] } in CSS pixels of scale
// device pixels each. (The browser is not needed: it stays in the signature for the tests.)
export async function decode(browser, png, scale = 1) {
  const image = readPng(png);
  return {
    width: image.width, height: image.height, scale, png,
    at(x, y) {
      const i = (Math.floor(y * scale) * image.width + Math.floor(x * scale)) * 4;
      return [image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]];
    },
  };
}

// -- WebKit through WebDriver -------------------------------------------------------------------

const KEYS = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009',
  Alt: '\uE00A', Escape: '\uE00C', Space: ' ', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010',
  Home: '\uE011', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  Delete: '\uE017', F5: '\uE035', Meta: '\uE03D',
};
// Puppeteer's names of the keys a letter or a digit is on (KeyN, Digit1) are WebDriver's
// characters, which say the same key.
const keyValue = (key) => KEYS[key] ?? key.replace(/^Key([A-Z])$/, (_, c) => c.toLowerCase())
  .replace(/^Digit([0-9])$/, '$1');

// The page script that gathers the console and the page's errors for the harness, which has no
// events from a WebDriver session: it drains them at each call it makes.
const CONSOLE_HOOK = `(() => {
  const kept = [];
  window.__eapproxMessages = kept;
  const text = (args) => args.map((a) => (typeof a === 'string' ? a : a instanceof Error ? a.message
                                          : (() => { try { return JSON.stringify(a); } catch { return String(a); } })())).join(' ');
  for (const [name, type] of [['log', 'log'], ['info', 'info'], ['warn', 'warn'], ['error', 'error'], ['debug', 'debug']]) {
    const original = console[name].bind(console);
    console[name] = (...args) => { kept.push({ type, text: text(args) }); original(...args); };
  }
  addEventListener('error', (e) => kept.push({ type: 'pageerror', text: e.message }));
  addEventListener('unhandledrejection', (e) => kept.push({ type: 'pageerror', text: 'unhandled rejection: ' + (e.reason && e.reason.message || e.reason) }));
})();`;

class WebDriverError extends Error {}

class WebDriver {
  constructor(base) { this.base = base; }

  // Every question has a bound: a driver that never answers fails the step, not the whole run
  // by ctest's timeout. The bound is far above any step's own waits (which are in the page).
  async send(method, what, body, ms = 120000) {
    const response = await fetch(`${this.base}${what}`, {
      method, headers: { 'Content-Type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(ms),
    }).catch((error) => {
      throw new WebDriverError(`WebDriver ${method} ${what}: ${error.name === 'TimeoutError' ? `no answer within ${ms / 1000} s` : error.message}`);
    });
    const answer = await response.json();
    if (!response.ok || (answer.value && answer.value.error))
      throw new WebDriverError(`WebDriver ${method} ${what}: ${answer.value?.error}: ${answer.value?.message}`);
    return answer.value;
  }
}

// The calls the tests make of a puppeteer page, over a WebDriver session.
class WebDriverPage {
  constructor(driver, session, messages) {
    this.driver = driver;
    this.session = session;
    this.messages = messages;
    this.held = new Set();
    this.scale = 1;
    this.keyboard = {
      down: (key) => { this.held.add(key); return this.keys([{ type: 'keyDown', value: keyValue(key) }]); },
      up: (key) => { this.held.delete(key); return this.keys([{ type: 'keyUp', value: keyValue(key) }]); },
      press: (key) => this.keys([{ type: 'keyDown', value: keyValue(key) }, { type: 'keyUp', value: keyValue(key) }]),
      type: (text) => this.keys([...text].flatMap((c) => [{ type: 'keyDown', value: c }, { type: 'keyUp', value: c }])),
    };
    this.mouse = {
      move: (x, y) => this.pointer([{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 }]),
      down: () => this.pointer([{ type: 'pointerDown', button: 0 }]),
      up: () => this.pointer([{ type: 'pointerUp', button: 0 }]),
      click: (x, y) => this.pointer([{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 },
                                     { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]),
    };
  }

  send(method, what, body) { return this.driver.send(method, `/session/${this.session}${what}`, body); }

  async keys(actions) {
    await this.send('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
    await this.drain();
  }

  async pointer(actions) {
    await this.send('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
    await this.drain();
  }

  // A function (or an expression) run in the page, awaited there; its value comes back as JSON.
  async evaluate(fn, ...args) {
    const body = typeof fn === 'function' ? `return (${fn}).apply(null, args);` : `return (${fn});`;
    const script = `const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, arguments.length - 1);
      const drain = () => (window.__eapproxMessages ? window.__eapproxMessages.splice(0) : []);
      Promise.resolve().then(() => { ${body} }).then(
        (value) => done({ value: value === undefined ? null : value, undefined: value === undefined, messages: drain() }),
        (error) => done({ error: String(error && error.stack || error), messages: drain() }));`;
    const answer = await this.send('POST', '/execute/async', { script, args });
    this.messages.push(...(answer.messages || []));
    if (answer.error)
      throw new Error(`in the page: ${answer.error}`);
    return answer.undefined ? undefined : answer.value;
  }

  async drain() {
    try {
      const kept = await this.send('POST', '/execute/sync', {
        script: 'return window.__eapproxMessages ? window.__eapproxMessages.splice(0) : [];', args: [] });
      this.messages.push(...kept);
    } catch {
      // a page between two documents
    }
  }

  async goto(url) { await this.send('POST', '/url', { url }); }
  async reload() { await this.send('POST', '/refresh', {}); }
  async title() { return this.send('GET', '/title'); }
  async content() { return this.evaluate(() => document.documentElement.outerHTML); }

  // The view's size in CSS pixels through the window's: the window is the view plus the
  // browser's own parts, measured once. The device-pixel ratio is the screen's (1).
  async setViewport({ width, height, deviceScaleFactor = this.scale }) {
    if (deviceScaleFactor !== this.scale)
      throw new Error('WebKit keeps the device-pixel ratio it started with (can("scale"))');
    const inner = () => this.evaluate(() => [window.innerWidth, window.innerHeight]);
    for (let tries = 0; tries < 2; ++tries) {
      const [outerW, outerH, innerW, innerH] = await this.evaluate(
        () => [window.outerWidth, window.outerHeight, window.innerWidth, window.innerHeight]);
      if (innerW === width && innerH === height)
        return;
      await this.send('POST', '/window/rect', { x: 0, y: 0, width: width + outerW - innerW, height: height + outerH - innerH });
      // GTK lays the window out at its own pace: wait for the view to take the size.
      const end = Date.now() + 10000;
      let size = await inner();
      while ((size[0] !== width || size[1] !== height) && Date.now() < end) {
        await sleep(50);
        size = await inner();
      }
    }
    const size = await inner();
    if (size[0] !== width || size[1] !== height)
      throw new Error(`WebKit's view stays ${size[0]} x ${size[1]}, not ${width} x ${height}`);
  }

  async screenshot(options = {}) {
    const png = Buffer.from(await this.send('GET', '/screenshot'), 'base64');
    await this.drain();
    if (!options.clip)
      return png;
    const scale = await this.evaluate(() => window.devicePixelRatio);
    const { x, y, width, height } = options.clip;
    return cropPng(png, x * scale, y * scale, width * scale, height * scale);
  }

  on() { return this; }
  async close() {}
  target() { throw new Error('WebKit has no DevTools protocol (can("cdp"))'); }
}

async function withWebKit(url, options, body) {
  const { binary, browser: miniBrowser } = ENGINES.webkit;
  if (!fs.existsSync(binary))
    missing('WebKitWebDriver (webkit2gtk-driver)');
  if (!fs.existsSync(miniBrowser))
    missing(`${miniBrowser} (libwebkit2gtk-4.1-0)`);
  const port = await freePort();
  // GTK draws at a whole scale of its own: the device-pixel ratio a WebKit page starts with.
  const scale = options.viewport?.deviceScaleFactor ?? 1;
  if (!Number.isInteger(scale))
    throw new Error(`WebKitGTK starts at whole device-pixel ratios only, not ${scale} (can("scale"))`);
  const env = { ...options.env, GDK_SCALE: String(scale) };
  const driverProcess = start(binary, [`--port=${port}`], { env, group: true });
  const driver = new WebDriver(`http://127.0.0.1:${port}`);
  let session;
  try {
    await waitFor('WebKitWebDriver to listen', () => driver.send('GET', '/status', undefined, 5000).then(() => true, () => false), 15000);
    const created = await driver.send('POST', '/session', { capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': { binary: miniBrowser,
                                    args: ['--automation', ...(options.noWebGL ? ['--enable-webgl=false'] : [])] },
      pageLoadStrategy: 'normal', unhandledPromptBehavior: 'accept' } } });
    session = created.sessionId;
    const page = new WebDriverPage(driver, session, options.messages);
    const version = created.capabilities.browserVersion;
    page.scale = scale;
    await page.setViewport(options.viewport || { width: 800, height: 500 });
    await body(page, { version, close: async () => {} });
  } finally {
    // The browser is closed by its driver, given a while under load; then the driver and all
    // it started are stopped whatever it said.
    current = null;
    if (session)
      await driver.send('DELETE', `/session/${session}`, undefined, 15000).catch((error) => console.log(`note: ${error.message}`));
    await stop(driverProcess);
  }
}

// The page's folder, with a script of the test's loaded first (WebDriver has no script to run
// before a page's own): links to its files, index.html with the script added.
function folderWith(folder, script) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'eapprox-page-'));
  try {
    for (const name of fs.readdirSync(folder))
      if (name !== 'index.html')
        fs.symlinkSync(path.resolve(folder, name), path.join(copy, name));
    fs.writeFileSync(path.join(copy, 'eapprox-test-first.js'), script);
    const html = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
    const tag = '<script src="eapprox-test-first.js"></script>';
    fs.writeFileSync(path.join(copy, 'index.html'),
                     html.includes('</head>') ? html.replace('</head>', `${tag}</head>`) : `${tag}${html}`);
    // The page's table of its files (sizes, version) and its offline worker, written anew for
    // this index.html and the script it loads first, as the build writes them: the worker keeps
    // only files of their sizes, and the page offline still loads that script.
    const files = path.join(folder, 'files.js');
    if (fs.existsSync(files)) {
      const version = /"version": "([^"-]*)/.exec(fs.readFileSync(files, 'utf8'))[1];
      for (const name of ['files.js', 'service-worker.js'])
        fs.rmSync(path.join(copy, name), { force: true });
      execFileSync('/usr/bin/python3', [path.join(tree, 'scripts/web/offline-files.py'), copy,
                                        path.join(tree, 'data/web/service-worker.js'), 'eapprox-test-first.js'],
                   { env: { ...process.env, EAPPROX_VERSION: version }, stdio: 'ignore' });
    }
    return copy;
  } catch (error) {
    fs.rmSync(copy, { recursive: true, force: true });
    throw error;
  }
}

// -- a session ----------------------------------------------------------------------------------

let current = null;
let puppeteer;
// Chromium started through a script that keeps its output in a file (puppeteer, talking to it
// over a pipe, would otherwise drop it or echo all of it), read back only if the test fails.
function loggedChromium(binary, folder) {
  const log = path.join(folder, 'chromium.log');
  const wrapper = path.join(folder, 'chromium.sh');
  fs.writeFileSync(wrapper, `#!/bin/sh\nexec "${binary}" "$@" >>"${log}" 2>&1\n`, { mode: 0o755 });
  seen.browserLogFile = log;
  seen.browserTail = [];
  return wrapper;
}

// A write to Chromium's pipe once it has gone (puppeteer's pipe to it has no listener for that)
// is said as its going, not thrown where nothing can catch it.
let closing = false;
function keepOutput(child) {
  if (!child)
    return;
  closing = false;
  seen.browserEnd = null;
  child.once('exit', (code, signal) => {
    if (!closing)
      seen.browserEnd = `while the test ran, with ${signal ? `signal ${signal}` : `status ${code}`}`;
  });
  child.stdio[3]?.on('error', (error) => {
    if (!closing)
      fail(`${engineName} has gone: its pipe says ${error.code || error.message}`);
  });
}

function loadPuppeteer() {
  if (!puppeteer) {
    if (!process.env.EAPPROX_WEB_NODE_MODULES)
      fail('EAPPROX_WEB_NODE_MODULES does not name the tests\' node packages (ctest sets it)');
    const require = createRequire(path.join(process.env.EAPPROX_WEB_NODE_MODULES, 'x.js'));
    puppeteer = require('puppeteer-core');
  }
  return puppeteer;
}

// The engine's version, said once per script.
let versionSaid = false;
function sayVersion(version) {
  if (!versionSaid)
    console.log(`engine: ${engineName} ${version}`);
  versionSaid = true;
}

// Starts the server and the browser, loads the page and runs body({ page, browser, url,
// messages, loadMs, display, server, folder }); stops everything whatever happens. messages
// collects the console and the page's errors; display is the private X display the browser is
// on (for input from outside the browser, e.g. xdotool), where it is on one; server is the
// page's server (for stopServer) and folder the one it serves (WebKit's is a copy). Options:
// viewport, beforeLoad (a script or function run before the page's own), args (Chromium's),
// headful (Chromium on a real display under Xvfb, where headless hides a fault; Firefox and
// WebKit always are), serve (serve.py's options), noWebGL (the engine's WebGL turned off),
// waitForRun: false (body called once the page has loaded, whether the program runs or not),
// firefoxPrefs (Firefox's preferences for the test).
export async function withPage(folder, body, options = {}) {
  const browserKind = ENGINES[engine];
  if (!browserKind)
    fail(`EAPPROX_WEB_ENGINE names no engine of chromium, firefox, webkit: ${engine}`);
  if (!fs.existsSync(browserKind.binary))
    missing(browserKind.binary);
  const messages = [];
  seen.messages = messages;
  seen.shot = null;
  seen.diagnosed = false;
  const before = options.beforeLoad === undefined ? null
    : typeof options.beforeLoad === 'function' ? `(${options.beforeLoad})();` : options.beforeLoad;
  const served = engine === 'webkit' ? folderWith(folder, `${CONSOLE_HOOK}\n${before ?? ''}`) : folder;
  const { server, url: serverUrl } = startServer(served, options.serve);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `eapprox-${engine}-`));
  const logs = fs.mkdtempSync(path.join(os.tmpdir(), `eapprox-${engine}-log-`));
  let browser;
  let env = process.env;
  const desktop = [];
  const run = async (page, url) => {
    current = { page, drain: page.drain ? () => page.drain() : null };
    const started = Date.now();
    await page.goto(url);
    try {
      if (options.waitForRun !== false)
        await waitFor('the program to run', () => page.evaluate(() => {
          const status = document.getElementById('status');
          return status && status.hidden;
        }), 60000);
      await body({ page, browser, url, messages, loadMs: Date.now() - started, display: env.DISPLAY,
                   server, folder: served });
    } catch (error) {
      // What the page showed when it went wrong, for the failure's report.
      try {
        seen.shot = Buffer.from(await Promise.race([page.screenshot(), pause(5000).then(() => { throw new Error('no screenshot'); })]));
        await current?.drain?.();
      } catch { /* the browser has gone */ }
      throw error;
    }
  };
  try {
    const url = await serverUrl;
    // Firefox and WebKit on a display and a sound server of their own; Chromium headless with
    // its own silent output unless a test wants a real display.
    if (engine !== 'chromium' || options.headful) {
      const x = await startXvfb();
      desktop.push(x.xvfb);
      env = { ...env, DISPLAY: x.display };
    }
    if (engine !== 'chromium') {
      const sound = await startPulse(profile);
      desktop.push(sound.pulse);
      env = { ...env, ...sound.env };
    }
    if (engine === 'webkit') {
      await withWebKit(url, { ...options, messages, env }, async (page, info) => {
        sayVersion(info.version);
        browser = { newPage: () => { throw new Error('one page at a time in WebKit'); }, version: async () => info.version };
        await run(page, url);
      });
      return;
    }
    const headful = engine === 'firefox' || options.headful;
    if (engine === 'chromium') {
      const args = ['--enable-unsafe-swiftshader', '--disable-gpu', '--no-first-run',
                    '--disable-background-networking', '--disable-component-update', '--disable-sync',
                    ...(options.noWebGL ? ['--disable-webgl'] : []), ...(options.args || [])];
      // Chromium's sandbox refuses to run as root; as any other user it stays on.
      if (process.getuid() === 0)
        args.push('--no-sandbox');
      // Its output is kept (not shown unless something fails): where it goes away, what it
      // said last says why.
      browser = await loadPuppeteer().launch({ executablePath: loggedChromium(browserKind.binary, logs), headless: !headful,
                                               env, userDataDir: profile, args, pipe: true });
      keepOutput(browser.process());
    } else {
      browser = await loadPuppeteer().launch({
        browser: 'firefox', executablePath: browserKind.binary, headless: false, env, userDataDir: profile,
        args: ['--width=1024', '--height=768'],
        extraPrefsFirefox: {
          // Sound may start at the first click, as in Chromium; nothing is fetched from outside.
          'media.autoplay.default': 0, 'app.update.auto': false, 'browser.shell.checkDefaultBrowser': false,
          'datareporting.policy.dataSubmissionEnabled': false, 'toolkit.telemetry.enabled': false,
          ...(options.noWebGL ? { 'webgl.disabled': true } : {}),
          // A test's own settings of the browser (a contrast theme, a colour scheme).
          ...(options.firefoxPrefs || {}),
        },
      });
    }
    sayVersion(await browser.version());
    const page = await browser.newPage();
    if (engine === 'firefox') {
      // WebDriver BiDi knows the space bar by its character, the DevTools protocol by its name.
      const keyboard = page.keyboard;
      for (const call of ['press', 'down', 'up']) {
        const original = keyboard[call].bind(keyboard);
        keyboard[call] = (key, ...rest) => original(key === 'Space' ? ' ' : key, ...rest);
      }
    }
    await page.setViewport(options.viewport || { width: 800, height: 500, deviceScaleFactor: 1 });
    // A resource that failed is named by its address, which the message's text leaves out.
    page.on('console', (m) => {
      const where = m.type() === 'error' ? m.location()?.url : null;
      messages.push({ type: m.type(), text: where ? `${m.text()} (${where})` : m.text() });
    });
    page.on('pageerror', (e) => messages.push({ type: 'pageerror', text: e.message }));
    if (before)
      await page.evaluateOnNewDocument(before);
    await run(page, url);
  } finally {
    current = null;
    const pid = browser && browser.process ? browser.process()?.pid : null;
    // A browser that went away before it was asked to close failed the test, even where every
    // check had been made.
    if (seen.browserEnd)
      check(false, `${engineName} stays until it is closed (it ended ${seen.browserEnd})`);
    closing = true;
    if (browser && browser.close) {
      const closed = await Promise.race([browser.close().then(() => true, () => true), pause(15000).then(() => false)]);
      if (!closed)
        console.log(`note: ${engineName} did not close within 15 s of being asked`);
    }
    if (pid)
      await stopPid(pid);
    for (const child of desktop)
      await stop(child);
    await stop(server);
    fs.rmSync(profile, { recursive: true, force: true });
    browserTail();
    fs.rmSync(logs, { recursive: true, force: true });
    if (served !== folder)
      fs.rmSync(served, { recursive: true, force: true });
  }
}

// The window's place in the page, in CSS pixels.
export async function windowRect(page) {
  return page.evaluate(() => {
    const r = document.getElementById('window').getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  });
}

// A screenshot of the window, in the window's CSS pixels; kept as the last one for a failure.
export async function shot(page, browser) {
  const rect = await windowRect(page);
  const png = Buffer.from(await page.screenshot({ clip: { x: rect.x, y: rect.y, width: rect.w, height: rect.h } }));
  seen.shot = png;
  const scale = await page.evaluate(() => window.devicePixelRatio);
  return decode(browser, png, scale);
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

// A click at a point of the window, by the engine's real input events.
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
