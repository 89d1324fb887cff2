// SPDX-License-Identifier: MIT
// The page as a school's network and server meet it, in one page of one browser, each server a
// site of its own:
// - under the strict Content-Security-Policy that serve.py sends, the program runs with no
//   violation, while the policy is seen to hold; no script of the folder makes code from text;
// - installable as Chromium reports it (its DevTools protocol), kept for use offline: a new
//   version on the server replaces the old one whole, and a reload with the server gone runs;
// - quiet: an exit by the mouse leaves nothing on the console, no promise is left rejected;
// - the title and the icon from the first byte, and the bytes of the program as they arrive;
// - each way the loading fails (a file missing, a policy without WebAssembly, a program that
//   arrives short, an address without its last slash, a page opened from the file system) is
//   told in its own sentence;
// and a second browser without WebGL (and a page without WebAssembly) says what it lacks.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as harness from './harness.mjs';
import { centre, check, click, layout, painted, sleep, startServer, stopServer, tree, waitFor, withPage } from './harness.mjs';

const engine = harness.engine ?? 'chromium';
const can = harness.can ?? ((what) => what === 'cdp');
const built = process.argv[2];
const { controls } = layout();
const shotDir = process.env.EAPPROX_WEB_SHOTS;
const title = '自然対数の底ｅの近似';
const strictPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

// A copy the test may change (a new version) and whose server it stops.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'eapprox-loading-'));
const folder = path.join(scratch, 'eapprox');
fs.cpSync(built, folder, { recursive: true });
const table = (dir) => JSON.parse(/self\.eapproxFiles = (\{[\s\S]*\});/.exec(fs.readFileSync(path.join(dir, 'files.js'), 'utf8'))[1]);
const wasmBytes = table(built).bytes['eapprox.wasm'];
// The table written anew as the build writes it, keeping the files the last one kept.
const newTable = (dir, last) => execFileSync('/usr/bin/python3', [path.join(tree, 'scripts/web/offline-files.py'), dir,
  path.join(tree, 'data/web/service-worker.js'), ...Object.keys(last.bytes)],
  { env: { ...process.env, EAPPROX_VERSION: last.version.split('-')[0] } });

// What the page saw: violations of its policy and promises rejected with no handler. Also,
// for one visit, a browser without WebAssembly.
function watch() {
  if (location.search === '?without-webassembly')
    delete globalThis.WebAssembly;
  window.eapproxWatch = { violations: [], rejections: [] };
  document.addEventListener('securitypolicyviolation', (e) => {
    window.eapproxWatch.violations.push(`${e.violatedDirective} ${e.blockedURI}`);
  });
  window.addEventListener('unhandledrejection', (e) => {
    window.eapproxWatch.rejections.push(String(e.reason));
  });
}
const watched = (page) => page.evaluate(() => window.eapproxWatch);
const runs = (page) => page.evaluate(() => document.getElementById('status').hidden);
const said = (page, what) => waitFor(`${what}: a sentence`, () => page.evaluate(() => {
  const text = document.getElementById('status-text').textContent;
  return text !== '読み込み中…' ? text : null;
}), 30000);
const shoot = async (page, name) => {
  if (shotDir)
    fs.writeFileSync(path.join(shotDir, `web-load-${name}-${engine}.png`), await page.screenshot());
};
// The page on another server, until a condition holds.
async function visit(page, serve, folderServed, suffix = '') {
  const other = startServer(folderServed, serve);
  await page.goto((await other.url) + suffix);
  return other;
}

// No script the page loads makes code from text (the policy would stop it where it runs).
for (const name of ['eapprox.js', 'loader.js', 'page.js', 'files.js', 'service-worker.js']) {
  const text = fs.readFileSync(path.join(built, name), 'utf8');
  const found = text.match(/(?<![\w$.])(eval|Function)\s*\(|setTimeout\s*\(\s*["'`]/g);
  check(!found, `${name} makes no code from text (${found ? found.join(', ') : 'no eval, no Function()'})`);
}

const partial = (arrived) => new RegExp(`^eapprox\\.wasm が途中までしか届かなかった（${wasmBytes.toLocaleString('ja-JP')} バイトのうち ${arrived} バイト）ので、再読み込みしても同じなら、ZIP の中のフォルダーを丸ごとサーバーに置き直してください。$`);
// The ways a load fails, each on a server of its own, with the sentence the page says.
const failures = [
  { name: 'wasm-missing', serve: ['--drop', 'eapprox.wasm'],
    says: /^サーバーに eapprox\.wasm がないので、ZIP の中のフォルダーを丸ごと置き直してください。$/ },
  { name: 'js-missing', serve: ['--drop', 'eapprox.js'],
    says: /^サーバーに eapprox\.js がないので、ZIP の中のフォルダーを丸ごと置き直してください。$/ },
  { name: 'policy-without-wasm', serve: ['--csp', "default-src 'self'"],
    says: /^このサーバーのセキュリティ設定（Content-Security-Policy）が WebAssembly を許していないので、サーバーの管理者に script-src へ 'wasm-unsafe-eval' を加えてもらってください。$/ },
  { name: 'wasm-truncated', serve: ['--truncate', 'eapprox.wasm:7000000'], says: partial('7,000,000') },
  // A connection closed early: Chromium tells it from a body cut on the server, Firefox and
  // WebKit do not, and the sentence holds for both.
  { name: 'wasm-dropped', serve: ['--cut', 'eapprox.wasm:2000000'], says: partial('[\\d,]+') },
];

try {
  await withPage(folder, async ({ page, browser, url, messages, server, folder: served }) => {
    // The strict policy, and the program running under it.
    await painted(page, browser);
    const policy = await page.evaluate(async () => (await fetch(location.href)).headers.get('Content-Security-Policy'));
    check(policy === strictPolicy, `the page is served under ${policy}`);
    const violations = (await watched(page)).violations;
    check(violations.length === 0, `the program runs with no violation of the policy (${JSON.stringify(violations)})`);
    check((await page.title()) === title, `the page is titled ${await page.title()}`);

    // Installable, as Chromium tells it.
    if (can('cdp')) {
      const cdp = await page.createCDPSession();
      const manifest = await cdp.send('Page.getAppManifest');
      check(manifest.errors.length === 0 && JSON.parse(manifest.data).name === title,
            `the web app manifest (${manifest.url}) has no error (${JSON.stringify(manifest.errors)})`);
      const installability = await cdp.send('Page.getInstallabilityErrors');
      check(installability.installabilityErrors.length === 0,
            `Chromium finds the page installable (${JSON.stringify(installability.installabilityErrors)})`);
    } else {
      harness.skip?.('the manifest and the installability', 'they are read through Chromium\'s DevTools protocol');
    }

    // Kept for use offline: the worker's cache holds every file of this version.
    const kept = () => page.evaluate(async () => {
      const keys = (await caches.keys()).filter((k) => k.startsWith('eapprox '));
      const counts = await Promise.all(keys.map(async (k) => (await (await caches.open(k)).keys()).length));
      return { keys, counts, controlled: !!navigator.serviceWorker.controller };
    });
    const first = table(served);
    const names = Object.keys(first.bytes).length;
    let state = await waitFor('the page to be kept', async () => {
      const s = await kept();
      return s.keys.length === 1 && s.counts[0] === names ? s : null;
    }, 30000);
    check(state.keys[0] === `eapprox / ${first.version}`, `the page is kept offline as "${state.keys[0]}", ${state.counts[0]} files`);

    // A new version on the server: the next visit fetches it into a cache of its own and drops
    // the old one; the visit after runs it.
    // The copy a browser holds is checked against the server's validators, and a file rewritten
    // within a second of being served is still new to it.
    const css = new URL('page.css', url);
    const held = (await fetch(css)).headers;
    fs.appendFileSync(path.join(served, 'page.css'), '/* another version */\n');
    const validators = Object.fromEntries([['If-None-Match', held.get('ETag')], ['If-Modified-Since', held.get('Last-Modified')]]
      .filter(([, v]) => v));
    const recheck = await fetch(css, { headers: validators });
    check(recheck.status === 200 && validators['If-None-Match'],
          `page.css changed at once after it was served is sent anew (${recheck.status} to ${JSON.stringify(validators)})`);
    await recheck.arrayBuffer();
    newTable(served, first);
    const second = table(served);
    check(second.version !== first.version, `a change to a file makes a new version (${second.version})`);
    await page.reload();
    state = await waitFor('the new version to be kept', async () => {
      const s = await kept();
      return s.keys.length === 1 && s.keys[0] === `eapprox / ${second.version}` && s.counts[0] === names ? s : null;
    }, 30000);
    check(state, `the new version replaces the old one in the cache (${state.keys.join(', ')})`);
    await page.reload();
    await waitFor('the program to run', () => runs(page), 60000);
    check((await page.evaluate(() => window.qtLoader.version)) === second.version, 'the next visit runs the new version');

    // The network cut: the server is gone, and a reload still runs the window.
    await stopServer(server);
    await waitFor('the server to be gone', () => fetch(url).then(() => false, () => true));
    await page.reload();
    await waitFor('the program to run offline', () => runs(page), 60000);
    await painted(page, browser);
    check((await kept()).controlled, 'with the server gone a reload runs the window, from the kept copy');
    await shoot(page, 'offline');

    // Quiet: the exit question answered はい by the mouse, the pointer moved on; nothing on the
    // console but the software renderer's own remarks, and no promise rejected unhandled.
    await click(page, centre(controls.Command3));
    const yes = await waitFor('the exit question', () => page.evaluate(() => {
      const button = [...document.querySelectorAll('[role=button], button')].find((b) => b.textContent.startsWith('はい'));
      const r = button && button.getBoundingClientRect();
      return r && r.width ? { x: r.x + r.width / 2, y: r.y + r.height / 2 } : null;
    }), 5000);
    await sleep(500);
    await page.mouse.click(yes.x, yes.y);
    await waitFor('the ended page', () => page.evaluate(() => !document.getElementById('ended').hidden), 5000);
    await page.mouse.move(yes.x + 40, yes.y + 20);
    await page.mouse.move(10, 10);
    await sleep(500);
    const noise = messages.filter((m) => !/GL Driver Message/.test(m.text) && m.type !== 'log');
    check(noise.length === 0, `nothing on the console from start to end (${JSON.stringify(noise)})`);
    const rejections = (await watched(page)).rejections;
    check(rejections.length === 0, `no promise is left rejected unhandled (${JSON.stringify(rejections)})`);
    // Qt asks for the clipboard's permissions and leaves the answers unread, as here: a browser
    // that knows no such permission (WebKit) rejects, and the page's handler takes it.
    const asked = await page.evaluate(() => new Promise((resolve) => {
      const seen = [];
      const note = (e) => seen.push(String(e.reason));
      window.addEventListener('unhandledrejection', note);
      navigator.permissions.query({ name: 'clipboard-read' });
      navigator.permissions.query({ name: 'no-such-permission' });
      setTimeout(() => { window.removeEventListener('unhandledrejection', note); resolve(seen); }, 500);
    }));
    check(asked.length === 0, `a permission asked and left unread is no unhandled rejection (${JSON.stringify(asked)})`);
    // The policy held all along: it refuses an inline style.
    await page.evaluate(() => document.head.appendChild(Object.assign(document.createElement('style'), { textContent: 'body { color: red; }' })));
    const probe = await waitFor('the policy to refuse an inline style', async () => (await watched(page)).violations.find((v) => v.startsWith('style-src')), 5000);
    check(probe, `the policy holds in the page: an inline style is refused (${probe})`);

    // The title and icon from the first byte, and the bytes as they arrive.
    const slow = await visit(page, ['--rate', '2000000'], built);
    try {
      const early = await page.evaluate(() => ({
        title: document.title, icon: !!document.querySelector('link[rel=icon][href="eapprox-64.png"]'),
        running: document.getElementById('status').hidden,
      }));
      check(early.title === title && early.icon && !early.running,
            `while it loads the tab is titled ${early.title} with the window's icon`);
      const partway = await waitFor('the bytes arrived to show', () => page.evaluate(() => {
        const bar = document.getElementById('progress-bar');
        const shown = !document.getElementById('progress').hidden;
        return shown && bar.value > 0 && bar.value < bar.max
          ? { value: bar.value, max: bar.max, text: document.getElementById('progress-text').textContent } : null;
      }), 30000);
      await shoot(page, 'progress');
      const megabytes = (n) => (n / 1e6).toFixed(1);
      check(partway.max === wasmBytes && partway.text === `${megabytes(partway.value)} MB / ${megabytes(wasmBytes)} MB`,
            `the bar shows the bytes arrived: ${partway.text} (${partway.value} of ${partway.max})`);
      await waitFor('the slow page to run', () => runs(page), 60000);
      check(true, 'the slowly loaded page runs');
    } finally {
      await stopServer(slow);
    }

    // Each failure in its own sentence.
    for (const f of failures) {
      const other = await visit(page, f.serve, built);
      try {
        const sentence = await said(page, f.name);
        check(f.says.test(sentence), `${f.name}: the page says 「${sentence}」`);
        await shoot(page, f.name);
      } finally {
        await stopServer(other);
      }
    }
    // The folder's address without its slash, on a server that does not redirect: the page's
    // own files resolve one folder up and none of them loads.
    const flat = await visit(page, ['--no-redirect'], path.dirname(built), path.basename(built));
    try {
      const shown = await waitFor('no-slash: the page', () => page.evaluate(() => {
        const p = document.getElementById('unstyled');
        return p && p.getClientRects().length ? p.textContent : null;
      }));
      check(/^このページの部品を読み込めなかったので、アドレスが「\/」で終わっていなければ、最後に「\/」を付けて開き直してください。$/.test(shown),
            `no-slash: the page says 「${shown}」`);
      await shoot(page, 'no-slash');
    } finally {
      await stopServer(flat);
    }

    // Opened from the file system: Firefox runs it, the others do not let it read its
    // WebAssembly, and the page says so.
    await page.goto(`file://${path.join(built, 'index.html')}`);
    if (engine === 'firefox') {
      await waitFor('file://: the program to run', () => runs(page), 60000);
      check(true, 'file://: Firefox runs the page from the file system');
    } else {
      const sentence = await said(page, 'file://');
      check(/^このブラウザーは、ファイルをダブルクリックして開いたページ（file:\/\/）にはプログラムを読み込ませないので、フォルダーをウェブサーバーに置いてそのアドレスで開くか、パソコンの Firefox で開いてください。$/.test(sentence),
            `file://: the page says 「${sentence}」`);
    }
    await shoot(page, 'file');
  }, { beforeLoad: watch });

  // Without WebGL, and without WebAssembly.
  await withPage(built, async ({ page, url }) => {
    let sentence = await said(page, 'no WebGL');
    check(/^このブラウザーは WebGL（画面を描く仕組み）を使えない設定になっているので、設定でハードウェア アクセラレーションと WebGL を有効にしてから再読み込みしてください。$/.test(sentence),
          `no WebGL: the page says 「${sentence}」`);
    await shoot(page, 'no-webgl');
    await page.goto(`${url}?without-webassembly`);
    sentence = await said(page, 'no WebAssembly');
    check(/^このブラウザーは WebAssembly を使えないので、新しい版の Chrome、Edge、Firefox、Safari のどれかで開いてください。$/.test(sentence),
          `no WebAssembly: the page says 「${sentence}」`);
  }, { noWebGL: true, waitForRun: false, beforeLoad: watch });
} finally {
  fs.rmSync(scratch, { recursive: true, force: true });
}
