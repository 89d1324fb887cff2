// SPDX-License-Identifier: MIT
// A start and a stop by real clicks in the page: the count ran, and the value shown is the
// correctly rounded (1 + 1/n)^n of that count to the bit, as the Linux build's power computes
// it (its sweep checks that against an arbitrary-precision reference); then at the top speed,
// and 初期化 clears both panels.
import { execFileSync } from 'node:child_process';
import { centre, check, click, layout, luminance, painted, pixels, reading, shot, sleep, withPage } from './harness.mjs';

const [folder, powerSweep] = process.argv.slice(2);
const { controls } = layout();

function expectedBits(count) {
  const [n, bits] = execFileSync(powerSweep, [String(count)], { encoding: 'utf8' }).trim().split(' ');
  if (Number(n) !== count)
    throw new Error(`power_sweep answered for ${n}, not ${count}`);
  return bits;
}

// printf's %.15g for the values the panel shows (between 2 and 3).
const text15 = (bits) => {
  const value = new DataView(new BigUint64Array([BigInt(`0x${bits}`)]).buffer).getFloat64(0, true);
  return String(Number(value.toPrecision(15)));
};

await withPage(folder, async ({ page, browser, messages }) => {
  await painted(page, browser);
  let previous = 0;
  for (const [option, least] of [['Option3', 1], ['Option4', 10000]]) {
    await click(page, centre(controls[option]));
    await click(page, centre(controls.Command1));
    await sleep(1500);
    await click(page, centre(controls.Command2));
    const r = await reading(page);
    console.log(`${option}: count ${r.count}, bits ${r.bits}, shown ${r.shown}`);
    check(r.count - previous >= least * 500, `${option}: the count ran between the clicks (${r.count})`);
    check((r.count - previous) % least === 0, `${option}: the count grew by its step, ${least}`);
    previous = r.count;
    check(r.bits === expectedBits(r.count), `${option}: the value is the correctly rounded (1 + 1/n)^n to the bit`);
    check(r.shown === text15(r.bits), `${option}: the panel shows its 15 digits (${r.shown})`);
    const later = await reading(page);
    await sleep(300);
    check((await reading(page)).count === later.count, `${option}: the count stays after the stop`);
  }
  await click(page, centre(controls.Command4));
  await sleep(300);
  const cleared = await reading(page);
  check(cleared.count === 0, 'after 初期化 the count is 0');
  const image = await shot(page, browser);
  check(['Picture1', 'Picture2'].every((name) => pixels(image, controls[name], 4).every((p) => luminance(p.rgb) > 245)),
        'after 初期化 both panels are empty');
  const errors = messages.filter((m) => m.type === 'error' || m.type === 'pageerror');
  check(errors.length === 0, `no error on the console (${JSON.stringify(errors)})`);
});
