// SPDX-License-Identifier: MIT
// The window under every colour setting a classroom device may have: a contrast theme (forced
// colours, as Windows' contrast themes and ChromeOS's high contrast set it) light and dark, a
// dark scheme, more contrast. The window draws its own colours in its canvas, and the elements
// over it that tell assistive technology what it shows stay unseen: the window's pixels are the
// same with those elements as without them, with the count stopped and with the exit question
// open, and (where the engine can emulate the settings) the same under each as under none. The
// same elements made to follow the theme would show, so the comparison sees them if they do.
import fs from 'node:fs';
import path from 'node:path';
import { check, fail, layout, luminance, pixels, skip, sleep, waitFor, withPage } from './harness.mjs';
import { clickAt, windowShot } from './view.mjs';

const folder = process.argv[2];
const engine = process.env.EAPPROX_WEB_ENGINE || 'chromium';
const shotDir = process.env.EAPPROX_WEB_SHOTS;
const { controls } = layout();
const centre = (c) => ({ x: c.x + c.w / 2, y: c.y + c.h / 2 });
const forced = [{ name: 'forced-colors', value: 'active' }];
// Chromium switches among the settings in one page through DevTools' media emulation; Firefox
// takes each from its preferences, a browser for each; WebKitGTK has no contrast theme.
const sessions = {
  chromium: [{ name: 'Chromium', settings: [
    { name: 'forced colours, light', features: [...forced, { name: 'prefers-color-scheme', value: 'light' }] },
    { name: 'forced colours, dark', features: [...forced, { name: 'prefers-color-scheme', value: 'dark' }] },
    { name: 'dark scheme', features: [{ name: 'prefers-color-scheme', value: 'dark' }] },
    { name: 'more contrast', features: [{ name: 'prefers-contrast', value: 'more' }] },
  ] }],
  firefox: [
    { name: 'forced colours, light', query: '(forced-colors: active)', prefs: { 'browser.display.document_color_use': 2 } },
    { name: 'forced colours, dark', query: '(forced-colors: active)', prefs: { 'browser.display.document_color_use': 2, 'browser.display.use_system_colors': false,
                                             'browser.display.foreground_color': '#ffffff', 'browser.display.background_color': '#000000' } },
    { name: 'dark scheme', query: '(prefers-color-scheme: dark)', prefs: { 'layout.css.prefers-color-scheme.content-override': 0 } },
  ],
  webkit: [{ name: 'the default colours' }],
}[engine];

// How many of the window's pixels differ between two pictures of it.
function differing(a, b) {
  let count = 0;
  for (let y = 0; y < 217; y += 1 / a.scale)
    for (let x = 0; x < 417; x += 1 / a.scale) {
      const [p, q] = [a.at(x, y), b.at(x, y)];
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 24)
        ++count;
    }
  return count;
}

const frames = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
// The elements over the window, hidden or shown again, or made to take the theme's colours.
const mirror = (page, how) => page.evaluate((how) => {
  for (const e of document.querySelectorAll('[data-eapprox-mirror]')) {
    e.style.visibility = how === 'hidden' ? 'hidden' : '';
    e.style.forcedColorAdjust = how === 'following' ? 'auto' : '';
  }
}, how);

// The window in a state, pictured with and without the elements over it.
async function compare(page, browser, what) {
  await frames(page);
  const image = await windowShot(page, browser);
  await mirror(page, 'hidden');
  await frames(page);
  const bare = await windowShot(page, browser);
  await mirror(page, 'shown');
  const count = differing(image, bare);
  check(count === 0, `${what}: the elements over the window show nothing (${count} pixels differ without them)`);
  return { image, bare };
}

if (engine === 'webkit')
  skip('a contrast theme and a dark scheme', 'WebKitGTK has no forced colours, and its scheme is the desktop\'s');
for (const session of sessions) {
  await withPage(folder, async ({ page, browser }) => {
    const cdp = engine === 'chromium' ? await page.createCDPSession() : null;
    const emulate = async (features) => {
      await cdp.send('Emulation.setEmulatedMedia', { features });
      await frames(page);
    };
    const counting = (image) => pixels(image, { ...controls.Picture2, x: controls.Picture2.x + 4, w: 40 }, 3)
      .some((p) => luminance(p.rgb) < 100);
    await waitFor('the window to be painted', async () => {
      const image = await windowShot(page, browser);
      return luminance(image.at(controls.Picture1.x + 20, controls.Picture1.y + 10)) > 245;
    });
    if (session.query)
      check(await page.evaluate((query) => matchMedia(query).matches, session.query), `${session.name}: the page sees ${session.query}`);
    const mirrored = await page.evaluate(() => document.querySelectorAll('[data-eapprox-mirror]').length);
    check(mirrored >= 10, `${session.name}: the window's elements for assistive technology lie over it (${mirrored})`);
    const states = [
      { name: 'the count stopped', enter: async () => {
        await clickAt(page, centre(controls.Command1));
        await waitFor('the count to run', async () => counting(await windowShot(page, browser)));
        await sleep(300);
        await clickAt(page, centre(controls.Command2));
        // Stopped: the picture holds still.
        let last = await windowShot(page, browser);
        await waitFor('the window to hold still', async () => {
          await sleep(200);
          const now = await windowShot(page, browser);
          const still = differing(now, last) === 0;
          last = now;
          return still;
        });
      } },
      { name: 'the exit question open', enter: async () => {
        await clickAt(page, centre(controls.Command3));
        // The question's title bar: a band of the highlight's blue across the box.
        const blue = ([r, g, b]) => b > 150 && r < 120;
        await waitFor('the exit question', async () =>
          pixels(await windowShot(page, browser), { x: 60, y: 40, w: 300, h: 40 }).filter((p) => blue(p.rgb)).length > 500);
        await sleep(300);
      } },
    ];
    for (const state of states) {
      await state.enter();
      const tag = state.name.split(' ').pop();
      // The numbers stay readable: dark digits on the white panels.
      if (state.name === 'the count stopped') {
        const image = await windowShot(page, browser);
        for (const name of ['Picture1', 'Picture2']) {
          const dark = pixels(image, controls[name], 3).filter((p) => luminance(p.rgb) < 100).length;
          check(dark > 40, `${session.name}, ${state.name}: ${name} shows its number in dark digits on white (${dark} dark pixels)`);
        }
      }
      if (!cdp) {
        const { image } = await compare(page, browser, `${session.name}, ${state.name}`);
        if (shotDir)
          fs.writeFileSync(path.join(shotDir, `web-contrast-${session.name.replace(/[ ,]+/g, '-')}-${tag}.png`), image.png);
        continue;
      }
      await emulate([]);
      const plain = await windowShot(page, browser);
      for (const setting of session.settings) {
        await emulate(setting.features);
        const { image } = await compare(page, browser, `${state.name}, ${setting.name}`);
        if (shotDir)
          fs.writeFileSync(path.join(shotDir, `web-contrast-${setting.name.replace(/[ ,]+/g, '-')}-${tag}.png`), image.png);
        const count = differing(image, plain);
        check(count === 0, `${state.name}, ${setting.name}: the window looks as it does with no colour setting (${count} pixels differ)`);
      }
      // The comparison sees the elements when they follow the theme.
      await emulate(session.settings[0].features);
      await mirror(page, 'following');
      await frames(page);
      const following = differing(await windowShot(page, browser), plain);
      check(following > 50, `${state.name}: the elements made to follow a contrast theme would show (${following} pixels)`);
      await mirror(page, 'shown');
      await emulate([]);
    }
  }, { firefoxPrefs: session.prefs });
}
if (process.exitCode)
  fail('the window does not look the same under every colour setting');
