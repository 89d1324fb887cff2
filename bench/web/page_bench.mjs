// SPDX-License-Identifier: MIT
// The page's figures, in headless Chromium on the loopback (the tests' harness): what it
// transfers compressed as the server sends it (gzip), when its first frame is drawn after the
// navigation started, the tick rate between a start and a stop 30 s apart, and the CPU of the
// browser's processes (and the page's main thread alone) while counting.
// usage: node page_bench.mjs PAGE-FOLDER SEAMS-FOLDER [SECONDS]
// (the page as it ships for its size and first frame; the driven one for its count)
import fs from 'node:fs';
import { centre, click, layout, painted, reading, sleep, withPage } from '../../tests/system/web/harness.mjs';

const [folder, seamsFolder, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 30);
const { controls } = layout();

// The first WebGL draw call of the page, in ms after the navigation started.
const firstDraw = () => {
  window.eapproxFirstDraw = 0;
  for (const kind of [WebGLRenderingContext, WebGL2RenderingContext]) {
    for (const call of ['drawArrays', 'drawElements']) {
      const original = kind.prototype[call];
      kind.prototype[call] = function (...args) {
        if (!window.eapproxFirstDraw)
          window.eapproxFirstDraw = performance.now();
        return original.apply(this, args);
      };
    }
  }
};

// CPU time of a process and its descendants, in seconds, from /proc.
function treeCpu(root) {
  const ticks = 100; // USER_HZ
  const children = new Map();
  for (const entry of fs.readdirSync('/proc').filter((e) => /^\d+$/.test(e))) {
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      children.set(Number(entry), { parent: Number(fields[1]), cpu: (Number(fields[11]) + Number(fields[12])) / ticks });
    } catch {
      // gone meanwhile
    }
  }
  let total = 0;
  const pending = [root];
  while (pending.length) {
    const pid = pending.pop();
    total += children.get(pid)?.cpu || 0;
    for (const [child, info] of children)
      if (info.parent === pid)
        pending.push(child);
  }
  return total;
}

await withPage(folder, async ({ page, browser, loadMs }) => {
  await painted(page, browser);
  const first = await page.evaluate(() => window.eapproxFirstDraw);
  const entries = await page.evaluate(() => performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
    .map((e) => ({ name: e.name.split('/').pop() || 'index.html', transfer: e.transferSize, body: e.decodedBodySize })));
  const transfer = entries.reduce((sum, e) => sum + e.transfer, 0);
  const body = entries.reduce((sum, e) => sum + e.body, 0);
  console.log(`page: ${entries.length} files, ${(transfer / 1e6).toFixed(2)} MB transferred (gzip), ${(body / 1e6).toFixed(2)} MB uncompressed`);
  for (const e of entries)
    console.log(`  ${e.name}: ${(e.transfer / 1e3).toFixed(0)} kB of ${(e.body / 1e3).toFixed(0)} kB`);
  console.log(`first frame: ${first.toFixed(0)} ms after the navigation started (running ${loadMs} ms)`);

  // The CPU of the page as it ships, counting at the slowest speed.
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const taskTime = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const pid = browser.process().pid;
  await click(page, centre(controls.Command1));
  const start = { wall: performance.now(), cpu: treeCpu(pid), task: await taskTime() };
  await sleep(seconds * 1000);
  const end = { wall: performance.now(), cpu: treeCpu(pid), task: await taskTime() };
  await click(page, centre(controls.Command2));
  const wall = (end.wall - start.wall) / 1000;
  console.log(`CPU while counting (${wall.toFixed(1)} s): the browser's processes ` +
              `${((end.cpu - start.cpu) / wall).toFixed(3)} of a core, the page's main thread ` +
              `${((end.task - start.task) / wall).toFixed(3)}`);
}, { beforeLoad: firstDraw });

// The count, read from the driven page.
await withPage(seamsFolder, async ({ page, browser }) => {
  await painted(page, browser);
  await click(page, centre(controls.Command1));
  const start = { wall: performance.now(), count: (await reading(page)).count };
  await sleep(seconds * 1000);
  const end = { wall: performance.now(), count: (await reading(page)).count };
  await click(page, centre(controls.Command2));
  const wall = (end.wall - start.wall) / 1000;
  console.log(`counting ${wall.toFixed(2)} s: ${end.count - start.count} ticks, ${((end.count - start.count) / wall).toFixed(1)} a second`);

  // A hidden tab: the browser wakes its timers seldom; the count follows the clock all the same,
  // and shows it once the tab is shown again.
  await click(page, centre(controls.Command1));
  const other = await browser.newPage();
  await other.bringToFront();
  const hidden = { wall: performance.now(), count: (await reading(page)).count,
                   state: await page.evaluate(() => document.visibilityState) };
  await sleep(10000);
  await page.bringToFront();
  const shown = { wall: performance.now(), count: (await reading(page)).count };
  await click(page, centre(controls.Command2));
  await other.close();
  const away = (shown.wall - hidden.wall) / 1000;
  console.log(`tab ${hidden.state} for ${away.toFixed(2)} s while counting: ${shown.count - hidden.count} ticks ` +
              `when shown again (${((shown.count - hidden.count) / away).toFixed(1)} a second)`);
});
