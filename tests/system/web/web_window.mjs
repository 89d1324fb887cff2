// SPDX-License-Identifier: MIT
// The window drawn in the page: at its design size, centred, no title bar of its own, the page
// titled and iconed as the window; every control where the window's table puts it; the texts
// in the same faces as the Linux window (docs/screenshot.png, drawn in them), also at twice the
// pixels of a high-DPI screen.
import fs from 'node:fs';
import path from 'node:path';
import { can, check, decode, engineName, layout, luminance, painted, pixels, skip, tree, waitFor, windowRect, withPage } from './harness.mjs';

const folder = process.argv[2];
const { controls, title } = layout();
const shotDir = process.env.EAPPROX_WEB_SHOTS;

// Dark pixels of a rectangle: a control's text or edges.
const ink = (image, rect, inset = 2) => pixels(image, rect, inset).filter((p) => luminance(p.rgb) < 128);
// Pixels that stand out from a rectangle's own ground (its most common shade): a caption,
// also the grey one of a disabled button.
function marks(image, rect, inset = 2) {
  const all = pixels(image, rect, inset);
  const counts = new Map();
  for (const p of all) {
    const l = Math.round(luminance(p.rgb));
    counts.set(l, (counts.get(l) || 0) + 1);
  }
  const ground = [...counts.entries()].sort((a, b) => b[1] - a[1])[0][0];
  return all.filter((p) => Math.abs(luminance(p.rgb) - ground) > 40);
}

// How far two pictures of a rectangle differ: the mean difference of their luminance, and how
// far apart their dark pixels' extents lie (a face of other widths moves them).
function compare(image, linux, rect) {
  let sum = 0;
  let count = 0;
  const box = (img) => {
    const dark = ink(img, rect, 0);
    return dark.length ? [Math.min(...dark.map((p) => p.x)), Math.max(...dark.map((p) => p.x))] : [0, 0];
  };
  for (let y = rect.y; y < rect.y + rect.h; ++y)
    for (let x = rect.x; x < rect.x + rect.w; ++x, ++count)
      sum += Math.abs(luminance(image.at(x, y)) - luminance(linux.at(x, y)));
  const [a, b] = [box(image), box(linux)];
  return { mean: sum / count, shift: Math.max(Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1])) };
}

for (const scale of [1, 2]) {
  await withPage(folder, async ({ page, browser, messages }) => {
    const rect = await windowRect(page);
    check(rect.w === 417 && rect.h === 217, `@${scale}x: the window is 417 x 217 (${rect.w} x ${rect.h})`);
    check(Math.abs(rect.x + rect.w / 2 - 400) <= 1 && Math.abs(rect.y + rect.h / 2 - 250) <= 1,
          `@${scale}x: the window is centred in the page (at ${rect.x}, ${rect.y})`);
    check(Number.isInteger(rect.x * scale) && Number.isInteger(rect.y * scale),
          `@${scale}x: the window lies on whole device pixels, where it is not resampled`);
    const image = await painted(page, browser);
    check(image.width === 417 * scale && image.height === 217 * scale,
          `@${scale}x: drawn in the device's own pixels (${image.width} x ${image.height})`);
    if (shotDir)
      fs.writeFileSync(path.join(shotDir, `web-window-${scale}x.png`), image.png);
    check((await page.title()) === title.trim(), `@${scale}x: the page's title is the window's ("${await page.title()}")`);
    const icon = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=icon]');
      const response = await fetch(link.href);
      const bytes = new Uint8Array(await response.arrayBuffer());
      return response.ok && bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47;
    });
    check(icon, `@${scale}x: the page's icon is a PNG that the server has`);
    // No title bar: the top row of the window is the buttons' own edge, the same grey as
    // the Linux window's client area shows there, not a bar across it.
    for (const name of ['Command1', 'Command2', 'Command3', 'Command4']) {
      const c = controls[name];
      const dark = marks(image, c, 3);
      check(dark.length > 10, `@${scale}x: ${name} "${c.caption}" shows its caption inside its place (${dark.length} dark pixels)`);
    }
    for (const name of ['Picture1', 'Picture2']) {
      const inside = pixels(image, controls[name], 3);
      check(inside.every((p) => luminance(p.rgb) > 245), `@${scale}x: ${name} is a white panel where the table puts it`);
      const edge = pixels(image, { ...controls[name], h: 1 }, 0);
      check(edge.some((p) => luminance(p.rgb) < 200), `@${scale}x: ${name}'s sunken edge is on its top row`);
    }
    for (const name of ['Label1', 'Label2', 'Label3', 'Option1', 'Option2', 'Option3', 'Option4']) {
      const c = controls[name];
      check(ink(image, c, 1).length > 10, `@${scale}x: ${name} "${c.caption}" is drawn inside its place`);
    }
    // Left of the frame, right of the panels and under them the window is empty.
    const gap = { x: 320, y: 130, w: 12, h: 80 };
    check(ink(image, gap, 0).length === 0, `@${scale}x: nothing drawn between the panels and the frame`);
    // Only 低　速 is selected: its indicator has a dot, the others none.
    const dot = (name) => { const c = controls[name]; return ink(image, { x: c.x + 4, y: c.y + c.h / 2 - 2, w: 4, h: 4 }, 0).length; };
    check(dot('Option3') > 0 && dot('Option1') === 0 && dot('Option2') === 0 && dot('Option4') === 0,
          `@${scale}x: 低　速 is the selected speed`);
    // The texts that do not change with the window's state, against the Linux window drawn in
    // the same faces: a fallback face, or one of other widths, differs at once.
    if (scale === 1) {
      const linux = await decode(browser, fs.readFileSync(path.join(tree, 'docs/screenshot.png')));
      for (const name of ['Command3', 'Label1', 'Label2', 'Label3', 'Label4', 'Label5', 'Label6', 'Label7',
                          'Option1', 'Option2', 'Option3', 'Option4']) {
        const c = controls[name];
        const { mean, shift } = compare(image, linux, c);
        console.log(`${name}: mean difference ${mean.toFixed(2)}, ink extent shifted ${shift} px`);
        check(mean < 12 && shift <= 1, `${name} "${c.caption}" is drawn as the Linux window draws it`);
      }
    }
    const errors = messages.filter((m) => m.type === 'error' || m.type === 'pageerror');
    check(errors.length === 0, `@${scale}x: no error on the console (${JSON.stringify(errors)})`);
  }, { viewport: { width: 800, height: 500, deviceScaleFactor: scale } });
}

// The browser zoomed to 150 % after the page started: fewer CSS pixels, each of 1.5 device
// pixels. The window keeps its size in CSS pixels and is drawn anew at the device's pixels.
if (!can('rescale'))
  skip('zoomed to 150 % after the start', `${engineName} through WebDriver keeps the device-pixel ratio it starts with`);
else await withPage(folder, async ({ page, browser }) => {
  await painted(page, browser);
  await page.setViewport({ width: 533, height: 333, deviceScaleFactor: 1.5 });
  const canvas = await waitFor('the window drawn at the new density', async () => {
    const size = await page.evaluate(() => [document.getElementById('window').width,
                                            document.getElementById('window').height]);
    return size[0] !== 417 ? size : null;
  }, 5000);
  check(canvas[0] === 625 && canvas[1] === 325, `zoomed to 150 %: drawn in 625 x 325 device pixels (${canvas})`);
  const rect = await windowRect(page);
  check(rect.w === 417 && rect.h === 217, 'zoomed to 150 %: still 417 x 217 CSS pixels');
  check(Number.isInteger(rect.x * 1.5) && Number.isInteger(rect.y * 1.5),
        'zoomed to 150 %: on whole device pixels');
  const image = await painted(page, browser);
  check(ink(image, controls.Label3, 1).length > 10, 'zoomed to 150 %: the formula is drawn');
  if (shotDir)
    fs.writeFileSync(path.join(shotDir, 'web-window-zoomed.png'), image.png);
});
