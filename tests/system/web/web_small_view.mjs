// SPDX-License-Identifier: MIT
// The window in views of every size a classroom has: a phone in portrait (where the window is
// wider than the view), in landscape, a tablet, and a frame of the browser's default size in a
// course page on a phone. Where the view is smaller, the window is shown whole, scaled as a
// whole, in the screen's own pixels where they are fine enough, and taps land on the control
// under the finger; where it has room, it keeps its design size. A drag that starts on the
// window pans the page around it and presses nothing.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { check, engineName, fail, layout, luminance, pixels, skip, sleep, waitFor, withPage } from './harness.mjs';
import { design, pagePoint, shown, windowShot } from './view.mjs';

const folder = process.argv[2];
const engine = process.env.EAPPROX_WEB_ENGINE || 'chromium';
// A touch screen, a phone's viewport and frames are Chromium's to emulate; in the other engines
// the view is given its size while the page runs (a phone turned round), and the mouse clicks.
const touch = engine === 'chromium';
const shotDir = process.env.EAPPROX_WEB_SHOTS;
const { controls } = layout();
const centre = (c) => ({ x: c.x + c.w / 2, y: c.y + c.h / 2 });

const views = touch ? [
  { name: 'phone, portrait', width: 360, height: 640, ratio: 3, mobile: true, fits: false },
  { name: 'phone, portrait, plain screen', width: 360, height: 640, ratio: 1, mobile: false, fits: false },
  { name: 'phone, landscape', width: 640, height: 360, ratio: 3, mobile: true, fits: true },
  { name: 'tablet', width: 1024, height: 768, ratio: 2, mobile: true, fits: true },
] : [
  // GTK keeps WebKit's window wider than 360 pixels: there the view is made too short instead.
  ...(engine === 'webkit' ? [] : [{ name: 'narrow view', width: 360, height: 640, ratio: 1, fits: false }]),
  { name: 'short view', width: 640, height: 180, ratio: 1, fits: false },
  { name: 'wide view', width: 640, height: 360, ratio: 1, fits: true },
];
const press = touch ? 'tap' : 'click';

const readingIn = async (frame) => {
  const [count] = (await frame.evaluate(() => window.qtLoader.module().eapproxReading())).split(' ');
  return Number(count);
};
const running = (frame) => frame.evaluate(() => document.getElementById('status').hidden).catch(() => false);

// A tap at a point of the window, in design pixels; the frame's place in the page if in one.
async function tap(page, frame, point, offset = { x: 0, y: 0 }) {
  const at = await pagePoint(frame, point);
  if (touch)
    await page.touchscreen.tap(offset.x + at.x, offset.y + at.y);
  else
    await page.mouse.click(offset.x + at.x, offset.y + at.y);
}

// A finger put on a point of the window and moved up by `distance` CSS pixels, as a pan.
async function drag(page, frame, point, distance, offset = { x: 0, y: 0 }) {
  const at = await pagePoint(frame, point);
  const [x, y] = [offset.x + at.x, offset.y + at.y];
  await page.touchscreen.touchStart(x, y);
  for (let step = 1; step <= 10; ++step) {
    await page.touchscreen.touchMove(x, y - (distance * step) / 10);
    await sleep(16);
  }
  await page.touchscreen.touchEnd();
}

// The count runs (it grows), or holds still.
async function grows(frame) {
  const before = await readingIn(frame);
  return waitFor('the count to grow', async () => (await readingIn(frame)) > before, 5000).then(() => true);
}
async function holds(frame) {
  const before = await readingIn(frame);
  await sleep(400);
  return (await readingIn(frame)) === before;
}

// On a whole device pixel, as far as the browser's layout (in 64ths of a CSS pixel) places it.
const whole = (device) => Math.abs(device - Math.round(device)) < 0.05;

// What the window's box must be in a view: whole inside it, scaled as a whole, drawn at the
// screen's own pixels where Qt can draw them (one device pixel a point at least).
function checkBox(view, box) {
  const where = `${view.name} (${view.width} x ${view.height} at ${view.ratio})`;
  check(box.x >= 0 && box.y >= 0 && box.x + box.w <= box.view.w + 0.01 && box.y + box.h <= box.view.h + 0.01,
        `${where}: the window lies whole inside the view (${box.w.toFixed(1)} x ${box.h.toFixed(1)} at ${box.x.toFixed(1)}, ${box.y.toFixed(1)})`);
  check(box.scroll.w <= box.view.w && box.scroll.h <= box.view.h, `${where}: the page does not reach past the view (${box.scroll.w} x ${box.scroll.h})`);
  if (view.fits) {
    check(Math.abs(box.w - design.w) < 0.01 && Math.abs(box.h - design.h) < 0.01, `${where}: the window keeps its design size`);
  } else {
    check(box.w < design.w && Math.abs(box.scaleX - box.scaleY) < 0.005 &&
          (box.w >= box.view.w - 1 || box.h >= box.view.h - 1),
          `${where}: the window is scaled down as a whole to fill the view's width or height (${box.scaleX.toFixed(4)} x ${box.scaleY.toFixed(4)})`);
  }
  const device = { w: box.w * box.ratio, h: box.h * box.ratio };
  const sharp = box.ratio * box.scaleX >= 1;
  if (sharp) {
    check(Math.abs(box.bitmap.w - device.w) < 0.01 && Math.abs(box.bitmap.h - device.h) < 0.01 &&
          whole(box.x * box.ratio) && whole(box.y * box.ratio),
          `${where}: each of the canvas's pixels is one of the screen (${box.bitmap.w} x ${box.bitmap.h} for ${device.w.toFixed(2)} x ${device.h.toFixed(2)})`);
  } else {
    check(box.bitmap.w === design.w && box.bitmap.h === design.h,
          `${where}: drawn at a device pixel a point, which the browser shrinks (${box.bitmap.w} x ${box.bitmap.h})`);
  }
}

// Each control that a tap changes, tapped where the window shows it.
async function taps(page, frame, where, offset) {
  const dot = async (name) => {
    const c = controls[name];
    const image = await windowShot(frame, null, offset);
    return pixels(image, { x: c.x + 4, y: c.y + c.h / 2 - 2, w: 4, h: 4 }).filter((p) => luminance(p.rgb) < 128).length;
  };
  await tap(page, frame, { x: controls.Option4.x + 8, y: controls.Option4.y + controls.Option4.h / 2 }, offset);
  await waitFor('光　速 to be selected', async () => (await dot('Option4')) > 0 && (await dot('Option3')) === 0, 5000);
  check(true, `${where}: a ${press} on 光　速 selects it`);
  await tap(page, frame, centre(controls.Command1), offset);
  check(await grows(frame), `${where}: a ${press} on 計算開始 starts the count`);
  check((await readingIn(frame)) % 10000 === 0, `${where}: in steps of 光　速`);
  await tap(page, frame, centre(controls.Command2), offset);
  await sleep(200);
  check(await holds(frame), `${where}: a ${press} on 計算停止 stops it`);
  await tap(page, frame, centre(controls.Command4), offset);
  await waitFor('the count to be reset', async () => (await readingIn(frame)) === 0, 5000);
  check(true, `${where}: a ${press} on 初期化 sets it back to 0`);
  await tap(page, frame, { x: controls.Option3.x + 8, y: controls.Option3.y + controls.Option3.h / 2 }, offset);
  await waitFor('低　速 to be selected', async () => (await dot('Option3')) > 0, 5000);
}

// The course page is served beside the page, under the same strict policy a school's server
// sends: its looks come from a style sheet of its own, as nothing inline is allowed there.
const COURSE = 'course.html';
function withCourse(pageFolder) {
  const served = fs.mkdtempSync(path.join(os.tmpdir(), 'eapprox-course-'));
  for (const name of fs.readdirSync(pageFolder))
    fs.symlinkSync(path.join(path.resolve(pageFolder), name), path.join(served, name));
  fs.writeFileSync(path.join(served, COURSE), [
    '<!DOCTYPE html>', '<html lang="ja">', '<meta charset="utf-8">',
    '<meta name="viewport" content="width=device-width, initial-scale=1">',
    '<title>第3回 ネイピア数</title>', '<link rel="icon" href="eapprox-64.png">',
    '<link rel="stylesheet" href="course.css">',
    '<p class="intro">第3回 ネイピア数</p>', '<iframe src="./" title="自然対数の底ｅの近似"></iframe>',
    '<p class="exercises">練習問題</p>', ''].join('\n'));
  fs.writeFileSync(path.join(served, 'course.css'), '.intro { height: 300px; }\n.exercises { height: 1500px; }\n');
  return served;
}
const served = touch ? withCourse(folder) : folder;
process.on('exit', () => { if (served !== folder) fs.rmSync(served, { recursive: true, force: true }); });

await withPage(served, async ({ page, browser, url }) => {
  const userAgent = touch ? await browser.userAgent() : null;
  for (const view of views) {
    if (touch) {
      await page.emulate({ viewport: { width: view.width, height: view.height, deviceScaleFactor: view.ratio,
                                       hasTouch: true, isMobile: view.mobile }, userAgent });
      await page.reload();
      await waitFor('the program to run', () => running(page), 60000);
    } else {
      await page.setViewport({ width: view.width, height: view.height });
      await waitFor('the page to take the view', async () => {
        const box = await shown(page);
        return box.view.w === view.width && (view.fits ? box.scaleX === 1 : box.scaleX < 1);
      }, 10000);
    }
    await waitFor('the window to be painted', async () => {
      const image = await windowShot(page, browser);
      return luminance(image.at(controls.Picture1.x + 20, controls.Picture1.y + 10)) > 245;
    });
    const box = await shown(page);
    checkBox(view, box);
    const where = view.name;
    if (shotDir && !view.fits)
      fs.writeFileSync(path.join(shotDir, `web-${view.name.replace(/[ ,]+/g, '-')}.png`), await page.screenshot());
    // The taps' places matter where the window is scaled; where it is not, one will do.
    if (!view.fits) {
      await taps(page, page, where);
    } else {
      await tap(page, page, centre(controls.Command1));
      check(await grows(page), `${where}: a ${press} on 計算開始 starts the count`);
      await tap(page, page, centre(controls.Command2));
      await sleep(200);
      check(await holds(page), `${where}: a ${press} on 計算停止 stops it`);
      await tap(page, page, centre(controls.Command4));
      await waitFor('the count to be reset', async () => (await readingIn(page)) === 0, 5000);
    }
    // A pan that starts on 計算開始 starts nothing.
    if (touch) {
      await drag(page, page, centre(controls.Command1), 80);
      check(await holds(page) && (await readingIn(page)) === 0, `${where}: a drag that starts on 計算開始 does not start the count`);
    }
  }
  if (!touch) {
    skip('taps, drags and a frame in a course page', `${engineName} here has no touch screen to emulate`);
    return;
  }

  // A frame of the browser's default size (300 x 150) in a course page that is longer than the
  // phone's screen.
  const view = { name: 'a 300 x 150 frame in a course page on a phone', width: 360, height: 640, ratio: 2, mobile: true, fits: false };
  await page.emulate({ viewport: { width: view.width, height: view.height, deviceScaleFactor: view.ratio, hasTouch: true, isMobile: true }, userAgent });
  await page.goto(`${url}${COURSE}`);
  const frame = await waitFor('the frame', async () => page.frames().find((f) => f !== page.mainFrame() && f.url().startsWith(url)));
  await waitFor('the program to run in the frame', () => running(frame), 60000);
  const frameBox = await (await page.$('iframe')).boundingBox();
  const inner = await frame.evaluate(() => [document.documentElement.clientWidth, document.documentElement.clientHeight]);
  // The frame's content inside its border.
  const offset = { x: frameBox.x + (frameBox.width - inner[0]) / 2, y: frameBox.y + (frameBox.height - inner[1]) / 2 };
  await waitFor('the window to be painted', async () => {
    const image = await windowShot(frame, browser, offset);
    return luminance(image.at(controls.Picture1.x + 20, controls.Picture1.y + 10)) > 245;
  });
  checkBox({ ...view, width: inner[0], height: inner[1] }, await shown(frame));
  if (shotDir)
    fs.writeFileSync(path.join(shotDir, 'web-frame-300x150.png'), await page.screenshot());
  await taps(page, frame, view.name, offset);
  await tap(page, frame, centre(controls.Command1), offset);
  check(await grows(frame), `${view.name}: the count runs again`);
  const scrolled = await page.evaluate(() => window.scrollY);
  await drag(page, frame, centre(controls.Command2), 200, offset);
  const { after } = await waitFor('the page to settle', async () => {
    const y = await page.evaluate(() => window.scrollY);
    await sleep(150);
    return y === (await page.evaluate(() => window.scrollY)) ? { after: y } : null;
  });
  check(after - scrolled > 100, `${view.name}: a drag that starts on the window scrolls the course page (${scrolled} → ${after})`);
  check(await grows(frame), `${view.name}: the drag, though it started on 計算停止, did not stop the count`);
});
if (process.exitCode)
  fail('the window does not fit its view');
