// SPDX-License-Identifier: MIT
// 終　了 in the page: the exit chime, then the question; いいえ leaves the window as it was,
// はい ends the program, and the page says so plainly and how to start again, with no error on
// the console.
import fs from 'node:fs';
import path from 'node:path';
import { centre, check, click, layout, painted, pixels, shot, sleep, waitFor, withPage } from './harness.mjs';

const folder = process.argv[2];
const { controls } = layout();
const tap = fs.readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), 'audio-tap.js'), 'utf8');
const shotDir = process.env.EAPPROX_WEB_SHOTS;

// Whether the question's box is drawn over the window: its title bar, a band of the
// platform's blue across the middle of the window.
const blue = ([r, g, b]) => b > 150 && r < 100 && b - g > 40;
const boxShown = (image) => pixels(image, { x: 60, y: 40, w: 300, h: 40 }).filter((p) => blue(p.rgb)).length > 500;
const differs = (a, b) => a.png.compare(b.png) !== 0;

await withPage(folder, async ({ page, browser, messages }) => {
  await painted(page, browser);
  const ended = () => page.evaluate(() => !document.getElementById('ended').hidden);
  for (const answer of ['いいえ', 'はい']) {
    await page.evaluate(() => { window.eapproxHeard.rms = 0; });
    await click(page, centre(controls.Command3));
    const box = await waitFor('the exit question', async () => {
      const image = await shot(page, browser);
      return boxShown(image) ? image : null;
    }, 5000);
    if (shotDir)
      fs.writeFileSync(path.join(shotDir, `web-exit-question.png`), box.png);
    const heard = await waitFor('the exit chime', async () => {
      const h = await page.evaluate(() => window.eapproxHeard);
      return h.rms > 0.02 ? h : null;
    }, 5000);
    check(heard.rms > 0.02, `${answer}: the exit chime sounds with the question`);
    check(!(await ended()), `${answer}: the program runs while the question is asked`);
    await sleep(300);
    // The question's buttons, はい first and focused: Enter answers はい; Tab moves to いいえ.
    if (answer === 'いいえ') {
      await page.keyboard.press('Tab');
      await page.keyboard.press('Space');
      await waitFor('the question to go', async () => !boxShown(await shot(page, browser)), 5000);
      check(!(await ended()), 'いいえ: the window is back and the program goes on');
      const stopped = await shot(page, browser);
      await click(page, centre(controls.Command1));
      await sleep(300);
      await click(page, centre(controls.Command2));
      check(differs(await shot(page, browser), stopped), 'いいえ: the window still counts');
    } else {
      await page.keyboard.press('Enter');
      await waitFor('the ended page', ended, 5000);
      const notice = await page.evaluate(() => ({
        text: document.getElementById('ended').innerText,
        canvas: document.getElementById('screen').hidden,
      }));
      check(notice.canvas, 'はい: the window is gone from the page');
      check(/終了しました/.test(notice.text) && /再読み込み/.test(notice.text),
            `はい: the page says the program has ended and how to start again (${JSON.stringify(notice.text)})`);
      await sleep(1500);
    }
  }
  if (shotDir)
    fs.writeFileSync(path.join(shotDir, 'web-ended.png'), await page.screenshot());
  const errors = messages.filter((m) => m.type === 'error' || m.type === 'pageerror');
  check(errors.length === 0, `no error on the console (${JSON.stringify(errors)})`);
}, { beforeLoad: tap });
