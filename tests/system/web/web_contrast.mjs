// SPDX-License-Identifier: MIT
// The window under every colour setting a classroom device may have: a contrast theme (forced
// colours, as Windows' contrast themes and ChromeOS's high contrast set it) light and dark, a
// dark scheme, more contrast. The window draws its own colours in its canvas, and the elements
// over it that tell assistive technology what it shows are unseen: the window's pixels are the
// same under each as under none, with the count stopped, and with the exit question open. The
// same elements made to follow the theme would show, so the comparison sees them if they do.
import fs from 'node:fs';
import path from 'node:path';
import { check, fail, layout, luminance, pixels, sleep, waitFor, withPage } from './harness.mjs';
import { clickAt, windowShot } from './view.mjs';

const folder = process.argv[2];
const shotDir = process.env.EAPPROX_WEB_SHOTS;
const { controls } = layout();
const centre = (c) => ({ x: c.x + c.w / 2, y: c.y + c.h / 2 });
const settings = [
  { name: 'forced colours, light', features: [{ name: 'forced-colors', value: 'active' }, { name: 'prefers-color-scheme', value: 'light' }] },
  { name: 'forced colours, dark', features: [{ name: 'forced-colors', value: 'active' }, { name: 'prefers-color-scheme', value: 'dark' }] },
  { name: 'dark scheme', features: [{ name: 'prefers-color-scheme', value: 'dark' }] },
  { name: 'more contrast', features: [{ name: 'prefers-contrast', value: 'more' }] },
];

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

await withPage(folder, async ({ page, browser }) => {
  const cdp = await page.createCDPSession();
  const emulate = async (features) => {
    await cdp.send('Emulation.setEmulatedMedia', { features });
    // Two frames: the page's style, then the canvas's picture, are drawn anew.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  };
  const counting = (image) => pixels(image, { ...controls.Picture2, x: controls.Picture2.x + 4, w: 40 }, 3)
    .some((p) => luminance(p.rgb) < 100);
  await waitFor('the window to be painted', async () => {
    const image = await windowShot(page, browser);
    return luminance(image.at(controls.Picture1.x + 20, controls.Picture1.y + 10)) > 245;
  });
  const mirrored = await page.evaluate(() => document.querySelectorAll('[data-eapprox-mirror]').length);
  check(mirrored >= 10, `the window's elements for assistive technology lie over it (${mirrored})`);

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
    await emulate([]);
    await state.enter();
    const plain = await windowShot(page, browser);
    for (const setting of settings) {
      await emulate(setting.features);
      const image = await windowShot(page, browser);
      if (shotDir)
        fs.writeFileSync(path.join(shotDir, `web-contrast-${setting.name.replace(/[ ,]+/g, '-')}-${state.name.split(' ').pop()}.png`), image.png);
      const count = differing(image, plain);
      check(count === 0, `${state.name}, ${setting.name}: the window looks as it does with no colour setting (${count} pixels differ)`);
    }
    // The numbers stay readable: dark digits on the white panels, drawn once.
    if (state.name === 'the count stopped') {
      for (const name of ['Picture1', 'Picture2']) {
        const dark = pixels(plain, controls[name], 3).filter((p) => luminance(p.rgb) < 100).length;
        check(dark > 40, `${state.name}: ${name} shows its number in dark digits on white (${dark} dark pixels)`);
      }
    }
    // The comparison sees the elements when they follow the theme.
    await emulate(settings[0].features);
    await page.evaluate(() => {
      for (const e of document.querySelectorAll('[data-eapprox-mirror]'))
        e.style.forcedColorAdjust = 'auto';
    });
    await emulate(settings[0].features);
    const following = differing(await windowShot(page, browser), plain);
    check(following > 50, `${state.name}: the elements made to follow a contrast theme would show (${following} pixels)`);
    await page.evaluate(() => {
      for (const e of document.querySelectorAll('[data-eapprox-mirror]'))
        e.style.forcedColorAdjust = '';
    });
  }
  await emulate([]);
});
if (process.exitCode)
  fail('the window does not look the same under every colour setting');
