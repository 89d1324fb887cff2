// SPDX-License-Identifier: MIT
// The window as a screen reader meets it in the page: the browser's accessibility tree, read
// over the DevTools protocol (Accessibility.getFullAXTree), names the controls and the speed
// group as the desktop's AT-SPI tree does, with their states; the page's focus and the window's
// follow each other; a run stopped is told in the live region with the panels' values, and the
// panels cleared too; nothing of the page changes while the count runs.
import { centre, check, click, layout, reading, sleep, waitFor, withPage } from './harness.mjs';

const folder = process.argv[2];
const { controls, title } = layout();
const START = '計算開始', STOP = '計算停止', EXIT = '終\u3000了', RESET = '初期化';
// Top to bottom, as the arrow keys walk them.
const OPTIONS = ['光\u3000速', '高\u3000速', '中\u3000速', '低\u3000速'];
const FORMULA = 'e = lim (1 + 1/n)^n, n → ∞';

const value = (v) => (v ? v.value : undefined);
const property = (node, name) => value((node.properties || []).find((p) => p.name === name)?.value);

// The tree as nodes with their children, leaving out what the browser ignores.
async function axTree(cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const build = (n) => {
    const children = (n.childIds || []).flatMap((id) => {
      const c = byId.get(id);
      if (!c)
        return [];
      const built = build(c);
      return c.ignored ? built.children : [built];
    });
    return {
      role: value(n.role), name: value(n.name) ?? '', description: value(n.description) ?? '',
      disabled: property(n, 'disabled') === true, checked: property(n, 'checked') === 'true',
      focused: property(n, 'focused') === true, live: property(n, 'live'),
      backendId: n.backendDOMNodeId, children,
    };
  };
  return build(nodes[0]);
}

function* walk(node) {
  yield node;
  for (const child of node.children)
    yield* walk(child);
}

function print(node, depth = 0) {
  if (node.role === 'InlineTextBox' || node.role === 'StaticText')
    return;
  const states = ['disabled', 'checked', 'focused'].filter((s) => node[s]);
  console.log(`${'  '.repeat(depth)}[${node.role}] name=${JSON.stringify(node.name)}` +
              (node.description ? ` description=${JSON.stringify(node.description)}` : '') +
              (node.live ? ` live=${node.live}` : '') + (states.length ? ` ${states.join(',')}` : ''));
  for (const child of node.children)
    print(child, depth + 1);
}

// The window's part of the tree: the region, its buttons, options and panels, the live region.
function windowOf(tree) {
  const region = [...walk(tree)].find((n) => n.role === 'region' && n.name.startsWith(title.trim()));
  if (!region)
    return null;
  const inside = [...walk(region)];
  const buttons = Object.fromEntries(inside.filter((n) => n.role === 'button').map((n) => [n.name, n]));
  const group = inside.find((n) => n.role === 'radiogroup');
  const options = group ? group.children.filter((n) => n.role === 'radio') : [];
  // Each panel named by its caption and its number ("ｎ＝ 40613"), keyed by the caption.
  const panels = Object.fromEntries(inside.filter((n) => n.role === 'LabelText').map((n) => {
    const [caption, ...number] = n.name.split(' ');
    return [caption, { ...n, value: number.join(' ') }];
  }));
  const live = [...walk(tree)].find((n) => n.live === 'polite' && n.role === 'status' &&
                                          !inside.includes(n) && n.name !== '読み込み中…');
  const focused = [...walk(tree)].find((n) => n.focused && n.role !== 'RootWebArea');
  return { region, buttons, group, options, panels, live, focused };
}

const liveText = (page) => page.evaluate(() => {
  const live = document.querySelector('[id$="-announcement"]');
  return live ? live.textContent : null;
});
const windowFocus = (page) => page.evaluate(() => window.qtLoader.module().eapproxFocus());

function checkStates(w, expected, when) {
  for (const [name, enabled] of Object.entries(expected))
    check(w.buttons[name] && w.buttons[name].disabled === !enabled,
          `${when}: ${name} is ${enabled ? 'enabled' : 'disabled'}`);
}

await withPage(folder, async ({ page, messages }) => {
  const cdp = await page.target().createCDPSession();
  await cdp.send('Accessibility.enable');
  const read = async () => windowOf(await axTree(cdp));

  let w = await waitFor('the window in the accessibility tree', read);
  console.log('The accessibility tree at start-up:');
  print(w.region);
  print(w.live);
  check(w.region.name === `${title.trim()} ${FORMULA}`,
        `the window is named by its title and its formula, as a screen reader says them (${w.region.name})`);
  const canvasState = await page.evaluate(() => {
    const c = document.getElementById('window');
    return { tabIndex: c.tabIndex, editable: c.isContentEditable, hidden: c.getAttribute('aria-hidden'),
             focused: document.activeElement === c };
  });
  check(canvasState.tabIndex < 0 && !canvasState.editable && canvasState.hidden === 'true' && !canvasState.focused,
        `the canvas is no stop of the Tab order, not editable, hidden from the reader (${JSON.stringify(canvasState)})`);
  check(![...walk(await axTree(cdp))].some((n) => n.role === 'canvas'), 'no canvas in the accessibility tree');
  check(JSON.stringify(Object.keys(w.buttons)) === JSON.stringify([STOP, START, EXIT, RESET]),
        `the buttons in the window's tab order: ${Object.keys(w.buttons)}`);
  checkStates(w, { [START]: true, [STOP]: false, [EXIT]: true, [RESET]: false }, 'at start-up');
  check(w.group && w.group.name === '', 'the speed options form one radio group, unnamed as on the desktop');
  check(JSON.stringify(w.options.map((o) => o.name)) === JSON.stringify(OPTIONS),
        `the speed options from the top: ${w.options.map((o) => o.name)}`);
  check(w.options.every((o) => o.checked === (o.name === '低\u3000速')), 'at start-up 低　速 is selected');
  check(Object.keys(w.panels).sort().join() === ['ｅ＝', 'ｎ＝'].sort().join() &&
        Object.values(w.panels).every((p) => p.value === ''),
        'two empty panels named by their captions ｎ＝ and ｅ＝');
  check(w.live && w.live.name === '', 'a polite live region, silent so far');
  check(w.focused && w.focused.name === START && (await windowFocus(page)) === 'Command1',
        'the focus is on 計算開始, in the page as in the window');

  // Each element lies over its control, as the window's table places it.
  const canvas = await page.evaluate(() => {
    const r = document.getElementById('window').getBoundingClientRect();
    return { x: r.x, y: r.y };
  });
  const boxes = await page.evaluate(() => Object.fromEntries(
    [...document.querySelectorAll('[data-eapprox-control]')].map((e) => {
      const r = e.getBoundingClientRect();
      return [e.dataset.eapproxControl, { x: r.x, y: r.y, w: r.width, h: r.height }];
    })));
  for (const name of ['Command1', 'Command2', 'Command3', 'Command4', 'Frame1', 'Option1', 'Option2',
                      'Option3', 'Option4', 'Picture1', 'Picture2']) {
    const c = controls[name], b = boxes[name];
    const off = b ? Math.max(Math.abs(b.x - canvas.x - c.x), Math.abs(b.y - canvas.y - c.y),
                             Math.abs(b.w - c.w), Math.abs(b.h - c.h)) : Infinity;
    check(off <= 1, `${name}'s element lies over the control (off by ${off} px)`);
  }
  const seen = await page.evaluate(() => [...document.querySelectorAll('[data-eapprox-control]')]
    .every((e) => getComputedStyle(e).pointerEvents === 'none' && getComputedStyle(e).color === 'rgba(0, 0, 0, 0)'));
  check(seen, 'the elements are transparent and leave the pointer to the canvas');

  // The window's focus moves, the page's follows: a real click on 中　速 in the canvas.
  await click(page, { x: controls.Option2.x + 8, y: controls.Option2.y + controls.Option2.h / 2 });
  w = await waitFor('中　速 selected in the tree', async () => {
    const now = await read();
    return now.options.find((o) => o.name === '中\u3000速').checked ? now : null;
  }, 5000);
  check(w.options.filter((o) => o.checked).length === 1, 'one option selected after a click in the window');
  check(w.focused && w.focused.name === '中\u3000速' && (await windowFocus(page)) === 'Option2',
        'the page\'s focus followed the window\'s to 中　速');
  // The page's focus moves, the window's follows: the arrow key selects the next option.
  await page.keyboard.press('ArrowDown');
  w = await waitFor('低　速 selected again', async () => {
    const now = await read();
    return now.options.find((o) => o.name === '低\u3000速').checked && (await windowFocus(page)) === 'Option3' ? now : null;
  }, 5000);
  check(w.options.filter((o) => o.checked).length === 1 && w.focused.name === '低\u3000速',
        'ArrowDown in the page selected 低　速 and the window\'s focus followed');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await waitFor('the window\'s focus on 終　了', async () => (await windowFocus(page)) === 'Command3', 5000);
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await waitFor('the window\'s focus on 計算開始', async () => (await windowFocus(page)) === 'Command1', 5000);
  check((await read()).focused.name === START, 'Shift+Tab in the page past the disabled buttons, the window following');

  // Enter on 計算開始 starts the run.
  await page.keyboard.press('Enter');
  await waitFor('the count to run', async () => (await reading(page)).count > 0, 5000);
  w = await read();
  checkStates(w, { [START]: false, [STOP]: true, [EXIT]: false, [RESET]: false }, 'running');
  check(w.focused && w.focused.name === '低\u3000速' && (await windowFocus(page)) === 'Option3',
        'the start button disabled, the window moved its focus on to 低　速 and the page followed');

  // Nothing of the page is written while the count runs.
  await page.evaluate(() => {
    window.eapproxMutations = 0;
    const observer = new MutationObserver((records) => { window.eapproxMutations += records.length; });
    for (const e of document.querySelectorAll('[id^="eapprox-"]'))
      observer.observe(e, { subtree: true, childList: true, attributes: true, characterData: true });
  });
  const before = (await reading(page)).count;
  await sleep(1000);
  const during = (await reading(page)).count;
  const mutations = await page.evaluate(() => window.eapproxMutations);
  check(during - before > 200 && mutations === 0,
        `while the count ran from ${before} to ${during}, the page changed ${mutations} times`);
  check((await liveText(page)) === '', 'nothing announced while counting');

  // Shift+Tab to 計算停止 and Space stop the run; the live region tells the stopped values.
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await waitFor('the window\'s focus on 計算停止', async () => (await windowFocus(page)) === 'Command2', 5000);
  await page.keyboard.press('Space');
  const told = await waitFor('the stop told', async () => (await liveText(page)) || null, 5000);
  const stopped = await reading(page);
  const expected = `ｎ＝ ${stopped.count}、ｅ＝ ${stopped.shown}`;
  check(told === expected, `the live region says the stopped values: ${JSON.stringify(told)}`);
  w = await read();
  check(w.live.name === expected || w.live.children.some((c) => c.name === expected),
        'the live region\'s text is in the accessibility tree');
  check(w.panels['ｎ＝'].value === String(stopped.count) && w.panels['ｅ＝'].value === stopped.shown,
        `the panels are named by their captions and numbers: ${w.panels['ｎ＝'].name}, ${w.panels['ｅ＝'].name}`);
  checkStates(w, { [START]: true, [STOP]: false, [EXIT]: true, [RESET]: true }, 'stopped');
  console.log('The accessibility tree after the stop:');
  print(w.region);
  print(w.live);

  // 初期化 activated as a screen reader does (the element's click): the panels cleared are told.
  await page.evaluate(() => document.querySelector('[data-eapprox-control="Command4"]').click());
  await waitFor('the clearing told', async () => (await liveText(page)) === 'ｎ＝、ｅ＝ を消去しました', 5000);
  check((await reading(page)).count === 0, '初期化 activated from the page set the count back to 0');
  w = await read();
  check(Object.values(w.panels).every((p) => p.value === ''), 'the panels are empty again');
  checkStates(w, { [START]: true, [STOP]: false, [EXIT]: true, [RESET]: false }, 'after 初期化');

  // The exit question is a dialog of its own over the window, which is out of reach meanwhile;
  // いいえ, reached by Tab and pressed with Space, brings the window and its focus back.
  await click(page, centre(controls.Command3));
  const box = await waitFor('the exit question in the tree', async () => {
    const tree = await axTree(cdp);
    const dialog = [...walk(tree)].find((n) => n.role === 'dialog');
    return dialog ? { tree, dialog } : null;
  }, 5000);
  console.log('The accessibility tree with the exit question:');
  print(box.tree);
  const answers = box.dialog.children.filter((n) => n.role === 'button');
  check(box.dialog.name === title.trim() && box.dialog.description === '終了していいですか？',
        `the question is a dialog named by its title and described by its text (${box.dialog.description})`);
  check(JSON.stringify(answers.map((b) => b.name)) === JSON.stringify(['はい(Y)', 'いいえ(N)']) &&
        answers[0].focused, 'its buttons はい and いいえ, はい focused');
  check(!windowOf(box.tree), 'the window\'s elements are out of reach under the question');
  await page.keyboard.press('Tab');
  await waitFor('いいえ focused', async () => {
    const dialog = [...walk(await axTree(cdp))].find((n) => n.role === 'dialog');
    return dialog && dialog.children.find((n) => n.name === 'いいえ(N)')?.focused;
  }, 5000);
  await page.keyboard.press('Space');
  w = await waitFor('the window back', read, 5000);
  check(![...walk(await axTree(cdp))].some((n) => n.role === 'dialog'), 'いいえ: the question is gone');
  await waitFor('the focus back on 終　了', async () => (await read()).focused?.name === EXIT &&
                (await windowFocus(page)) === 'Command3', 5000);
  check(true, 'いいえ: the focus is back on 終　了, in the page as in the window');

  await sleep(300);
  const errors = messages.filter((m) => m.type === 'error' || m.type === 'pageerror');
  check(errors.length === 0, `no error on the console (${JSON.stringify(errors)})`);
});
