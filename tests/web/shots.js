// Shots of the page for looking at (tests/web/out/shots): the main menu, the level
// board and the bath at a tablet's size (1280 × 800, pixel ratio 2) and a phone's
// (915 × 412, pixel ratio 2.625), each the canvas's own pixels; and the board at
// 1280 × 800 (ratio 1) beside the native runner's shot of the same frame, with the
// columns where the two differ most (a seam of ours would stand out there).
//   node shots.js
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

const OUT = path.join(h.OUT, 'shots');
fs.mkdirSync(OUT, { recursive: true });
const SIZES = [{ name: 'tablet', width: 1280, height: 800, scale: 2 }, { name: 'phone', width: 915, height: 412, scale: 2.625 }];
const BOARD = 'frames 150\nshot menu.png\ntap 502 346\nframes 240\nshot board.png\n';

async function open(browser, server, size, query) {
  const context = await browser.newContext({ viewport: { width: size.width, height: size.height },
    deviceScaleFactor: size.scale, hasTouch: true });
  const page = await h.openPage(context);
  await page.goto(server.url + query);
  await page.evaluate(() => window.farm.started);
  return { context, page };
}

(async () => {
  const browser = await h.launch();
  const server = await h.serve();
  try {
    for (const size of SIZES) {
      const tag = size.name + '_' + size.width + 'x' + size.height;
      let { context, page } = await open(browser, server, size, '?seed=7&manual=1');
      await h.playScript(page, h.parseScript(BOARD), {
        onShot: async (name) => fs.writeFileSync(path.join(OUT, tag + '_' + name), (await h.canvasShot(page)).png),
      });
      console.log('%s: frame %s, warnings %d, errors %d', tag, JSON.stringify(await page.evaluate(() => window.farm.viewport())),
        page.logs.filter((l) => /no @2x twin|warning/i.test(l)).length, page.errors.length);
      await context.close();
      ({ context, page } = await open(browser, server, size, '?scene=Bath_View&seed=5&manual=1'));
      await page.evaluate(() => window.farm.step(240));
      fs.writeFileSync(path.join(OUT, tag + '_bath.png'), (await h.canvasShot(page)).png);
      await context.close();
    }
    // The board at 1280 × 800, ratio 1, against the runner.
    const size = { width: 1280, height: 800, scale: 1 };
    const { context, page } = await open(browser, server, size, '?seed=7&manual=1');
    await h.playScript(page, h.parseScript(BOARD));
    const web = await h.canvasShot(page);
    fs.writeFileSync(path.join(OUT, 'board_1280x720_web.png'), web.png);
    const dir = h.runNative(BOARD, ['--seed', '7', '--size', web.width + 'x' + web.height], 'board');
    const native = fs.readFileSync(path.join(dir, 'board.png'));
    fs.writeFileSync(path.join(OUT, 'board_1280x720_native.png'), native);
    console.log('board 1280x720, web against runner: %s', JSON.stringify(await h.comparePngs(page, web.png, native, 4)));
    const columns = await page.evaluate(async ([a, b]) => {
      const load = async (b64) => {
        const img = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
        const c = new OffscreenCanvas(img.width, img.height);
        c.getContext('2d').drawImage(img, 0, 0);
        return c.getContext('2d').getImageData(0, 0, img.width, img.height);
      };
      const [x, y] = [await load(a), await load(b)];
      const rows = Math.floor(x.height / 3);  // the sky
      const cols = [];
      for (let c = 0; c < x.width; ++c) {
        let sum = 0;
        for (let r = 0; r < rows; ++r) for (let k = 0; k < 3; ++k) sum += Math.abs(x.data[(r * x.width + c) * 4 + k] - y.data[(r * x.width + c) * 4 + k]);
        cols.push([c, +(sum / (rows * 3)).toFixed(2)]);
      }
      return cols.sort((p, q) => q[1] - p[1]).slice(0, 8);
    }, [web.png.toString('base64'), native.toString('base64')]);
    console.log('sky columns differing most (column, mean difference): %s', JSON.stringify(columns));
    await context.close();
  } finally {
    await browser.close();
    await server.stop();
  }
})().catch((e) => { console.error(e); process.exit(1); });
