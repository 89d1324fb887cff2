// SPDX-License-Identifier: MIT
// The browser's zoom changed after the page started, with the keys a user presses, in a
// headful browser on an X display of its own: headless screenshots hide what a zoom does to
// the window's picture. At each zoom the window is used (started, stopped) and must then show
// its ground everywhere no control lies, every caption where the table puts it, drawn in the
// device's own pixels, whole inside the view.
import fs from 'node:fs';
import path from 'node:path';
import { SKIP, check, fail, layout, luminance, pixels, sleep, waitFor, withPage } from './harness.mjs';
import { haveTools, keys } from './display.mjs';
import { clickAt, deviceRatio, emptyPoints, groundShare, shown, windowShot } from './view.mjs';

const folder = process.argv[2];
const shotDir = process.env.EAPPROX_WEB_SHOTS;
if (!haveTools('xdotool')) {
  console.log('SKIP: xdotool is not installed');
  process.exit(process.env.CI === 'true' ? 1 : SKIP);
}
const { controls } = layout();
const empty = emptyPoints();
const centre = (c) => ({ x: c.x + c.w / 2, y: c.y + c.h / 2 });
const engine = process.env.EAPPROX_WEB_ENGINE || 'chromium';
const plus = (n) => Array(n).fill('ctrl+plus');
const minus = (n) => Array(n).fill('ctrl+minus');
// Each engine's steps of zoom from 100 %: Chromium's 110 125 150 175 200 250 300 and 90 80 75
// 67 50; Firefox ESR's 110 120 130 140 150 160 170 180 and 90 80 70 60 50 (its ratios in its
// own 60ths of a CSS pixel: 140 % gives 1.395); WebKit's, whatever they are, are those its
// view takes (it keeps the ratio and makes the CSS pixels larger).
const zooms = {
  chromium: [{ name: '175 %', ratio: 1.75, keys: plus(4) }, { name: '50 %', ratio: 0.5, keys: minus(5) },
             { name: '300 %', ratio: 3, keys: plus(7) }],
  firefox: [{ name: '140 %', ratio: 1.4, near: 0.02, keys: plus(4) }, { name: '50 %', ratio: 0.5, near: 0.02, keys: minus(5) },
            { name: '180 %', ratio: 1.8, near: 0.03, keys: plus(8) }],
  webkit: [{ name: 'four steps in', keys: plus(4) }, { name: 'four steps out', keys: minus(4) }],
}[engine];


async function judge(page, browser, zoom, state) {
  const box = await shown(page);
  const image = await windowShot(page, browser);
  if (shotDir)
    fs.writeFileSync(path.join(shotDir, `web-zoom-${zoom.name.replace(/[ %]+/g, "-").replace(/-$/, "")}-${state}.png`), image.png);
  const { ground, share } = groundShare(image, empty);
  check(share > 0.99 && ground > 200,
        `${zoom.name}, ${state}: the window shows its ground where no control lies (${(share * 100).toFixed(1)} % at shade ${ground})`);
  // A caption's pixels stand out from the ground, also the grey one of a disabled button.
  for (const name of ['Label1', 'Label2', 'Label3', 'Option1', 'Option2', 'Option3', 'Option4', 'Command3', 'Command4']) {
    const c = controls[name];
    const inside = pixels(image, { x: c.x + 3, y: c.y + 3, w: c.w - 6, h: c.h - 6 });
    const dark = inside.filter((p) => Math.abs(luminance(p.rgb) - ground) > 20).length;
    check(dark > Math.max(4, inside.length * 0.01) && dark < inside.length * 0.6,
          `${zoom.name}, ${state}: ${name} "${c.caption}" is drawn where the table puts it (${dark} of ${inside.length} pixels marked)`);
  }
  // Qt's painter draws no finer than a device pixel a point: below that the browser shrinks
  // a picture of one pixel a point.
  // The panels' sunken border: dark along the top, light along the bottom.
  for (const name of ['Picture1', 'Picture2']) {
    const c = controls[name];
    const top = pixels(image, { x: c.x + 2, y: c.y + 0.5, w: c.w - 4, h: 0.4 });
    const bottom = pixels(image, { x: c.x + 2, y: c.y + c.h - 0.5, w: c.w - 4, h: 0.4 });
    const darkTop = top.filter((p) => luminance(p.rgb) < 200).length / top.length;
    const lightBottom = bottom.filter((p) => luminance(p.rgb) > 180).length / bottom.length;
    check(darkTop > 0.9 && lightBottom > 0.9,
          `${zoom.name}, ${state}: ${name}'s sunken border is drawn (top ${(darkTop * 100).toFixed(0)} % dark, bottom ${(lightBottom * 100).toFixed(0)} % light)`);
  }
  const pixel = Math.max(1, box.ratio * box.scaleX);
  check(Math.abs(box.bitmap.w - 417 * pixel) <= 1 && Math.abs(box.bitmap.h - 217 * pixel) <= 2,
        `${zoom.name}, ${state}: drawn in the device's own pixels, or one a point where they are finer (${box.bitmap.w} x ${box.bitmap.h} for ${box.w.toFixed(1)} x ${box.h.toFixed(1)} CSS pixels at ${box.ratio})`);
  check(box.x >= 0 && box.y >= 0 && box.x + box.w <= box.view.w + 0.5 && box.y + box.h <= box.view.h + 0.5,
        `${zoom.name}, ${state}: the window lies whole inside the view (${box.w.toFixed(1)} x ${box.h.toFixed(1)} in ${box.view.w} x ${box.view.h})`);
}

// The zoom as the page sees it: its ratio of device pixels and the view's width in CSS pixels.
// A click at a point of the window. WebKit's driver reads a pointer's place in the view's
// pixels before its zoom, so the place is given in those there.
async function clickWindow(page, point) {
  if (engine !== 'webkit')
    return clickAt(page, point);
  const image = await windowShot(page, null);
  const zoom = image.scale / image.box.scaleX / image.box.ratio;
  const box = await shown(page);
  await page.mouse.click((box.x + point.x * box.scaleX) * zoom, (box.y + point.y * box.scaleY) * zoom);
}

const zoomOf = async (page) => `${await deviceRatio(page)} ${await page.evaluate(() => window.innerWidth)}`;

await withPage(folder, async ({ page, browser, display }) => {
  const unzoomed = await zoomOf(page);
  // The Qt window paints itself once it runs.
  await waitFor('the window to be painted', async () => groundShare(await windowShot(page, browser), empty).share > 0.99);
  for (const zoom of zooms) {
    keys(display, 'ctrl+0');
    await waitFor('the zoom back at 100 %', async () => (await zoomOf(page)) === unzoomed);
    keys(display, ...zoom.keys);
    // The zoom comes to: where its ratio is known, that one; else wherever it settles (WebKit's
    // zoom keeps the ratio and makes the CSS pixels larger).
    let last = unzoomed;
    const ratio = await waitFor(`the zoom at ${zoom.name}`, async () => {
      const r = await deviceRatio(page);
      if (zoom.ratio)
        return Math.abs(r - zoom.ratio) <= (zoom.near ?? 0.01) ? r : null;
      const now = await zoomOf(page);
      const settled = now !== unzoomed && now === last;
      last = now;
      await sleep(300);
      return settled ? r : null;
    });
    console.log(`zoomed to ${zoom.name}: ${ratio} device pixels a CSS pixel, ${await page.evaluate(() => window.innerWidth)} CSS pixels across`);
    await sleep(300);
    // Starting repaints the buttons and the panels, and only them: the first paint at the new
    // density.
    await clickWindow(page, centre(controls.Command1));
    await waitFor('the count to run', async () => {
      const image = await windowShot(page, browser);
      return pixels(image, { ...controls.Picture2, x: controls.Picture2.x + 4, w: 40 }, 3)
        .some((p) => luminance(p.rgb) < 180);
    });
    await judge(page, browser, zoom, 'running');
    await clickWindow(page, centre(controls.Command2));
    await sleep(300);
    await judge(page, browser, zoom, 'stopped');
  }
  keys(display, 'ctrl+0');
}, { headful: true, viewport: { width: 1000, height: 600 }, args: ['--window-size=1000,700', '--window-position=0,0'] });
if (process.exitCode)
  fail('the window is not drawn right after a zoom');
