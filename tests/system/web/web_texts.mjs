// SPDX-License-Identifier: MIT
// Every text the program can show (as the program itself lists them: the window, both boxes,
// the run-time errors, Qt's Japanese buttons) has each of its characters in the faces the page
// embeds; and the page draws both boxes' messages and a run-time error's as the Linux program
// draws them in the same faces, glyph for glyph within a rasteriser's shading.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { centre, check, click, fail, layout, luminance, painted, pixels, readPng, shot, waitFor, withPage } from './harness.mjs';

const [folder, textlist, boxShots, faces] = process.argv.slice(2);
const { controls, exitQuestion, countAtEnd } = layout();
const shotDir = process.env.EAPPROX_WEB_SHOTS;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'eapprox-texts-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

// The characters a TrueType face maps (its cmap's Unicode tables, formats 4 and 12).
function mapped(file) {
  const font = fs.readFileSync(file);
  const tables = font.readUInt16BE(4);
  let cmap = -1;
  for (let i = 0; i < tables; ++i)
    if (font.toString('latin1', 12 + i * 16, 16 + i * 16) === 'cmap')
      cmap = font.readUInt32BE(12 + i * 16 + 8);
  if (cmap < 0)
    fail(`${file} has no character map`);
  const codes = new Set();
  for (let i = 0; i < font.readUInt16BE(cmap + 2); ++i) {
    const at = cmap + font.readUInt32BE(cmap + 4 + i * 8 + 4);
    const format = font.readUInt16BE(at);
    if (format === 4) {
      const segments = font.readUInt16BE(at + 6) / 2;
      const ends = at + 14, starts = ends + segments * 2 + 2, deltas = starts + segments * 2, offsets = deltas + segments * 2;
      for (let s = 0; s < segments; ++s) {
        const [first, last] = [font.readUInt16BE(starts + s * 2), font.readUInt16BE(ends + s * 2)];
        const [delta, offset] = [font.readInt16BE(deltas + s * 2), font.readUInt16BE(offsets + s * 2)];
        for (let c = first; c <= last && c !== 0xffff; ++c) {
          const glyph = offset === 0 ? (c + delta) & 0xffff
            : font.readUInt16BE(offsets + s * 2 + offset + (c - first) * 2);
          if (glyph !== 0)
            codes.add(c);
        }
      }
    } else if (format === 12) {
      for (let g = 0; g < font.readUInt32BE(at + 12); ++g) {
        const group = at + 16 + g * 12;
        const [first, last, glyph] = [font.readUInt32BE(group), font.readUInt32BE(group + 4), font.readUInt32BE(group + 8)];
        for (let c = first; c <= last; ++c)
          if (glyph + c - first !== 0) codes.add(c);
      }
    }
  }
  return codes;
}

// -- the characters ---------------------------------------------------------------------------

const listing = path.join(work, 'texts.json');
execFileSync(textlist, ['/usr/share/qt6/translations/qtbase_ja.qm', listing]);
const texts = JSON.parse(fs.readFileSync(listing, 'utf8'));
// The control failure's box as the program words it, for Picture2's Cls.
const runtimeError = texts.find((t) => t.includes('\n\n') && /が失敗しました/.test(t))
  ?.replace(/\S+ が失敗しました \(0x[0-9a-f]+\)/, 'Picture2.Cls が失敗しました (0xffffffff)');
check(texts.includes(exitQuestion) && texts.includes(countAtEnd) &&
      Object.values(controls).every((c) => !c.caption || texts.includes(c.caption)),
      `the program lists its ${texts.length} texts, the window's and both boxes' among them`);
const gothic = mapped(path.join(faces, 'ipagp.ttf'));
const sans = mapped(path.join(faces, 'LiberationSans-Regular.ttf'));
for (const text of texts) {
  const lost = [...text].filter((c) => c !== '\n' && !gothic.has(c.codePointAt(0)));
  check(lost.length === 0, `${JSON.stringify(text)}: every character in the embedded IPAPGothic` +
        (lost.length ? ` (missing: ${lost.join(' ')})` : ''));
}
const ascii = Array.from({ length: 0x7f - 0x20 }, (_, i) => 0x20 + i);
check(ascii.every((c) => sans.has(c)), 'printable ASCII (numbers, names) in the embedded Liberation Sans');

// -- both boxes, drawn ----------------------------------------------------------------------------

execFileSync(boxShots, [work], { env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' }, stdio: ['ignore', 'ignore', 'pipe'] });
const linuxText = (name) => {
  const image = readPng(fs.readFileSync(path.join(work, `${name}-text.png`)));
  const lum = new Float32Array(image.width * image.height);
  for (let i = 0; i < lum.length; ++i)
    lum[i] = luminance([image.rgba[i * 4], image.rgba[i * 4 + 1], image.rgba[i * 4 + 2]]);
  return { width: image.width, height: image.height, lum };
};

// A line of the Linux message found in the page's box: its glyphs (runs of columns with ink) at the
// same places one to another as Linux sets them, on one line, or on two where the page's box
// wraps the message (the page's screen is the window, narrower than a desktop's). Each glyph's
// fit there is the mean difference of luminance over its ink: a glyph missing, or of another
// face, leaves its ink's place blank, and one of other widths moves the glyphs after it.
function matchLine(image, text, area, yMin) {
  const w = Math.round(image.width / image.scale), h = Math.round(image.height / image.scale);
  const page = new Float32Array(w * h);
  for (let y = 0; y < h; ++y)
    for (let x = 0; x < w; ++x)
      page[y * w + x] = luminance(image.at(x, y));
  const inked = (x) => { for (let y = 0; y < text.height; ++y) if (text.lum[y * text.width + x] < 128) return true; return false; };
  const glyphs = [];
  for (let x = 0; x < text.width; ++x) {
    if (!inked(x)) continue;
    const first = x;
    while (x + 1 < text.width && inked(x + 1)) ++x;
    const ink = [];
    for (let y = 0; y < text.height; ++y)
      for (let gx = first; gx <= x; ++gx)
        if (text.lum[y * text.width + gx] < 128) ink.push([gx, y, text.lum[y * text.width + gx]]);
    glyphs.push({ first, last: x, ink });
  }
  // Shading within SHADE levels of the Linux pixel is the rasterisers' own (their gamma and
  // their filters differ by that much at a glyph's edges); beyond it counts in full.
  const SHADE = 32;
  const fit = (ink, origin, x, y) => {
    let sum = 0;
    for (const [gx, gy, l] of ink)
      sum += Math.max(0, Math.abs(page[(y + gy) * w + x + gx - origin] - l) - SHADE);
    return sum / ink.length;
  };
  // The best place of glyphs [a, b) as one block, at or below the row yMin.
  const place = (a, b, yMin) => {
    const ink = glyphs.slice(a, b).flatMap((g) => g.ink);
    const origin = glyphs[a].first, width = glyphs[b - 1].last - origin + 1;
    let best = { fit: Infinity };
    for (let y = Math.max(area.y, yMin); y + text.height <= area.y + area.h; ++y)
      for (let x = area.x; x + width <= area.x + area.w; ++x) {
        const f = fit(ink, origin, x, y);
        if (f < best.fit)
          best = { x, y, fit: f };
      }
    return best.fit === Infinity ? null : { ...best, fits: glyphs.slice(a, b).map((g) => fit(g.ink, origin, best.x, best.y)) };
  };
  // One line where it fits in the box and matches there, else every first line that fits.
  const cuts = [];
  for (let c = glyphs.length; c > 0; --c)
    if (glyphs[c - 1].last - glyphs[0].first + 1 <= area.w)
      cuts.push(c);
  let best = null;
  for (const c of cuts) {
    if (best && best.lines === 1 && best.worst < GLYPH_FIT)
      break;
    const line1 = place(0, c, yMin);
    const line2 = line1 && c < glyphs.length ? place(c, glyphs.length, line1.y + 4) : null;
    if (!line1 || (c < glyphs.length && !line2))
      continue;
    const fits = [...line1.fits, ...(line2 ? line2.fits : [])];
    const worst = Math.max(...fits);
    if (!best || worst < best.worst)
      best = { worst, fits, lines: line2 ? 2 : 1, bottom: (line2 || line1).y + text.height };
  }
  return { glyphs: glyphs.length, ...(best || { worst: Infinity, fits: [], lines: 0, bottom: Infinity }) };
}

// The same for a message of several lines (a run-time error's): each line of the Linux label
// (a band of rows with ink) found below the one before.
function matchGlyphs(image, text, area) {
  const inkRow = (y) => { for (let x = 0; x < text.width; ++x) if (text.lum[y * text.width + x] < 128) return true; return false; };
  const bands = [];
  for (let y = 0; y < text.height; ++y) {
    if (!inkRow(y)) continue;
    const top = y;
    while (y + 1 < text.height && inkRow(y + 1)) ++y;
    bands.push([Math.max(0, top - 1), Math.min(text.height, y + 2)]);
  }
  let yMin = 0, glyphs = 0, lines = 0, worst = 0;
  const fits = [];
  for (const [top, bottom] of bands) {
    const line = { width: text.width, height: bottom - top, lum: text.lum.subarray(top * text.width, bottom * text.width) };
    const m = matchLine(image, line, area, yMin);
    glyphs += m.glyphs;
    lines += m.lines;
    worst = Math.max(worst, m.worst);
    fits.push(...m.fits);
    if (m.worst === Infinity)
      break;
    yMin = m.bottom;
  }
  return { glyphs, lines, worst, mean: fits.length ? fits.reduce((a, f) => a + f, 0) / fits.length : Infinity };
}

// The box's client area in the window: under its title bar (the rows that are mostly the
// platform's blue), as wide as the bar.
function boxArea(image) {
  const rows = new Map();
  for (const p of pixels(image, { x: 0, y: 0, w: 417, h: 217 }).filter((q) => blue(q.rgb))) {
    const y = Math.floor(p.y);
    if (!rows.has(y)) rows.set(y, []);
    rows.get(y).push(p.x);
  }
  const bar = [...rows.entries()].filter(([, xs]) => xs.length > 100);
  const xs = bar.flatMap(([, row]) => row);
  const [left, right] = [Math.min(...xs), Math.max(...xs)];
  const bottom = Math.max(...bar.map(([y]) => y));
  return { x: Math.floor(left), y: bottom + 1, w: Math.floor(right - left), h: 216 - bottom };
}

// The worst a glyph may fit and still be the same glyph of the same face; one missing leaves
// its ink's place blank, about 100 to 170 away.
const GLYPH_FIT = 40;

// A box over the window: its title bar, a band of the platform's blue across the window.
const blue = ([r, g, b]) => b > 150 && r < 100 && b - g > 40;
const boxShown = (image) => pixels(image, { x: 20, y: 20, w: 377, h: 80 }).filter((p) => blue(p.rgb)).length > 500;

async function compareBox(page, browser, name, what, message) {
  const image = await waitFor(`the ${what}`, async () => {
    const i = await shot(page, browser);
    return boxShown(i) ? i : null;
  }, 10000);
  if (shotDir)
    fs.writeFileSync(path.join(shotDir, `web-${name}.png`), image.png);
  const match = matchGlyphs(image, linuxText(name), boxArea(image));
  console.log(`${name}: the ${match.glyphs} glyph runs of the Linux message, set as Linux sets them, on ${match.lines} line(s);` +
              ` mean difference on their ink ${match.mean.toFixed(1)}, at the worst glyph ${match.worst.toFixed(1)}`);
  check(match.worst < GLYPH_FIT, `the ${what} shows 「${message.replace(/\n+/g, ' ')}」 as the Linux program draws it`);
}

await withPage(folder, async ({ page, browser }) => {
  await painted(page, browser);
  await click(page, centre(controls.Command3));
  await compareBox(page, browser, 'exit-question', 'exit question', exitQuestion);
  // いいえ: Tab from はい, then the space bar.
  await page.keyboard.press('Tab');
  await page.keyboard.press('Space');
  await waitFor('the question to go', async () => !boxShown(await shot(page, browser)), 5000);
  await click(page, centre(controls.Command1));
  await page.evaluate(() => window.qtLoader.module().eapproxSetCount(2147483640));
  await compareBox(page, browser, 'count-at-end', 'box at the count\'s end', countAtEnd);
  await page.keyboard.press('Enter');
  await waitFor('the box to go', async () => !boxShown(await shot(page, browser)), 5000);
  // A run-time error, the last thing the program shows before it ends.
  await page.evaluate(() => window.qtLoader.module().eapproxArmFault('Picture2', 'Cls'));
  await click(page, centre(controls.Command4));
  await compareBox(page, browser, 'runtime-error', 'run-time error', runtimeError);
  await page.keyboard.press('Enter');
  await waitFor('the ended page', () => page.evaluate(() => !document.getElementById('ended').hidden), 5000);
});
