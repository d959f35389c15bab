// What the browser tests share: the built site served on 127.0.0.1, Debian's chromium started
// headless through puppeteer-core, and taps on the game's canvas at a scene object's place.
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const site = process.env.MIMBLETON_WEB_SITE ||
  path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../build-web/site');

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
               '.json': 'application/json'};

// A static server of the site; `offline` makes every request fail as with no network.
export async function serve() {
  const state = {offline: false, requests: 0};
  const server = createServer(async (req, res) => {
    state.requests++;
    if (state.offline) { req.socket.destroy(); return; }
    const url = new URL(req.url, 'http://127.0.0.1');
    const name = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
    if (name.includes('..')) { res.writeHead(400).end(); return; }
    try {
      const body = await readFile(path.join(site, name));
      res.writeHead(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream',
                          'Content-Length': body.length});
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  state.url = `http://127.0.0.1:${server.address().port}/`;
  state.close = () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); });
  return state;
}

function chromiumPath() {
  if (process.env.MIMBLETON_CHROMIUM) return process.env.MIMBLETON_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
}

// A browser with a profile of its own, so that its storage is fresh and kept across reloads;
// or on the given profile folder, which outlives it (for a browser started again on it).
export async function browser({profile: kept = null} = {}) {
  const profile = kept || mkdtempSync(path.join(tmpdir(), 'mimbleton-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--autoplay-policy=user-gesture-required'];
  // Chromium refuses to start as root without it; a user's run keeps the sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const instance = await puppeteer.launch({executablePath: chromiumPath(), headless: true, userDataDir: profile, args,
                                           defaultViewport: {width: 360, height: 640, deviceScaleFactor: 2,
                                                             isMobile: true, hasTouch: true}});
  const close = instance.close.bind(instance);
  instance.close = async () => { await close(); if (!kept) rmSync(profile, {recursive: true, force: true}); };
  return instance;
}

// The browser and every process of it killed at once (SIGKILL to its process group), with no
// chance to save or close anything; resolves once the browser's process is gone.
export async function kill(instance) {
  const child = instance.process();
  const gone = child.exitCode !== null || child.signalCode !== null
    ? Promise.resolve() : new Promise((resolve) => child.once('exit', resolve));
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch {
    child.kill('SIGKILL');
  }
  await gone;
}

// Opens the game and waits for its scene to show `path` (a scene object's path).
export async function open(page, url, waitFor = null) {
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.Mimbleton && window.Mimbleton.ready, {timeout: 60000});
  if (waitFor) await waitForObject(page, waitFor);
}

export async function dump(page) {
  return page.evaluate(() => window.Mimbleton.dump());
}

export async function waitForObject(page, objectPath, timeout = 30000) {
  await page.waitForFunction((p) => window.Mimbleton.dump().some((o) => o.path.endsWith(p) && o.active && o.rect),
                             {timeout, polling: 100}, objectPath);
}

// A finger on the canvas at the middle of the object's rectangle.
export async function tap(page, objectPath, timeout = 30000) {
  await waitForObject(page, objectPath, timeout);
  const point = await page.evaluate((p) => {
    const object = window.Mimbleton.dump().find((o) => o.path.endsWith(p) && o.active && o.rect);
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const css = box.width / canvas.width;
    const [x, y, w, h] = object.rect;
    return {x: box.left + (x + w / 2) * css, y: box.top + (y + h / 2) * css};
  }, objectPath);
  await page.touchscreen.tap(point.x, point.y);
  await new Promise((resolve) => setTimeout(resolve, 300));
}

export async function exportHerd(page) {
  return JSON.parse(await page.evaluate(() => window.Mimbleton.exportHerd()));
}
