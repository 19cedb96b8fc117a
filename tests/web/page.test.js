// The web page in Debian's chromium: it loads cleanly and draws the main menu as the
// native runner does, plays with touches at a tablet's and a phone's size, keeps the
// store across a reload and plays again with the server stopped.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, afterEach, before, beforeEach, describe, test } = require('node:test');
const h = require('./harness');

const TABLET = { width: 1280, height: 800 };
const PHONE = { width: 915, height: 412 };
// The pixel ratios of a tablet's and a phone's screens.
const SCALE = { [TABLET.width]: 2, [PHONE.width]: 2.625 };

// Each test has a server of its own: a closed context's service worker can leave
// Chrome's connections to a server busy for a while.
let browser, server;
before(async () => { browser = await h.launch(); });
after(async () => { if (browser) await browser.close(); });
beforeEach(async () => { server = await h.serve(); });
afterEach(async () => { if (server) await server.stop(); server = null; });

async function touchContext(viewport, deviceScaleFactor = 1) {
  return browser.newContext({ viewport, deviceScaleFactor, hasTouch: true, isMobile: false });
}
const twinWarnings = (logs) => logs.filter((l) => /no @2x twin/.test(l));

describe('the page', () => {
  // The main menu after 150 frames (the canvas's own pixels) against the native
  // runner's software shot of the same frame at the frame's pixel size.
  async function menuAgainstRunner(inBrowser, shot, viewport = { width: 1024, height: 768 }, scale = 1) {
    const context = await inBrowser.newContext({ viewport, deviceScaleFactor: scale });
    const page = await h.openPage(context);
    await page.goto(server.url + '?seed=7&manual=1');
    await page.evaluate(() => window.farm.started);
    await page.evaluate(() => window.farm.step(150));
    const web = await h.canvasShot(page);
    fs.writeFileSync(path.join(h.OUT, shot), web.png);
    const state = await page.evaluate(() => window.farm.state());
    assert.equal(state.scene, 'MainScreen');
    assert.equal(state.frame, 150);
    assert.equal(await page.evaluate(() => document.getElementById('loading').hidden), true);
    const v = await page.evaluate(() => window.farm.viewport());

    const dir = h.runNative('frames 150\nshot menu.png\n', ['--seed', '7', '--size', web.width + 'x' + web.height], 'menu');
    const native = fs.readFileSync(path.join(dir, 'menu.png'));
    const diff = await h.comparePngs(page, web.png, native, 4);
    await context.close();
    return { diff, logs: page.logs, errors: page.errors, web, v };
  }
  const rendererLines = (logs) => logs.filter((l) => /WebGL|software renderer/.test(l)).join('; ');

  test('loads with no console error and draws the main menu as the native runner does', { timeout: 180000 }, async () => {
    const { diff, logs, errors } = await menuAgainstRunner(browser, 'menu_1024x768.png');
    // The page draws with the GPU renderer on WebGL 2, the runner with the software
    // one: as the GL tests allow natively, 99.5 % of the pixels within 4 levels.
    assert.ok(logs.some((l) => /drawing with WebGL 2/.test(l)), 'not drawn with WebGL 2: ' + rendererLines(logs));
    assert.ok(diff.differing < 0.005, 'the page and the runner differ: ' + JSON.stringify(diff));
    assert.deepEqual(errors, []);
  });

  test('at pixel ratio 2 the frame has the device\'s pixels, with the @2x pictures, as the native runner draws it',
    { timeout: 180000 }, async () => {
      const { diff, logs, errors, web, v } = await menuAgainstRunner(browser, 'menu_2x_1280x800.png', TABLET, 2);
      assert.deepEqual([web.width, web.height], [2 * web.cssWidth, 2 * web.cssHeight]);
      assert.deepEqual([web.width, web.height], [v.frameW, v.frameH]);
      assert.deepEqual([web.width, web.height], [2560, 1440]);
      assert.deepEqual(twinWarnings(logs), []);
      assert.ok(diff.differing < 0.005, 'the page and the runner differ: ' + JSON.stringify(diff));
      assert.deepEqual(errors, []);
    });

  // The page is resized (the frame follows at once, the game unstepped) and moves to
  // a denser screen (its pixel ratio read again before the next step: headless
  // Chrome's emulated ratio fires no matchMedia change); a pack fetched without its
  // @2x twins goes on drawing its 1x pictures, quietly.
  test('the frame follows a change of size and of pixel ratio', { timeout: 120000 }, async () => {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1 });
    const page = await h.openPage(context);
    await page.goto(server.url + '?seed=7&manual=1');
    await page.evaluate(() => window.farm.started);
    await page.evaluate(() => window.farm.step(30));
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.waitForFunction(() => window.farm.viewport().frameW === 1064);  // 1064 x 798: the launch's 4:3
    await page.evaluate(() => window.farm.step(1));
    let shot = await h.canvasShot(page);
    assert.deepEqual([shot.width, shot.height, shot.cssWidth, shot.cssHeight], [1064, 798, 1064, 798]);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 800, deviceScaleFactor: 2, mobile: false });
    await page.evaluate(() => window.farm.step(1));
    shot = await h.canvasShot(page);
    assert.deepEqual([shot.width, shot.height, shot.cssWidth, shot.cssHeight], [2128, 1596, 1064, 798]);
    await cdp.detach();
    assert.equal((await page.evaluate(() => window.farm.state())).scene, 'MainScreen');
    assert.deepEqual(twinWarnings(page.logs), []);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  // The browser takes the WebGL context away (WEBGL_lose_context) and gives it back:
  // the game plays on undrawn, says so once, and draws again as the runner does.
  test('a lost WebGL context is survived and drawn again when it comes back', { timeout: 180000 }, async () => {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1 });
    const page = await h.openPage(context);
    await page.goto(server.url + '?seed=7&manual=1');
    await page.evaluate(() => window.farm.started);
    await page.evaluate(() => window.farm.step(150));
    const lines = (re) => page.logs.filter((l) => re.test(l)).length;
    await page.evaluate(() => {
      window.loseContext = window.farm.module.ctx.getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await page.waitForFunction(() => window.farm.module.ctx.isContextLost());
    await page.evaluate(() => window.farm.step(60));  // the game plays on
    assert.equal(lines(/WebGL context was lost/), 1);
    assert.equal((await page.evaluate(() => window.farm.state())).frame, 210);
    await page.evaluate(() => window.loseContext.restoreContext());
    await page.waitForFunction(() => !window.farm.module.ctx.isContextLost());
    await page.waitForTimeout(100);  // the restored event follows
    await page.evaluate(() => window.farm.step(30));
    assert.equal(lines(/WebGL context is back; drawing again/), 1);
    const web = await h.canvasShot(page);
    fs.writeFileSync(path.join(h.OUT, 'menu_restored_1024x768.png'), web.png);
    const dir = h.runNative('frames 240\nshot menu.png\n', ['--seed', '7', '--size', '1024x768'], 'restored');
    const diff = await h.comparePngs(page, web.png, fs.readFileSync(path.join(dir, 'menu.png')), 4);
    assert.ok(diff.differing < 0.005, 'the restored frame and the runner differ: ' + JSON.stringify(diff));
    assert.equal(lines(/WebGL context was lost/), 1);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  test('without WebGL 2 the page says so and draws the software frame', { timeout: 180000 }, async () => {
    const noGl = await h.launch(['--disable-webgl2']);
    try {
      const { diff, logs, errors } = await menuAgainstRunner(noGl, 'menu_software_1024x768.png');
      assert.ok(logs.some((l) => /no WebGL 2 in this browser/.test(l)), 'no fallback line: ' + rendererLines(logs));
      assert.ok(!logs.some((l) => /drawing with WebGL 2/.test(l)));
      // The runner's own frame: the same pixels.
      assert.ok(diff.differing < 0.002 && diff.meanDiff < 0.5, 'the page and the runner differ: ' + JSON.stringify(diff));
      assert.deepEqual(errors, []);
    } finally {
      await noGl.close();
    }
  });

  for (const viewport of [TABLET, PHONE]) {
    const size = viewport.width + 'x' + viewport.height;
    // At the screen's pixel ratio: the first tap asks for full screen and the wake
    // lock once each, and a browser that refuses both leaves the game playing.
    test('a tap on play opens the level board at ' + size + ' (pixel ratio ' + SCALE[viewport.width] +
      '), asking once for full screen and the wake lock', { timeout: 180000 }, async () => {
      const context = await touchContext(viewport, SCALE[viewport.width]);
      await h.stubFirstTapAsks(context, true);
      const page = await h.openPage(context);
      await page.goto(server.url + '?seed=7&manual=1');
      await page.evaluate(() => window.farm.started);
      // The menu's buttons take taps once they have come in.
      await page.evaluate(() => window.farm.step(150));
      const shot = await h.canvasShot(page);
      const v = await page.evaluate(() => window.farm.viewport());
      // The canvas's backing store is its CSS size at the device's pixels (rounded to
      // whole ones), and the frame is that size.
      const scale = SCALE[viewport.width];
      assert.deepEqual([shot.width, shot.height], [Math.round(v.width * scale), Math.round(v.height * scale)]);
      assert.ok(Math.abs(shot.cssWidth * scale - shot.width) < 0.5 && Math.abs(shot.cssHeight * scale - shot.height) < 0.5,
        JSON.stringify(shot));
      assert.deepEqual([v.frameW, v.frameH], [shot.width, shot.height]);
      await page.screenshot({ path: path.join(h.OUT, 'menu_' + size + '.png') });
      const play = await page.evaluate(() => window.farm.designToPage(502, 346));
      await page.touchscreen.tap(play.x, play.y);
      await page.evaluate(() => window.farm.step(2));
      assert.deepEqual(await page.evaluate(() => window.asked), { fullscreen: 1, wakeLock: 1 });
      await page.touchscreen.tap(2, 2);  // on the border: a tap for the page, not the game
      await page.evaluate(() => window.farm.step(120));  // the board slides in
      assert.equal((await page.evaluate(() => window.farm.state())).scene, 'LevelScreen');
      await page.screenshot({ path: path.join(h.OUT, 'board_' + size + '.png') });
      assert.deepEqual(await page.evaluate(() => window.asked), { fullscreen: 1, wakeLock: 1 }, 'asked once');
      assert.deepEqual(page.errors, []);
      assert.deepEqual(twinWarnings(page.logs), []);
      await context.close();
    });
  }

  // The bath on the wide layout (16:9) to its celebration, touch by touch; the page's
  // state at the end is the runner's.
  const bath = h.parseScript(fs.readFileSync(path.join(h.ROOT, 'tests/game/scripts/bath_wide.farm'), 'utf8'));
  let nativeEnd = null;
  for (const viewport of [TABLET, PHONE]) {
    const size = viewport.width + 'x' + viewport.height;
    test('the bath played to its celebration at ' + size, { timeout: 300000 }, async () => {
      if (!nativeEnd) {
        const dir = h.runNative(fs.readFileSync(path.join(h.ROOT, 'tests/game/scripts/bath_wide.farm'), 'utf8'),
          bath.args, 'bath');
        nativeEnd = JSON.parse(fs.readFileSync(path.join(dir, 'end.json'), 'utf8'));
      }
      const context = await touchContext(viewport);
      const page = await h.openPage(context);
      const seed = bath.args[bath.args.indexOf('--seed') + 1];
      const scene = bath.args[bath.args.indexOf('--scene') + 1];
      await page.goto(server.url + `?scene=${scene}&seed=${seed}&manual=1`);
      await page.evaluate(() => window.farm.started);
      let celebration = null;
      await h.playScript(page, bath, {
        onShot: async (name) => {
          if (name === '09_bath_celebration.png' || name === '05_sponge_half.png') {
            await page.screenshot({ path: path.join(h.OUT, size + '_' + name) });
          }
          if (name === '09_bath_celebration.png') celebration = await page.evaluate(() => window.farm.state());
        },
      });
      assert.ok(celebration, 'the script reached its celebration');
      assert.ok(h.treeFiles(celebration.root).includes('Particles:FullScreen.plist'), 'the celebration plays');
      const end = await page.evaluate(() => window.farm.state());
      assert.equal(end.scene, nativeEnd.scene);
      assert.deepEqual(end.globals, nativeEnd.globals);
      assert.deepEqual(end.store, nativeEnd.store);
      assert.deepEqual(h.treeFiles(end.root), h.treeFiles(nativeEnd.root));
      assert.deepEqual(end.host, nativeEnd.host);
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  }

  test('Back asks to leave in the page, and share downloads a dated picture', { timeout: 180000 }, async () => {
    const context = await browser.newContext({ viewport: TABLET, deviceScaleFactor: 1, hasTouch: true,
      acceptDownloads: true });
    const page = await h.openPage(context);
    await page.goto(server.url + '?seed=7&manual=1');
    await page.evaluate(() => window.farm.started);
    await page.evaluate(() => window.farm.step(150));
    const asked = () => page.evaluate(() => !document.getElementById('ask').hidden);
    // Escape is the Back key: the main menu asks the host, the page asks the child's grown-up.
    await page.keyboard.press('Escape');
    await page.evaluate(() => window.farm.step(2));
    assert.equal(await asked(), true);
    await page.click('#no');
    assert.equal(await asked(), false);
    // The browser's back gesture is the Back key too, and the page stays.
    await page.goBack();
    await page.evaluate(() => window.farm.step(2));
    assert.equal(await asked(), true);
    await page.click('#no');
    let state = await page.evaluate(() => window.farm.state());
    assert.deepEqual(state.host.map((c) => c.call), ['showExitDialog', 'showExitDialog']);

    // The bath's settings panel, unfolded by its gear, shares the picture.
    await page.evaluate(() => window.farm.step(1));
    const cdp = await context.newCDPSession(page);
    const tap = async (x, y) => {
      const p = await page.evaluate(([x, y]) => window.farm.designToPage(x, y), [x, y]);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 0 }] });
      await page.evaluate(() => window.farm.step(1));
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await page.evaluate(() => window.farm.step(1));
    };
    await page.goto(server.url + '?scene=Bath_View&seed=5&manual=1');
    await page.evaluate(() => window.farm.started);
    await page.evaluate(() => window.farm.step(240));
    const gear = h.findNode(await page.evaluate(() => window.farm.state()), 'Setting.png');
    assert.ok(gear, 'the settings gear is in the tree');
    await page.screenshot({ path: path.join(h.OUT, 'bath_panel_before.png') });
    await tap(gear.x, gear.y);
    await page.evaluate(() => window.farm.step(90));
    const share = h.findNode(await page.evaluate(() => window.farm.state()), 'Share.png');
    assert.ok(share, 'the share button is in the tree');
    const download = page.waitForEvent('download', { timeout: 20000 });
    await tap(share.x, share.y);
    await page.evaluate(() => window.farm.step(30));
    const file = await download;
    assert.match(file.suggestedFilename(), /^farmyard-\d{4}-\d\d-\d\d-\d{6}\.png$/);
    const bytes = fs.readFileSync(await file.path());
    assert.deepEqual([...bytes.subarray(1, 4)], [0x50, 0x4e, 0x47]);  // "PNG"
    state = await page.evaluate(() => window.farm.state());
    assert.ok(state.host.some((c) => c.call === 'ShowShareDailog'));
    assert.deepEqual(page.errors, []);
    await cdp.detach();
    await context.close();
  });

  test('a second finger is ignored, as on the phone', { timeout: 120000 }, async () => {
    const context = await touchContext(TABLET);
    const page = await h.openPage(context);
    await page.goto(server.url + '?seed=7&manual=1');
    await page.evaluate(() => window.farm.started);
    await page.evaluate(() => window.farm.step(150));
    const cdp = await context.newCDPSession(page);
    const grass = await page.evaluate(() => window.farm.designToPage(150, 150));
    const play = await page.evaluate(() => window.farm.designToPage(502, 346));
    const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    // The first finger rests on the grass; a second one taps play and goes: nothing.
    await send('touchStart', [{ x: grass.x, y: grass.y, id: 1 }]);
    await page.evaluate(() => window.farm.step(1));
    await send('touchStart', [{ x: grass.x, y: grass.y, id: 1 }, { x: play.x, y: play.y, id: 2 }]);
    await page.evaluate(() => window.farm.step(1));
    await send('touchEnd', [{ x: grass.x, y: grass.y, id: 1 }]);
    await page.evaluate(() => window.farm.step(1));
    await send('touchEnd', []);
    await page.evaluate(() => window.farm.step(180));
    assert.equal((await page.evaluate(() => window.farm.state())).scene, 'MainScreen');
    // Once every finger is up, a new first finger plays.
    await send('touchStart', [{ x: play.x, y: play.y, id: 3 }]);
    await page.evaluate(() => window.farm.step(1));
    await send('touchEnd', []);
    await page.evaluate(() => window.farm.step(180));
    assert.equal((await page.evaluate(() => window.farm.state())).scene, 'LevelScreen');
    assert.deepEqual(page.errors, []);
    await cdp.detach();
    await context.close();
  });

  test('a hidden page is the game in the background, and the music sounds again when it returns',
    { timeout: 120000 }, async () => {
      const context = await touchContext(TABLET);
      await h.stubFirstTapAsks(context, false);
      const page = await h.openPage(context);
      await page.goto(server.url);
      await page.evaluate(() => window.farm.ready);
      await page.touchscreen.tap(2, 2);  // the first tap (on the border) keeps the screen awake
      await page.waitForFunction(() => window.asked.wakeLock === 1);
      // The music is decoded by the browser and sounding (the tests' browser lets a
      // page play without a tap first).
      await page.waitForFunction(() => window.farm.audio().musicSounding, null, { timeout: 20000 });
      const hide = (hidden) => page.evaluate((hidden) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
        Object.defineProperty(document, 'visibilityState', { configurable: true,
          get: () => (hidden ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      await hide(true);
      const frames = await page.evaluate(() => window.farm.frames());
      await page.waitForTimeout(500);
      let state = await page.evaluate(() => window.farm.state());
      assert.equal(state.audio.music.paused, true);
      assert.equal(await page.evaluate(() => window.farm.frames()), frames, 'no frames while hidden');
      await page.waitForFunction(() => window.farm.audio().context !== 'running');
      await hide(false);
      await page.waitForFunction((n) => window.farm.frames() > n + 10, frames);
      // The browser let go of the wake lock while the page was hidden: asked again.
      assert.deepEqual(await page.evaluate(() => window.asked), { fullscreen: 1, wakeLock: 2 });
      state = await page.evaluate(() => window.farm.state());
      assert.equal(state.audio.music.paused, false);
      await page.waitForFunction(() => window.farm.audio().musicSounding, null, { timeout: 10000 });
      assert.deepEqual(page.errors, []);
      await context.close();
    });

  test('the store survives a reload', { timeout: 180000 }, async () => {
    const context = await touchContext(TABLET);
    const page = await h.openPage(context);
    await page.goto(server.url);
    await page.evaluate(() => window.farm.ready);
    // The launch flushes the store; the page keeps it in the browser.
    const kept = JSON.parse(await page.evaluate(() => localStorage.getItem('farmyard.store')));
    assert.deepEqual(kept.AdScaleRatio, { float: 1.0 });
    // A value the game does not write itself comes back through the file the next
    // launch reads, and stays through that launch's flush.
    await page.evaluate(() => localStorage.setItem('farmyard.store',
      JSON.stringify({ AdScaleRatio: { float: 1.0 }, visits: { int: 3 } })));
    await page.reload();
    await page.evaluate(() => window.farm.ready);
    const state = await page.evaluate(() => window.farm.state());
    assert.deepEqual(state.store, { AdScaleRatio: 1, visits: 3 });
    const after = JSON.parse(await page.evaluate(() => localStorage.getItem('farmyard.store')));
    assert.deepEqual(after.visits, { int: 3 });
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  test('a reload with the server stopped still plays', { timeout: 180000 }, async () => {
    const context = await touchContext(PHONE);
    const page = await h.openPage(context);
    await page.goto(server.url);
    await page.evaluate(() => window.farm.ready);
    await page.waitForFunction(() => window.farm.offlineReady, null, { timeout: 60000 });
    await server.stop();
    server = null;
    await page.reload();
    await page.evaluate(() => window.farm.ready);
    const before = await page.evaluate(() => window.farm.frames());
    await page.waitForFunction((n) => window.farm.frames() > n + 30, before);
    const state = await page.evaluate(() => window.farm.state());
    assert.equal(state.scene, 'MainScreen');
    await page.screenshot({ path: path.join(h.OUT, 'offline_915x412.png') });
    // Loading failures from the stopped server would be console errors.
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});
