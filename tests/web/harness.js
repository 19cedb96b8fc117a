// What the page's tests share: the page served on 127.0.0.1 from build/web/page,
// Debian's chromium (headless, WebGL on SwiftShader), the native runner for the
// frames and dumps to compare with, a player for the runner's scripts that touches
// the page like a finger (Chrome's own touch events), and a PNG comparison done in
// the browser.
'use strict';
const { spawn, spawnSync, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const ROOT = path.resolve(__dirname, '..', '..');
const PAGE_DIR = process.env.FARM_WEB_PAGE || path.join(ROOT, 'build', 'web', 'page');
const FARM = process.env.FARM_BINARY || path.join(ROOT, 'build', 'release', 'apps', 'farm');
const OUT = path.join(__dirname, 'out');
fs.mkdirSync(OUT, { recursive: true });

// python3's http.server on a port the system picks; resolves once it listens.
function serve(port = 0) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', ['-u', '-m', 'http.server', String(port), '--bind', '127.0.0.1',
      '--directory', PAGE_DIR], { stdio: ['ignore', 'pipe', 'pipe'] });
    let text = '';
    const onData = (chunk) => {
      text += chunk;
      const m = /port (\d+)/.exec(text);
      if (m) {
        child.stdout.off('data', onData);
        resolve({
          url: `http://127.0.0.1:${m[1]}/`,
          port: Number(m[1]),
          stop: () => new Promise((done) => { child.once('exit', done); child.kill(); }),
        });
      }
    };
    child.stdout.on('data', onData);
    child.once('exit', (code) => reject(new Error('http.server ended (' + code + '): ' + text)));
  });
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  const found = spawnSync('which', ['chromium'], { encoding: 'utf8' }).stdout.trim();
  if (!found) throw new Error('no chromium on the PATH (apt-get install chromium)');
  return found;
}

function launch(extraArgs = []) {
  // ANGLE on SwiftShader gives headless Chrome a WebGL 2 without a GPU (the page
  // draws with it); the sandbox cannot start as root, so only then is it left out.
  const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}

// A page that remembers every console error and uncaught exception.
async function openPage(context) {
  const page = await context.newPage();
  page.errors = [];
  page.logs = [];
  page.on('console', (m) => {
    page.logs.push(m.text());
    if (m.type() === 'error') page.errors.push(m.text());
  });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  return page;
}

// The native runner on a script; returns the output folder.
function runNative(scriptText, args, name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'farm-web-' + name + '-'));
  const script = path.join(dir, 'script.farm');
  fs.writeFileSync(script, scriptText);
  execFileSync(FARM, ['--headless', ...args, '--writable', path.join(dir, 'data'), '--script', script, '--out', dir],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  return dir;
}

// A runner script: its commands and its "# args:" line.
function parseScript(text) {
  const commands = [];
  let args = [];
  for (const raw of text.split('\n')) {
    const line = raw.trim();
    const m = /^# args:(.*)$/.exec(line);
    if (m) args = m[1].trim().split(/\s+/);
    if (!line || line.startsWith('#')) continue;
    const [op, ...rest] = line.split(/\s+/);
    commands.push({ op, args: rest, line });
  }
  return { commands, args };
}

// Plays a runner script in a page opened with ?manual=1: frames are stepped by the
// page's handle, touches go in as Chrome's touch events at the design point's page
// pixel. Chrome ends a touch where it last was, so an "up" elsewhere moves there
// first. Calls onShot(name) at each "shot" and onDump(name) at each "dump".
async function playScript(page, script, { onShot, onDump, stopAt } = {}) {
  const cdp = await page.context().newCDPSession(page);
  const toPage = (x, y) => page.evaluate(([x, y]) => window.farm.designToPage(x, y), [Number(x), Number(y)]);
  const step = (n) => page.evaluate((n) => window.farm.step(n), n);
  let at = null;
  const touch = async (type, x, y) => {
    if (type === 'touchEnd') {
      const p = await toPage(x, y);
      if (!at || Math.abs(at.x - p.x) > 0.01 || Math.abs(at.y - p.y) > 0.01) await touch('touchMove', x, y);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      at = null;
      return;
    }
    const p = await toPage(x, y);
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: [{ x: p.x, y: p.y, id: 0 }] });
    at = p;
  };
  for (const c of script.commands) {
    const a = c.args;
    switch (c.op) {
      case 'wait': await step(Math.round(Number(a[0]) * 60)); break;
      case 'frames': await step(Number(a[0])); break;
      case 'down': await touch('touchStart', a[0], a[1]); break;
      case 'move': await touch('touchMove', a[0], a[1]); break;
      case 'up': await touch('touchEnd', a[0], a[1]); break;
      case 'tap':
        await touch('touchStart', a[0], a[1]);
        await step(1);
        await touch('touchEnd', a[0], a[1]);
        await step(1);
        break;
      case 'drag': {
        const [x1, y1, x2, y2] = a.slice(0, 4).map(Number);
        const n = a[4] ? Number(a[4]) : 20;
        await touch('touchStart', x1, y1);
        for (let i = 1; i <= n; ++i) {
          await touch('touchMove', x1 + (x2 - x1) * i / n, y1 + (y2 - y1) * i / n);
          await step(1);
        }
        await touch('touchEnd', x2, y2);
        await step(1);
        break;
      }
      case 'key':
        await page.keyboard.down('Escape');
        await page.keyboard.up('Escape');
        break;
      case 'shot': if (onShot) await onShot(a[0]); break;
      case 'dump': if (onDump) await onDump(a[0]); break;
      default: throw new Error('the page cannot play "' + c.line + '"');
    }
    if (stopAt && c.op === 'shot' && a[0] === stopAt) break;
  }
  await cdp.detach();
}

// Compares two PNGs pixel by pixel in the page: the share of pixels that differ by
// more than `tolerance` in any channel, and the mean absolute difference.
async function comparePngs(page, pngA, pngB, tolerance = 8) {
  return page.evaluate(async ([a, b, tolerance]) => {
    const load = async (b64) => {
      const img = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
      const c = new OffscreenCanvas(img.width, img.height);
      const ctx = c.getContext('2d');
      ctx.drawImage(img, 0, 0);
      return ctx.getImageData(0, 0, img.width, img.height);
    };
    const [x, y] = [await load(a), await load(b)];
    if (x.width !== y.width || x.height !== y.height)
      return { sizes: [x.width, x.height, y.width, y.height], differing: 1, meanDiff: 255 };
    let differing = 0, sum = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; ++k) {
        const d = Math.abs(x.data[i + k] - y.data[i + k]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > tolerance) ++differing;
    }
    const pixels = x.data.length / 4;
    return { differing: differing / pixels, meanDiff: sum / (pixels * 3) };
  }, [pngA.toString('base64'), pngB.toString('base64'), tolerance]);
}

// The canvas's drawing buffer as a PNG (the frame's own pixels, whatever the page's
// scale), with its backing and CSS sizes.
async function canvasShot(page) {
  const got = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { png: c.toDataURL('image/png').split(',')[1], width: c.width, height: c.height, cssWidth: r.width,
      cssHeight: r.height };
  });
  return { ...got, png: Buffer.from(got.png, 'base64') };
}

// Stand-ins for the page's full screen and wake lock requests, counted in
// window.asked; `refuse` makes both reject as a browser that says no.
function stubFirstTapAsks(context, refuse) {
  return context.addInitScript((refuse) => {
    window.asked = { fullscreen: 0, wakeLock: 0 };
    const answer = (what) => (refuse ? Promise.reject(new DOMException(what + ' refused', 'NotAllowedError'))
      : Promise.resolve(what === 'wake lock' ? { released: false, addEventListener() {} } : undefined));
    Element.prototype.requestFullscreen = function () { ++window.asked.fullscreen; return answer('full screen'); };
    Object.defineProperty(navigator, 'wakeLock', { configurable: true,
      value: { request() { ++window.asked.wakeLock; return answer('wake lock'); } } });
  }, refuse);
}

// Every file named in a dump's node tree, sorted.
function treeFiles(node, out = []) {
  if (!node) return out;
  if (node.file) out.push(node.kind + ':' + node.file);
  for (const child of node.children || []) treeFiles(child, out);
  return out;
}

// The first node of a dump showing `file`, with the middle of its box in window design units.
function findNode(state, file) {
  const walk = (node) => {
    if (!node) return null;
    if (node.file === file && node.visible !== false) {
      const [x, y, w, hh] = node.world;
      return { node, x: x + w / 2, y: y + hh / 2 };
    }
    for (const child of node.children || []) {
      const found = walk(child);
      if (found) return found;
    }
    return null;
  };
  return walk(state.root);
}

module.exports = { canvasShot, stubFirstTapAsks, findNode, ROOT, PAGE_DIR, FARM, OUT, serve, launch, openPage, runNative, parseScript, playScript,
  comparePngs, treeFiles };
