// The web version's figures, measured in Debian's chromium (headless, this machine, local
// server): the first visit's download as a server sends it (gzip), the time from navigation to
// the first main-scene frame on a first and a later visit, the median main-scene frame with 8
// pets, and the page's memory, minute by minute, while it plays with them. Not a test: it prints what it measured.
//   node tests/web/figures.mjs [--minutes N]   (default 10; the desktop build's mimbleton-prefs
//   makes the herd: build/ from scripts/test.sh, or MIMBLETON_PREFS)
import {readdirSync, readFileSync, mkdtempSync, rmSync} from 'node:fs';
import {execFileSync} from 'node:child_process';
import {brotliCompressSync, constants as zlib, gzipSync} from 'node:zlib';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {serve, browser, site} from './support.mjs';

const minutes = Number(process.argv[process.argv.indexOf('--minutes') + 1] || 10) || 10;
const NOW = 1798761600;
const here = path.dirname(new URL(import.meta.url).pathname);
const prefsTool = process.env.MIMBLETON_PREFS || path.resolve(here, '../../build/bin/mimbleton-prefs');
const mb = (bytes) => (bytes / 1048576).toFixed(2) + ' MB';

// The download: every file of the site, gzip at the level servers use by default.
for (const [kind, compress] of [['gzip', (d) => gzipSync(d, {level: 6})],
                                ['brotli', (d) => brotliCompressSync(d, {params: {[zlib.BROTLI_PARAM_QUALITY]: 11}})]]) {
  const sizes = {};
  for (const name of readdirSync(site)) sizes[name] = compress(readFileSync(path.join(site, name))).length;
  const total = Object.values(sizes).reduce((a, b) => a + b, 0);
  const code = (sizes['mimbleton.wasm'] || 0) + (sizes['mimbleton.js'] || 0) + (sizes['page.js'] || 0);
  console.log(`download, ${kind}: ${mb(total)} in all (limit 10 MB); code ${mb(code)} (limit 3 MB); ` +
              `packed assets and fonts ${mb(sizes['mimbleton.data'] || 0)}`);
}

// A herd of eight made by the desktop's tool, exported in its JSON.
function eightPets() {
  const folder = mkdtempSync(path.join(tmpdir(), 'mimbleton-figures-'));
  const prefs = (...args) => execFileSync(prefsTool, ['--release', '--data-dir', folder, ...args], {stdio: 'pipe'});
  for (let id = 0; id < 8; id++) {
    prefs('set', `ActorModelName${id}`, `リス${id}`, '--type', 'string');
    prefs('set', `ActorModelHungry${id}`, String(5000000 + id * 400000), '--type', 'int');
    prefs('set', `ActorModelHeight${id}`, String(600000 + id * 150000), '--type', 'int');
    prefs('set', `ActorModelBone${id}`, '0', '--type', 'int');
    prefs('set', `ActorModelStress${id}`, '0', '--type', 'int');
    prefs('set', `LastUpdateTime${id}`, String(NOW - 60), '--type', 'int');
  }
  prefs('set', 'IdList', '0,1,2,3,4,5,6,7', '--type', 'string');
  prefs('set', 'TutorialName', '1', '--type', 'int');
  const file = path.join(folder, 'herd.json');
  prefs('export', file);
  const text = readFileSync(file);
  rmSync(folder, {recursive: true, force: true});
  return text;
}

// Memory of the tab's renderer process and of the browser's GPU process that is theirs alone
// (resident, anonymous: not the browser's code and libraries, which every process maps).
async function processMemory(chrome) {
  const session = await chrome.target().createCDPSession();
  const {processInfo} = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  // The largest of a kind: the game's tab beside the browser's small helper renderers.
  const resident = (type) => Math.max(0, ...processInfo.filter((p) => p.type === type).map((p) => {
    try {
      const kb = /RssAnon:\s+(\d+) kB/.exec(readFileSync(`/proc/${p.id}/status`, 'utf8'));
      return kb ? Number(kb[1]) * 1024 : 0;
    } catch {
      return 0;
    }
  }));
  return {renderer: resident('renderer'), gpu: resident('GPU')};
}

const mainSceneShown = () => window.Mimbleton && window.Mimbleton.ready &&
  window.Mimbleton.dump().some((o) => o.path === 'Canvas/Footer/EatButton' && o.active);

const server = await serve();
const chrome = await browser();
try {
  const context = await chrome.createBrowserContext();
  const page = await context.newPage();
  const url = `${server.url}?development&now=${NOW}`;
  for (const visit of ['first', 'later']) {
    if (visit === 'later') await page.evaluate(() => navigator.serviceWorker.ready);
    await page.goto(url, {waitUntil: 'domcontentloaded'});
    await page.waitForFunction(() => window.Mimbleton && window.Mimbleton.ready, {polling: 'raf', timeout: 60000});
    const game = await page.evaluate(() => performance.now());
    await page.waitForFunction(mainSceneShown, {polling: 'raf', timeout: 60000});
    const ms = await page.evaluate(() => performance.now());
    // The boot scene itself waits a second and fades, as on the desktop: the first figure is the page's part.
    console.log(`${visit} visit: navigation to the game's first frame ${game.toFixed(0)} ms, to the first ` +
                `main-scene frame ${ms.toFixed(0)} ms (limit ${visit === 'first' ? 2000 : 1000})`);
  }

  const herd = eightPets();
  await page.evaluate((bytes) => window.Mimbleton.importHerd(new Uint8Array(bytes)), [...herd]);
  await page.waitForNavigation({waitUntil: 'load'});
  await page.waitForFunction(mainSceneShown, {polling: 500, timeout: 60000});
  const pets = await page.evaluate(() => window.Mimbleton.dump().filter((o) => /Squirrel\(Clone\)\/Scale\/Size\/Body$/.test(o.path)).length);
  // Frames timed inside the page, around the game's own frame callback.
  const frames = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    let start = 0;
    Module.preMainLoop = () => { start = performance.now(); };
    Module.postMainLoop = () => {
      times.push(performance.now() - start);
      if (times.length === 600) { Module.preMainLoop = Module.postMainLoop = null; resolve(times); }
    };
  }));
  frames.sort((a, b) => a - b);
  console.log(`main-scene frame with ${pets} pets: median ${frames[300].toFixed(2)} ms, 95th ${frames[570].toFixed(2)} ms ` +
              `over 600 frames (limit 8 ms median)`);

  // Memory, once a minute: the WASM heap and the canvas (its two buffers), the JS heap, and
  // what the system counts as the tab's renderer's own and the GPU process's own (which holds
  // the canvas's pictures).
  const sample = async () => {
    const metrics = await page.metrics();
    const heap = await page.evaluate(() => Module.HEAP8.length);
    const canvas = await page.evaluate(() => document.getElementById('canvas').width * document.getElementById('canvas').height * 4 * 2);
    return {heap, canvas, js: metrics.JSHeapUsedSize, ...await processMemory(chrome)};
  };
  const report = (minute, m) => console.log(`memory after ${minute} min with ${pets} pets: WASM heap ${mb(m.heap)} + canvas ` +
    `${mb(m.canvas)} = ${mb(m.heap + m.canvas)}; JS heap ${mb(m.js)}; private resident: renderer ${mb(m.renderer)}, ` +
    `GPU process ${mb(m.gpu)} (limit 150 MB)`);
  report(0, await sample());
  for (let minute = 1; minute <= minutes; minute++) {
    await new Promise((resolve) => setTimeout(resolve, 60000));
    report(minute, await sample());
  }
  await context.close();
} finally {
  await chrome.close();
  await server.close();
}
