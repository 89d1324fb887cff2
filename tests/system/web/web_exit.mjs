// SPDX-License-Identifier: MIT
// 終　了 in the page: the exit chime, then the question; いいえ leaves the window as it was,
// はい ends the program, and the page says so plainly and how to start again, with no error on
// the console. The question is answered from the keyboard as on the desktop, with no click in
// it: Y, N, Alt+Y, Alt+N, Escape (いいえ), Enter (the focused answer), Tab round its buttons;
// and Tab to the speeds shows the focus frame on 低　速.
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

// The keyboard alone, from the page's first focus (計算開始): Tab to 終　了, Enter asks. Each
// case is the keys pressed in the box and the answer they give; いいえ leaves the focus on
// 終　了, from where Enter asks again. はい ends the program, so each load ends with one.
const endedOf = (page) => page.evaluate(() => !document.getElementById('ended').hidden);
// What the predicate gives within a few seconds, or null: the check that follows says what failed.
const within = async (predicate, ms = 5000) => {
  const end = Date.now() + ms;
  for (;;) {
    const value = await predicate();
    if (value || Date.now() > end)
      return value || null;
    await sleep(50);
  }
};
const focusOf = (page) => page.evaluate(() => {
  const a = document.activeElement;
  return { control: a.dataset.eapproxControl ?? null, text: a === document.body ? '(the page)' : a.textContent,
           inBox: !!a.closest('[role="dialog"]'), box: !!document.querySelector('[role="dialog"]') };
});
const press = async (page, combo) => {
  const keys = combo.split('+');
  for (const k of keys.slice(0, -1))
    await page.keyboard.down(k);
  await page.keyboard.press(keys[keys.length - 1]);
  for (const k of keys.slice(0, -1).reverse())
    await page.keyboard.up(k);
};
const loads = [
  [{ keys: ['Escape'], answer: 'いいえ' },
   { keys: ['KeyN'], answer: 'いいえ' },
   { keys: ['Alt+KeyN'], answer: 'いいえ' },
   // Tab goes to いいえ, Enter answers what has the focus.
   { keys: ['Tab', 'Enter'], answer: 'いいえ', focus: ['いいえ(N)'] },
   // Tab goes round the two answers and never out of the box; Shift+Tab goes back.
   { keys: ['Tab', 'Tab', 'Shift+Tab', 'Space'], answer: 'いいえ', focus: ['いいえ(N)', 'はい(Y)', 'いいえ(N)'] },
   { keys: ['KeyY'], answer: 'はい' }],
  // As fast as a typist: 終　了 pressed again in the very moment the box goes.
  [{ keys: ['Escape'], answer: 'いいえ', thenAtOnce: true }, { keys: ['Alt+KeyY'], answer: 'はい' }],
  [{ keys: ['Tab', 'Tab', 'Enter'], answer: 'はい', focus: ['いいえ(N)', 'はい(Y)'] }],
];
// The focus frame of the platform's style, its blue, in an option's place.
const framed = (image, c) => pixels(image, c).filter(({ rgb: [r, , b] }) => b - r > 40).length;
for (const [load, cases] of loads.entries()) {
  await withPage(folder, async ({ page, browser, messages }) => {
    const unfocused = await painted(page, browser);
    await page.keyboard.press('Tab');
    await waitFor('the page\'s focus on 終　了', async () => (await focusOf(page)).control === 'Command3', 5000);
    if (load === 0) {
      // Tab on to the speeds: 低　速 shows its focus frame at once, before any arrow key, as the
      // window shows a focus moved by the keyboard.
      await page.keyboard.press('Tab');
      await waitFor('the page\'s focus on 低　速', async () => (await focusOf(page)).control === 'Option3', 5000);
      const before = framed(unfocused, controls.Option3);
      const after = await within(async () => {
        const n = framed(await shot(page, browser), controls.Option3);
        return n > before + 20 ? n : null;
      });
      check(after !== null, `Tab to 低　速 draws its focus frame (${after} pixels of its blue, ${before} before)`);
      await press(page, 'Shift+Tab');
      await waitFor('the page\'s focus back on 終　了', async () => (await focusOf(page)).control === 'Command3', 5000);
    }
    let pressed = false;
    for (const { keys, answer, focus = [], thenAtOnce = false } of cases) {
      const what = keys.join(', ');
      if (!pressed)
        await page.keyboard.press('Enter');
      pressed = false;
      const asked = await within(async () => {
        const f = await focusOf(page);
        return f.inBox && f.text === 'はい(Y)' ? f : null;
      });
      check(asked !== null, `${what}: Enter on 終　了 asks, the focus on はい in the box (${JSON.stringify(await focusOf(page))})`);
      // The box shown and its first key taken only once the window has drawn it.
      await waitFor(`${what}: the box drawn`, async () => boxShown(await shot(page, browser)), 5000);
      if (thenAtOnce) {
        // Enter's click on 終　了 handed on in the task in which the box goes.
        await page.evaluate(() => {
          const observer = new MutationObserver(() => {
            if (document.querySelector('[role="dialog"]'))
              return;
            observer.disconnect();
            document.querySelector('[data-eapprox-control="Command3"]').click();
          });
          observer.observe(document.body, { childList: true, subtree: true });
        });
        pressed = true;
      }
      for (const [i, combo] of keys.entries()) {
        await press(page, combo);
        if (i < focus.length) {
          const f = await within(async () => {
            const now = await focusOf(page);
            return now.inBox && now.text === focus[i] ? now : null;
          });
          check(f !== null, `${what}: after ${combo} the focus is on ${focus[i]} in the box (${JSON.stringify(await focusOf(page))})`);
        }
      }
      // After a press at once, the next case's question tells whether it was taken.
      if (answer === 'いいえ' && !thenAtOnce) {
        const back = await within(async () => {
          const f = await focusOf(page);
          return !f.box && f.control === 'Command3' ? f : null;
        });
        check(back !== null && !(await endedOf(page)),
              `${what}: answered いいえ, the focus back on 終　了, the program goes on (${JSON.stringify(await focusOf(page))})`);
      } else if (answer === 'はい') {
        const done = await within(() => endedOf(page));
        check(done, `${what}: answered はい, the program has ended`);
      }
    }
    const errors = messages.filter((m) => m.type === 'error' || m.type === 'pageerror');
    check(errors.length === 0, `keys: no error on the console (${JSON.stringify(errors)})`);
  });
}
