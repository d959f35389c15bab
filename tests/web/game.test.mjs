// The web version played in a real browser: Debian's chromium, headless, with touch events on
// the canvas, its storage kept in one profile across reloads.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {serve, browser, open, tap, dump, exportHerd, waitForObject} from './support.mjs';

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
  await open(page, `${server.url}?development&now=${NOW}`, 'MessageDialog/OkButton');
  await tap(page, 'MessageDialog/OkButton');
  for (let acorn = 0; acorn < 3; acorn++) {
    await tap(page, 'EatButton');
    await new Promise((resolve) => setTimeout(resolve, 2500));
  }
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

// Up to the main scene after the tutorial, in a page of its own.
async function playTutorial(page, url) {
  await open(page, url, 'MessageDialog/OkButton');
  await tap(page, 'MessageDialog/OkButton');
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
  await page._client().send('Page.crash').catch(() => {});
  const again = await context.newPage();
  await open(again, `${server.url}?development&now=${NOW}`, 'EatButton');
  assert.equal(String(entry(await exportHerd(again), 'total_eat_count')), '4');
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
  await page.waitForFunction(async () => (await caches.open('mimbleton-v1').then((c) => c.keys())).length >= 9,
                             {polling: 200, timeout: 30000});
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
