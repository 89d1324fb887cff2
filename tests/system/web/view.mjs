// SPDX-License-Identifier: MIT
// The window as the page shows it in a view of any size and zoom: where it lies on the screen
// and at what scale, its picture in the screen's own pixels, and input at a point of the window
// (in the window's design pixels) wherever it is shown.
import { decode, fail, layout, luminance } from './harness.mjs';

export const design = { w: 417, h: 217 };

// The page's ratio of device pixels to CSS pixels, as its media queries see it (the page tells
// Qt its own in window.devicePixelRatio).
export async function deviceRatio(page) {
  return page.evaluate(() => {
    let [low, high] = [0.05, 20];
    for (let i = 0; i < 40; ++i) {
      const middle = (low + high) / 2;
      if (matchMedia(`(min-resolution: ${middle}dppx)`).matches)
        low = middle;
      else
        high = middle;
    }
    return Math.round(low * 1000) / 1000;
  });
}

// The canvas's box as the browser lays it out on the screen (the page tells Qt another), its
// scale from design pixels to CSS pixels, and the canvas's own pixels.
export async function shown(page) {
  const ratio = await deviceRatio(page);
  return page.evaluate((ratio) => {
    const canvas = document.getElementById('window');
    const r = Element.prototype.getBoundingClientRect.call(canvas);
    return { x: r.x, y: r.y, w: r.width, h: r.height, scaleX: r.width / 417, scaleY: r.height / 217,
             ratio, bitmap: { w: canvas.width, h: canvas.height },
             view: { w: document.documentElement.clientWidth, h: document.documentElement.clientHeight },
             scroll: { w: document.documentElement.scrollWidth, h: document.documentElement.scrollHeight } };
  }, ratio);
}

// A point of the window in the page's CSS pixels.
export async function pagePoint(page, point) {
  const box = await shown(page);
  return { x: box.x + point.x * box.scaleX, y: box.y + point.y * box.scaleY };
}

export async function clickAt(page, point) {
  const at = await pagePoint(page, point);
  await page.mouse.click(at.x, at.y);
}

export async function tapAt(page, point) {
  const at = await pagePoint(page, point);
  await page.touchscreen.tap(at.x, at.y);
}

// The window's picture in the screen's pixels, read at points of the window in design pixels.
// The whole view is taken: a zoomed headful browser reads a clip in unzoomed pixels. In a frame,
// the page's view is taken, with the frame's content at `offset` in it.
export async function windowShot(target, browser, offset = { x: 0, y: 0 }) {
  const box = await shown(target);
  const page = target.screenshot ? target : target.page();
  const inner = await page.evaluate(() => window.innerWidth);
  const png = await page.screenshot();
  const image = await decode(browser, Buffer.from(png), 1);
  const k = image.width / inner;
  const scale = k * box.scaleX;
  const [left, top] = [offset.x + box.x, offset.y + box.y];
  return { ...image, scale, box,
           at: (x, y) => image.at((left + x * box.scaleX) * k, (top + y * box.scaleY) * k) };
}

// Points of the window at least `margin` design pixels away from every placed control and off
// the line under the buttons: where the window shows only its ground.
export function emptyPoints(margin = 3) {
  const { controls } = layout();
  const rects = Object.values(controls).filter((c) => c.w > 0 && c.h > 0);
  const points = [];
  for (let y = margin; y < design.h - margin; y += 2)
    for (let x = margin; x < design.w - margin; x += 2) {
      if (y >= 22 && y <= 30)
        continue;
      if (rects.some((c) => x > c.x - margin && x < c.x + c.w + margin && y > c.y - margin && y < c.y + c.h + margin))
        continue;
      points.push({ x, y });
    }
  if (points.length < 500)
    fail(`only ${points.length} points of the window show its ground: the table has changed`);
  return points;
}

// The share of the empty points that show the window's ground colour (the most common shade
// among them), and that shade.
export function groundShare(image, points) {
  const shades = points.map((p) => Math.round(luminance(image.at(p.x, p.y))));
  const counts = new Map();
  for (const s of shades)
    counts.set(s, (counts.get(s) || 0) + 1);
  const [ground] = [...counts.entries()].sort((a, b) => b[1] - a[1])[0];
  return { ground, share: shades.filter((s) => Math.abs(s - ground) <= 8).length / shades.length };
}
