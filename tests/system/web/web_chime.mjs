// SPDX-License-Identifier: MIT
// A chime heard: 初期化 after a run plays pinpon.wav through Web Audio, read back by an
// AnalyserNode on the way to the output; nothing sounds before the user's first click.
import fs from 'node:fs';
import path from 'node:path';
import { centre, check, click, layout, painted, sleep, waitFor, withPage } from './harness.mjs';

const folder = process.argv[2];
const { controls } = layout();
const tap = fs.readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), 'audio-tap.js'), 'utf8');

await withPage(folder, async ({ page, browser, messages }) => {
  await painted(page, browser);
  await sleep(500);
  let heard = await page.evaluate(() => window.eapproxHeard);
  check(heard.contexts === 0 && heard.rms === 0, 'no sound and no audio context before the first click');
  await click(page, centre(controls.Command1));
  await sleep(200);
  await click(page, centre(controls.Command2));
  await click(page, centre(controls.Command4));
  heard = await waitFor('the chime', async () => {
    const h = await page.evaluate(() => window.eapproxHeard);
    return h.rms > 0.02 ? h : null;
  }, 5000);
  console.log(`heard: RMS ${heard.rms.toFixed(3)}, strongest at ${heard.frequency.toFixed(0)} Hz`);
  check(heard.rms > 0.02, 'the chime is heard at the output');
  check(heard.frequency > 200 && heard.frequency < 4000, 'its strongest frequency is a chime\'s');
  const warnings = messages.filter((m) => /sound|chime/.test(m.text));
  check(warnings.length === 0, `nothing said about the sound (${JSON.stringify(warnings)})`);
  const errors = messages.filter((m) => m.type === 'error' || m.type === 'pageerror');
  check(errors.length === 0, `no error on the console (${JSON.stringify(errors)})`);
}, { beforeLoad: tap });

// A browser without Web Audio: the window works on, and the page says so once on its console,
// not once per chime.
await withPage(folder, async ({ page, browser, messages }) => {
  await painted(page, browser);
  await click(page, centre(controls.Command1));
  await sleep(200);
  await click(page, centre(controls.Command2));
  await click(page, centre(controls.Command4));
  await click(page, centre(controls.Command1));
  await sleep(200);
  await click(page, centre(controls.Command2));
  await click(page, centre(controls.Command4));
  await sleep(500);
  const said = messages.filter((m) => /no sound device/.test(m.text));
  console.log(JSON.stringify(said));
  check(said.length === 1, 'without Web Audio the page says once that there is no sound device');
  check(/Web Audio/.test(said[0].text) && said[0].type === 'warn', 'as a warning that names Web Audio');
  const errors = messages.filter((m) => m.type === 'error' || m.type === 'pageerror');
  check(errors.length === 0, `no error on the console (${JSON.stringify(errors)})`);
}, { beforeLoad: () => { delete window.AudioContext; delete window.webkitAudioContext; } });
