// Figures of the web page (docs/PERFORMANCE.md): the module's and the pack's sizes
// raw and gzip-compressed (as a server that compresses would send them), the time
// from navigation to the first drawn frame on 127.0.0.1 (a first visit and a second
// one served by the service worker), and the frame times of a few busy scenes in
// headless chromium (each frame stepped and drawn into the canvas's WebGL 2 context,
// waited for with a one-pixel read-back so the GPU's share is counted).
//   node perf.js [--scenes Bath_View,Sheep,Farm_View] [--frames 300] [--runs 5]
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('./harness');

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i > 0 ? process.argv[i + 1] : fallback;
}
const SCENES = option('scenes', 'Bath_View,Sheep,Farm_View').split(',');
const FRAMES = Number(option('frames', '300'));
const RUNS = Number(option('runs', '5'));

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const pct = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';

function sizes() {
  const gz = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 6 }).length;
  const wasm = path.join(h.PAGE_DIR, 'farm.wasm');
  const js = path.join(h.PAGE_DIR, 'farm.js');
  const list = JSON.parse(fs.readFileSync(path.join(h.PAGE_DIR, 'pack-list.json'), 'utf8')).files;
  const pack = (scale) => {
    let raw = 0, packed = 0;
    for (const f of list) {
      if (scale === 1 && /@2x\.[a-z]+$/.test(f.name)) continue;
      raw += f.size;
      packed += gz(path.join(h.PAGE_DIR, 'pack', f.name));
    }
    return { raw, packed };
  };
  const twoX = list.filter((f) => /@2x\.[a-z]+$/.test(f.name)).length;
  console.log('farm.wasm: %s, gzip %s; farm.js: %s, gzip %s', mb(fs.statSync(wasm).size), mb(gz(wasm)),
    mb(fs.statSync(js).size), mb(gz(js)));
  const one = pack(1), two = pack(2);
  console.log('pack 1x: %s, gzip %s (%d files)', mb(one.raw), mb(one.packed), list.length - twoX);
  console.log('pack 2x: %s, gzip %s (%d @2x pictures in the pack)', mb(two.raw), mb(two.packed), twoX);
}

async function firstFrame(browser) {
  const first = [], second = [];
  for (let i = 0; i < RUNS; ++i) {
    const server = await h.serve();
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.evaluate(() => window.farm.ready);
    first.push(await page.evaluate(() => window.farm.firstFrameMs));
    await page.waitForFunction(() => window.farm.offlineReady, null, { timeout: 60000 });
    await page.reload();
    await page.evaluate(() => window.farm.ready);
    second.push(await page.evaluate(() => window.farm.firstFrameMs));
    await context.close();
    await server.stop();
  }
  console.log('navigation to first frame: first visit %s ms, second visit %s ms (medians of %d; all %s / %s)',
    median(first).toFixed(0), median(second).toFixed(0), RUNS, first.map((x) => x.toFixed(0)).join(' '),
    second.map((x) => x.toFixed(0)).join(' '));
}

async function frameTimes(browser) {
  for (const scene of SCENES) {
    const server = await h.serve();
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1 });
    const page = await context.newPage();
    await page.goto(server.url + `?scene=${scene}&seed=5&manual=1`);
    await page.evaluate(() => window.farm.started);
    await page.evaluate(() => window.farm.step(240));  // past the gate
    const { times, submit, webgl } = await page.evaluate((frames) => {
      const gl = window.farm.module.ctx;  // the canvas's WebGL 2 context, when the page has one
      const pixel = new Uint8Array(4);
      const times = [], submit = [];
      for (let i = 0; i < frames; ++i) {
        const t = performance.now();
        window.farm.step(1);
        submit.push(performance.now() - t);
        if (gl) gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        times.push(performance.now() - t);
      }
      return { times, submit, webgl: !!gl };
    }, FRAMES);
    console.log('%s: median %s ms, 95th percentile %s ms (%d frames stepped and drawn, %s); ' +
      'to the end of the submission: median %s ms', scene, median(times).toFixed(2), pct(times, 0.95).toFixed(2),
      FRAMES, webgl ? 'WebGL 2, waited for' : 'software frame put into a 2D canvas', median(submit).toFixed(2));
    await context.close();
    await server.stop();
  }
}

(async () => {
  sizes();
  const browser = await h.launch();
  try {
    await firstFrame(browser);
    await frameTimes(browser);
  } finally {
    await browser.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
