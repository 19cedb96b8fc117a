// Figures of the web page (docs/PERFORMANCE.md): the module's and the pack's sizes
// raw and gzip-compressed (as a server that compresses would send them), the time
// from navigation to the first drawn frame on 127.0.0.1 (a first visit and a second
// one served by the service worker) with the start's marks, and the frame times of
// a few busy scenes in headless chromium (each frame stepped and drawn into the
// canvas's WebGL 2 context, waited for with a one-pixel read-back so the GPU's share
// is counted) beside the native GL path's (bench_gl GlFinished, llvmpipe), run in
// the same minutes.
//   node perf.js [--scenes Bath_View,Sheep,Farm_View] [--frames 300] [--runs 5]
'use strict';
const { execFileSync } = require('node:child_process');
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
  const list = JSON.parse(fs.readFileSync(path.join(h.PAGE_DIR, 'pack-list.json'), 'utf8'));
  const pack = (scale) => {
    let raw = 0, packed = 0, count = 0, files = 0;
    for (const b of list.bundles) {
      if (scale === 1 && b.twins) continue;
      raw += b.size;
      packed += gz(path.join(h.PAGE_DIR, 'bundles', b.name));
      ++count;
      files += b.files.length;
    }
    return { raw, packed, count, files };
  };
  console.log('farm.wasm: %s, gzip %s; farm.js: %s, gzip %s', mb(fs.statSync(wasm).size), mb(gz(wasm)),
    mb(fs.statSync(js).size), mb(gz(js)));
  const one = pack(1), two = pack(2);
  console.log('pack 1x: %s, gzip %s (%d files in %d bundles)', mb(one.raw), mb(one.packed), one.files, one.count);
  console.log('pack 2x: %s, gzip %s (%d files in %d bundles)', mb(two.raw), mb(two.packed), two.files, two.count);
}

async function firstFrame(browser) {
  const first = [], second = [], marks = [];
  for (let i = 0; i < RUNS; ++i) {
    const server = await h.serve();
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.evaluate(() => window.farm.ready);
    first.push(await page.evaluate(() => window.farm.firstFrameMs));
    marks.push(await page.evaluate(() => window.farm.marks()));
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
  // Each mark's median over the first visits, in the order they come.
  const names = Object.keys(marks[0]).sort((a, b) => marks[0][a] - marks[0][b]);
  console.log('first visit, ms from the navigation (medians): ' +
    names.map((n) => n + ' ' + median(marks.map((m) => m[n]))).join(', '));
}

// The native GL path on the same scenes, drawn and finished (llvmpipe).
function nativeGl() {
  const bench = path.join(path.dirname(h.FARM), '..', 'bench', 'bench_gl');
  if (!fs.existsSync(bench)) return console.log('no %s: build the release preset for the native figures', bench);
  const filter = 'GlFinished/(' + SCENES.join('|') + ')/';
  const text = execFileSync(bench, ['--benchmark_filter=' + filter, '--benchmark_format=json',
    '--benchmark_repetitions=3', '--benchmark_report_aggregates_only=true'],
  { encoding: 'utf8', maxBuffer: 1 << 24, stdio: ['ignore', 'pipe', 'ignore'] });
  const out = JSON.parse(text.replace(/\bNaN\b/g, 'null'));  // a counter's spread over one value
  const result = {};
  for (const b of out.benchmarks) if (b.aggregate_name === 'median') result[b.run_name.split('/')[1]] = b.real_time;
  return result;
}

async function frameTimes(browser, native) {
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
    if (native && native[scene]) {
      console.log('%s: native GL finished %s ms; page / native %s', scene, native[scene].toFixed(2),
        (median(times) / native[scene]).toFixed(2));
    }
    await context.close();
    await server.stop();
  }
}

(async () => {
  sizes();
  const browser = await h.launch();
  try {
    await firstFrame(browser);
    await frameTimes(browser, nativeGl());
  } finally {
    await browser.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
