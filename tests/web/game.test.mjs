// The web version played in a real browser: Debian's chromium, headless, with touch events on
// the canvas, its storage kept in one profile across reloads.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {serve, browser, kill, open, tap, dump, exportHerd, waitForObject} from './support.mjs';
import {readPng, differingShare} from './png.mjs';

let server, chrome;
before(async () => { server = await serve(); chrome = await browser(); });
after(async () => { await chrome?.close(); await server?.close(); });

// 2027-01-01 00:00 UTC, as the desktop's pictures: every run starts the same herd.
const NOW = 1798761600;

function entry(herd, key) {
  assert.ok(key in herd, `the store has ${key}`);
  return herd[key].value;
}

test('the first start plays the tutorial with touches, and a reload keeps the herd', async () => {
  const page = await chrome.newPage();
  await playTutorial(page, `${server.url}?development&now=${NOW}`);
  await page.evaluate(() => window.Mimbleton.persisted());
  const before = await exportHerd(page);
  assert.equal(String(entry(before, 'total_eat_count')), '3');

  await page.reload({waitUntil: 'load'});
  await page.waitForFunction(() => window.Mimbleton && window.Mimbleton.ready, {timeout: 60000});
  await waitForObject(page, 'EatButton');
  const after = await exportHerd(page);
  assert.equal(String(entry(after, 'total_eat_count')), '3');
  assert.deepEqual(Object.keys(after).sort(), Object.keys(before).sort());
  await page.close();
});

// Up to the main scene after the tutorial, in a page of its own; `between` runs after the
// tutorial's first message.
async function playTutorial(page, url, between = async () => {}) {
  await open(page, url, 'MessageDialog/OkButton');
  await tap(page, 'MessageDialog/OkButton');
  await between();
  for (let acorn = 0; acorn < 3; acorn++) {
    await tap(page, 'EatButton');
    await new Promise((resolve) => setTimeout(resolve, 2500));
  }
  // The tutorial's last two messages.
  for (let i = 0; i < 2; i++) await tap(page, 'MessageDialog/OkButton');
}

test('the rename field takes typed text from the page keyboard', async () => {
  const context = await chrome.createBrowserContext();
  const page = await context.newPage();
  await playTutorial(page, `${server.url}?development&now=${NOW}`);
  await tap(page, 'NameToggle');
  await tap(page, 'MessageDialog/OkButton');  // the hint of the first time
  await tap(page, 'Squirrel(Clone)/Scale/Size/Body');
  await waitForObject(page, 'InputTextDialog/InputField');
  await page.waitForFunction(() => document.activeElement.id === 'type');
  await page.keyboard.type('くるみ🐿');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('ab');
  await new Promise((resolve) => setTimeout(resolve, 300));
  const field = (await dump(page)).find((o) => o.path.endsWith('InputTextDialog/InputField/Text'));
  assert.equal(field.text, 'くるみab');
  await tap(page, 'InputTextDialog/DecideButton');
  await page.waitForFunction(() => window.Mimbleton.dump().some((o) => o.path.endsWith('NameText') && o.text === 'くるみab'));
  await context.close();
});

test('hiding the page saves and copies the store to the browser storage at once', async () => {
  const context = await chrome.createBrowserContext();
  const page = await context.newPage();
  await playTutorial(page, `${server.url}?development&now=${NOW}`);
  // A fourth acorn: its count is saved without a flush of its own.
  await tap(page, 'EatButton');
  await new Promise((resolve) => setTimeout(resolve, 4000));
  const copies = await page.evaluate(async () => {
    let count = 0;
    const syncfs = Module.FS.syncfs;
    Module.FS.syncfs = (...args) => { count++; return syncfs.apply(Module.FS, args); };
    Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
    await window.Mimbleton.persisted();
    return count;
  });
  assert.ok(copies >= 1);
  // The tab dies with no chance to save (no pagehide): what was copied is all there is.
  // The answer never comes from a crashed tab: the crash is awaited through the page's own event.
  const crashed = new Promise((resolve) => page.once('error', resolve));
  page._client().send('Page.crash').catch(() => {});
  await crashed;
  const again = await context.newPage();
  await open(again, `${server.url}?development&now=${NOW}`, 'EatButton');
  assert.equal(String(entry(await exportHerd(again), 'total_eat_count')), '4');
  await context.close();
});

// The footer's count of acorns eaten, as the page shows it.
const eatenText = (count) => `食べたドングリの数：${count}`;

// Resolves the first time a drawn frame shows `text` (a frame held back is not on the screen).
async function whenDrawnShowing(page, text) {
  let shown;
  const promise = new Promise((resolve) => { shown = resolve; });
  await page.exposeFunction('mimbletonTestShown', () => shown());
  await page.evaluate((wanted) => {
    Module.postMainLoop = () => {
      if (!window.Mimbleton.frameDrawn()) return;
      if (!window.Mimbleton.dump().some((o) => o.active && typeof o.text === 'string' && o.text.endsWith(wanted))) return;
      Module.postMainLoop = null;
      window.mimbletonTestShown();
    };
  }, text);
  return promise;
}

// Rounds of one acorn each, the browser killed the moment the page shows it eaten: enough to
// catch a save that reaches the storage only after the picture does (a copy that lands a few
// milliseconds late was lost about one time in four).
const KILL_ROUNDS = 6;

test('an acorn shown eaten is kept when the browser is killed at that moment', async () => {
  const profile = mkdtempSync(path.join(tmpdir(), 'mimbleton-killed-'));
  const url = `${server.url}?development&now=${NOW}`;
  try {
    const first = await browser({profile});
    const page = await first.newPage();
    await playTutorial(page, url);
    await page.evaluate(() => window.Mimbleton.persisted());
    await first.close();
    for (let round = 0; round <= KILL_ROUNDS; round++) {
      const eaten = 3 + round;
      const again = await browser({profile});
      let killed = null;
      try {
        const page = await again.newPage();
        await open(page, url, 'EatButton');
        assert.equal(String(entry(await exportHerd(page), 'total_eat_count')), String(eaten), `round ${round}`);
        if (round === KILL_ROUNDS) break;
        await tap(page, 'MessageDialog/OkButton');  // the growth since the last visit
        await tap(page, 'ParamToggle');  // the count shows with the pets' figures
        killed = whenDrawnShowing(page, eatenText(eaten + 1)).then(() => kill(again));
        await tap(page, 'EatButton');
        await killed;
      } finally {
        if (!killed) await again.close();
      }
    }
  } finally {
    rmSync(profile, {recursive: true, force: true});
  }
});

// The ways a browser refuses its storage, made on the page before it loads.
const REFUSALS = [
  ['a window without IndexedDB', () => {
    Object.defineProperty(window, 'indexedDB', {get: () => undefined, configurable: true});
  }],
  ['IndexedDB refusing to open, as in a private window', () => {
    IDBFactory.prototype.open = function () { throw new DOMException('refused', 'SecurityError'); };
  }],
  ['a storage quota used up', () => {
    IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); };
  }],
  ['a connection the browser has closed', () => {
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
      if (mode === 'readwrite') throw new DOMException('closed', 'InvalidStateError');
      return transaction.call(this, stores, mode, ...rest);
    };
  }],
];
const REFUSED_MESSAGE = 'いまはデータを保存できないみたい';

const refusedShown = (wanted) => window.Mimbleton.dump().some(
  (o) => o.active && o.path.endsWith('MessageDialog/Message') && typeof o.text === 'string' &&
         o.text.replace(/\n/g, '').includes(wanted));

for (const [name, refuse] of REFUSALS) {
  test(`${name}: the player is told once, and plays on in memory`, async () => {
    const context = await chrome.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(refuse);
    // Told as soon as no other message is up: after the tutorial's first one.
    await playTutorial(page, `${server.url}?development&now=${NOW}`, async () => {
      await page.waitForFunction(refusedShown, {polling: 200, timeout: 10000}, REFUSED_MESSAGE);
      await tap(page, 'MessageDialog/OkButton');
    });
    await tap(page, 'ParamToggle');
    const shown = whenDrawnShowing(page, eatenText(4));
    await tap(page, 'EatButton');
    await shown;
    assert.equal(String(entry(await exportHerd(page), 'total_eat_count')), '4');
    assert.equal(await page.evaluate(refusedShown, REFUSED_MESSAGE), false, 'told once');
    await context.close();
  });
}

test('a store that could not be read at the start is left as it was', async () => {
  const context = await chrome.createBrowserContext();
  const url = `${server.url}?development&now=${NOW}`;
  const page = await context.newPage();
  await playTutorial(page, url);
  await page.evaluate(() => window.Mimbleton.persisted());
  await page.close();
  // The first read of the stored files fails; everything after it would work.
  const unlucky = await context.newPage();
  await unlucky.evaluateOnNewDocument(() => {
    const read = IDBIndex.prototype.openKeyCursor;
    let failed = false;
    IDBIndex.prototype.openKeyCursor = function (...args) {
      if (failed) return read.apply(this, args);
      failed = true;
      throw new DOMException('busy', 'UnknownError');
    };
  });
  await open(unlucky, url, 'MessageDialog/OkButton');  // a first start, in memory
  await tap(unlucky, 'MessageDialog/OkButton');
  await tap(unlucky, 'EatButton');
  await new Promise((resolve) => setTimeout(resolve, 2500));
  assert.equal(await unlucky.evaluate(() => window.Mimbleton.persisted()), false);
  await unlucky.close();
  const later = await context.newPage();
  await open(later, url, 'EatButton');
  assert.equal(String(entry(await exportHerd(later), 'total_eat_count')), '3');
  await context.close();
});

test('a second tab of the game says so and leaves the store alone', async () => {
  const context = await chrome.createBrowserContext();
  const first = await context.newPage();
  await open(first, `${server.url}?development&now=${NOW}`, 'MessageDialog/OkButton');
  const second = await context.newPage();
  await second.goto(server.url, {waitUntil: 'load'});
  await second.waitForFunction(() => window.Mimbleton.refused === true);
  assert.equal(await second.evaluate(() => document.getElementById('notice').textContent), 'ゲームはほかのタブで開いています。');
  assert.equal(await second.evaluate(() => typeof window.Module.FS), 'undefined');
  await context.close();
});

test('after one visit the game starts with no network, from the service worker', async () => {
  const context = await chrome.createBrowserContext();
  const page = await context.newPage();
  await open(page, `${server.url}?development&now=${NOW}`, 'MessageDialog/OkButton');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => {
    const names = (await caches.keys()).filter((name) => name.startsWith('mimbleton-'));
    return names.length === 1 && (await caches.open(names[0]).then((c) => c.keys())).length >= 9;
  }, {polling: 200, timeout: 30000});
  server.offline = true;
  try {
    await page.reload({waitUntil: 'load'});
    await page.waitForFunction(() => window.Mimbleton && window.Mimbleton.ready, {timeout: 60000});
    await waitForObject(page, 'EatButton');
  } finally {
    server.offline = false;
  }
  await context.close();
});

test("the canvas follows the screen's pixels when the screen changes, and taps still land", async () => {
  const context = await chrome.createBrowserContext();
  const page = await context.newPage();
  await open(page, `${server.url}?development&now=${NOW}`, 'MessageDialog/OkButton');
  const size = () => page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  assert.deepEqual(await size(), [720, 1278]);  // 360 x 639 points, two pixels to the point
  // A larger phone held the same way: 412 x 731 points of the game's proportions.
  await page.setViewport({width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true});
  await page.waitForFunction(() => document.getElementById('canvas').width === 1081, {polling: 100, timeout: 10000});
  const [, height] = await size();
  assert.ok(Math.abs(height - 1919) <= 1, `height ${height}`);
  await tap(page, 'MessageDialog/OkButton');
  await page.waitForFunction(() => !window.Mimbleton.dump().some((o) => o.path.endsWith('MessageDialog/OkButton') && o.active),
                             {polling: 100, timeout: 10000});
  await context.close();
});

test('a lost drawing context starts the page again with the herd', async () => {
  const context = await chrome.createBrowserContext();
  const page = await context.newPage();
  await playTutorial(page, `${server.url}?development&now=${NOW}`);
  const restarted = page.waitForNavigation({waitUntil: 'load'});
  await page.evaluate(() => {
    const lose = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    lose.loseContext();
    setTimeout(() => lose.restoreContext(), 300);
  });
  await restarted;
  await page.waitForFunction(() => window.Mimbleton && window.Mimbleton.ready, {timeout: 60000});
  await waitForObject(page, 'EatButton');
  assert.equal(String(entry(await exportHerd(page), 'total_eat_count')), '3');
  await context.close();
});

// The desktop's headless picture of the same session: the first start's tutorial message.
const desktopGame = process.env.MIMBLETON_DESKTOP_GAME ||
  new URL('../../build/bin/mimbleton', import.meta.url).pathname;
// Share of pixels allowed to differ by more than 40 (of 255) in a channel: the clouds, the sun
// and the pet move with real time in the page, and the two renderers round differently.
const PICTURE_TOLERANCE = 0.08;

test('a scripted session draws as the desktop headless screenshot of it', {skip: !existsSync(desktopGame) && 'no desktop build'}, async (t) => {
  const folder = mkdtempSync(path.join(tmpdir(), 'mimbleton-picture-'));
  try {
    const script = path.join(folder, 'script.txt');
    writeFileSync(script, `at 3 screenshot ${folder}/desktop.png\nat 3.1 quit\n`);
    execFileSync(desktopGame, ['--headless', '--release', '--now', String(NOW), '--data-dir', `${folder}/herd`,
                               '--script', script], {stdio: 'pipe'});
    const context = await chrome.createBrowserContext();
    const page = await context.newPage();
    // A phone's screen of two pixels to the point: the canvas has the desktop frame's 640 x 1136 pixels.
    await page.setViewport({width: 320, height: 568, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
    await open(page, `${server.url}?now=${NOW}`, 'MessageDialog/OkButton');
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return {x: r.left, y: r.top, width: r.width, height: r.height};
    });
    assert.deepEqual(await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]),
                     [640, 1136]);
    const shot = await page.screenshot({clip: box});
    const share = differingShare(readPng(readFileSync(`${folder}/desktop.png`)), readPng(Buffer.from(shot)), 40);
    t.diagnostic(`${(share * 100).toFixed(2)} % of the pixels differ by more than 40`);
    assert.ok(share <= PICTURE_TOLERANCE, `${(share * 100).toFixed(1)} % of the pixels differ`);
    await context.close();
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
});
