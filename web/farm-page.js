// The page around the game's module: fetches the pack (1x, or with its @2x twins
// where the frame has the pixels for them) with a progress bar while the module
// compiles, puts it and the saved store into the module's file system, draws the
// frames, plays the sound with WebAudio, answers the host's requests, and asks for
// full screen and a wake lock on the first tap. window.farm is the handle the
// browser tests use; performance marks "farm:..." time the start.
'use strict';
(function () {
  performance.mark('farm:page');
  const STORE_KEY = 'farmyard.store';
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  // The frame is drawn at the viewport's device pixels (the module sizes it the same
  // way: the largest 4:3 or 16:9 rectangle of whole 4 × 3 or 16 × 9 CSS pixels, ×
  // devicePixelRatio); its pictures are the @2x twins above 1.25 pixels a design
  // unit (1024 × 768), so the pack is fetched with them only then.
  function frameScale() {
    const w = Math.max(1, window.innerWidth | 0), h = Math.max(1, window.innerHeight | 0);
    const r = window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
    const ratio = Math.log(w / h);
    const wide = w >= h && Math.abs(ratio - Math.log(16 / 9)) < Math.abs(ratio - Math.log(4 / 3));
    const [uw, uh] = wide ? [16, 9] : [4, 3];
    const units = Math.max(1, Math.min(Math.floor(w / uw), Math.floor(h / uh)));
    return Math.min(Math.round(units * uw * r) / 1024, Math.round(units * uh * r) / 768);
  }
  const scale = frameScale() > 1.25 ? 2 : 1;
  let mod = null;
  let resolveReady, resolveStarted;
  const farm = {
    scale,
    ready: new Promise((resolve) => { resolveReady = resolve; }),  // the first frame is drawn
    started: new Promise((resolve) => { resolveStarted = resolve; }),  // the game has launched
    firstFrameMs: null,
    offlineReady: false,
    packBytes: 0,
  };
  window.farm = farm;

  // ---- the pack: its bundles (the 1x ones, and the twins' at 2x), six at a time,
  // cut into their files
  async function fetchPack() {
    const list = await (await fetch('pack-list.json', { cache: 'no-cache' })).json();
    performance.mark('farm:pack-list');
    const bundles = list.bundles.filter((b) => scale === 2 || !b.twins);
    const total = bundles.reduce((n, b) => n + b.size, 0);
    let done = 0;
    const got = new Map();
    let next = 0;
    const url = (b) => 'bundles/' + encodeURIComponent(b.name) + '?v=' + b.hash;
    async function worker() {
      while (next < bundles.length) {
        const b = bundles[next++];
        const response = await fetch(url(b));
        if (!response.ok) throw new Error('pack bundle ' + b.name + ': HTTP ' + response.status);
        const bytes = new Uint8Array(await response.arrayBuffer());
        if (bytes.length !== b.size) throw new Error('pack bundle ' + b.name + ': ' + bytes.length + ' bytes, not ' + b.size);
        for (const [name, offset, size] of b.files) got.set(name, bytes.subarray(offset, offset + size));
        done += b.size;
        fill.style.width = (100 * done / Math.max(total, 1)).toFixed(1) + '%';
      }
    }
    await Promise.all(Array.from({ length: 6 }, worker));
    performance.mark('farm:pack');
    farm.packBytes = total;
    farm.packUrls = bundles.map(url);
    return { got };
  }

  function writeFiles(FS, got) {
    FS.mkdir('/pack');
    for (const [name, bytes] of got) {
      const parts = name.split('/');
      let dir = '/pack';
      for (const part of parts.slice(0, -1)) {
        dir += '/' + part;
        try { FS.mkdir(dir); } catch (e) { /* already there */ }
      }
      FS.writeFile('/pack/' + name, bytes);
    }
    FS.mkdir('/data');
    try {
      const saved = localStorage.getItem(STORE_KEY);
      if (saved !== null) FS.writeFile('/data/store.json', saved);
    } catch (e) {
      console.warn('farm: the saved store cannot be read (' + e + '); starting without it');
    }
    performance.mark('farm:files');
  }

  // ---- the frame: the canvas covers the viewport (the module sets its drawing buffer
  // to the frame's pixels and draws into its WebGL 2 context); the page's meadow
  // behind it is the border. Without WebGL 2 the software renderer's frame is put
  // into the canvas's 2D context instead (putFrame).
  let frameCtx = null;
  let frameData = null;
  let placed = '';
  const page = {
    // The viewport's CSS rectangle, its edges moved onto whole device pixels so that
    // the frame (drawn at the viewport's device pixels) is shown one to one.
    place(vx, vy, vw, vh) {
      const r = window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
      const key = vx + ' ' + vy + ' ' + vw + ' ' + vh + ' ' + r;
      if (key === placed) return;
      placed = key;
      const snap = (v) => Math.round(v * r) / r + 'px';
      Object.assign(canvas.style, { left: snap(vx), top: snap(vy), width: snap(vw), height: snap(vh) });
    },
    putFrame(pixels, w, h) {
      if (!frameCtx) frameCtx = canvas.getContext('2d', { alpha: false });
      if (!frameData || frameData.width !== w || frameData.height !== h) frameData = frameCtx.createImageData(w, h);
      frameData.data.set(pixels);
      frameCtx.putImageData(frameData, 0, 0);
    },
    firstFrame() {
      performance.mark('farm:first-frame');
      farm.firstFrameMs = performance.now();
      loading.hidden = true;
      resolveReady();
    },
    saveStore(path) {
      try {
        localStorage.setItem(STORE_KEY, new TextDecoder().decode(mod.FS.readFile(path)));
      } catch (e) {
        console.warn('farm: the store cannot be kept in the browser (' + e + ')');
      }
    },
  };

  // ---- sound: WebAudio, the pack's MP3 files decoded by the browser
  const audio = (function () {
    let ctx = null, musicGain = null, effectsGain = null;
    const buffers = new Map();
    const effects = new Map();
    let music = null;
    function context() {
      if (!ctx) {
        ctx = new AudioContext();
        musicGain = ctx.createGain();
        effectsGain = ctx.createGain();
        musicGain.connect(ctx.destination);
        effectsGain.connect(ctx.destination);
      }
      return ctx;
    }
    function load(path) {
      if (!buffers.has(path)) {
        let bytes;
        try { bytes = mod.FS.readFile(path); } catch (e) { bytes = null; }
        buffers.set(path, bytes ? context().decodeAudioData(bytes.slice().buffer).catch((e) => {
          console.warn('farm: cannot decode ' + path + ' (' + e + ')');
          return null;
        }) : Promise.resolve(null));
      }
      return buffers.get(path);
    }
    // One sound: started from its offset, stopped keeping where it was.
    function start(s, bus) {
      if (!s.buffer || s.paused || s.stopped) return;
      const duration = s.buffer.duration;
      if (!s.loop && s.offset >= duration) return;
      const source = ctx.createBufferSource();
      source.buffer = s.buffer;
      source.loop = s.loop;
      source.playbackRate.value = s.pitch;
      let node = source;
      if (s.gainNode) { node.connect(s.gainNode); node = s.gainNode; }
      if (s.panNode) { node.connect(s.panNode); node = s.panNode; }
      node.connect(bus);
      source.onended = () => { if (s.source === source && !s.loop && s.onEnd) s.onEnd(); };
      source.start(0, s.loop ? s.offset % duration : s.offset);
      s.source = source;
      s.startedAt = ctx.currentTime;
    }
    function halt(s) {
      if (!s.source) return;
      s.offset += (ctx.currentTime - s.startedAt) * s.pitch;
      const source = s.source;
      s.source = null;
      try { source.stop(); } catch (e) { /* not started */ }
    }
    function sound(path, loop, pitch, pan, gain, bus) {
      const s = { buffer: null, loop, pitch: pitch || 1, offset: 0, paused: false, stopped: false, source: null };
      context();
      if (gain !== undefined && gain !== 1) { s.gainNode = ctx.createGain(); s.gainNode.gain.value = gain; }
      if (pan) { s.panNode = ctx.createStereoPanner(); s.panNode.pan.value = pan; }
      load(path).then((buffer) => { s.buffer = buffer; start(s, bus()); });
      return s;
    }
    return {
      music(path, id, loop, volume) {
        if (music) { music.stopped = true; halt(music); }
        music = sound(path, loop, 1, 0, 1, () => musicGain);
        musicGain.gain.value = volume;
      },
      musicStop() { if (music) { music.stopped = true; halt(music); music = null; } },
      musicPause() { if (music && !music.paused) { halt(music); music.paused = true; } },
      musicResume() { if (music && music.paused) { music.paused = false; start(music, musicGain); } },
      musicVolume(path, id, loop, volume) { context(); musicGain.gain.value = volume; },
      play(path, id, loop, pitch, pan, gain) {
        const s = sound(path, loop, pitch, pan, gain, () => effectsGain);
        s.onEnd = () => effects.delete(id);
        effects.set(id, s);
      },
      stop(path, id) { const s = effects.get(id); if (s) { s.stopped = true; halt(s); effects.delete(id); } },
      stopAll() { for (const s of effects.values()) { s.stopped = true; halt(s); } effects.clear(); },
      pauseAll() { for (const s of effects.values()) if (!s.paused) { halt(s); s.paused = true; } },
      resumeAll() { for (const s of effects.values()) if (s.paused) { s.paused = false; start(s, effectsGain); } },
      effectsVolume(path, id, loop, volume) { context(); effectsGain.gain.value = volume; },
      // The page's own: the context waits for a tap before it may sound, and is
      // suspended while the page is hidden.
      wake() { if (ctx && ctx.state === 'suspended') ctx.resume().catch(() => {}); },
      sleep() { if (ctx && ctx.state === 'running') ctx.suspend().catch(() => {}); },
      get playing() { return effects.size; },
      get musicSounding() { return !!(music && music.source && ctx && ctx.state === 'running'); },
      get state() { return ctx ? ctx.state : 'none'; },
    };
  })();

  // ---- the host's requests
  const ask = document.getElementById('ask');
  const host = {
    askExit() {
      ask.hidden = false;
    },
    download(path, name) {
      let bytes;
      try { bytes = mod.FS.readFile(path); } catch (e) {
        console.warn('farm: nothing to share at ' + path);
        return;
      }
      const url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
      const a = document.createElement('a');
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
      farm.lastDownload = name;
    },
  };
  document.getElementById('no').addEventListener('click', () => { ask.hidden = true; });
  document.getElementById('yes').addEventListener('click', () => {
    // A page may close only a window a script opened; otherwise it says how to leave.
    window.close();
    document.getElementById('question').textContent = 'Close this page to leave the farm.';
    document.getElementById('yes').hidden = true;
    document.getElementById('no').textContent = 'Stay';
  });

  // ---- the first tap: full screen and the screen kept awake (asked once: a refusal
  // is the grown-up's choice and stays quiet); every tap lets the sound start. The
  // browser lets go of the wake lock when the page is hidden, so it is asked for
  // again when the page comes back.
  let tapped = false, wakeLock = null, asking = false;
  async function keepAwake() {
    if (asking || wakeLock || document.hidden || !navigator.wakeLock || !navigator.wakeLock.request) return;
    asking = true;
    try {
      wakeLock = await navigator.wakeLock.request('screen');
      if (wakeLock && wakeLock.addEventListener) wakeLock.addEventListener('release', () => { wakeLock = null; });
    } catch (e) { /* refused: the game plays on */ } finally { asking = false; }
  }
  function fullScreen() {
    const el = document.documentElement;
    if (document.fullscreenElement || !el.requestFullscreen) return;
    let asked;
    try { asked = el.requestFullscreen({ navigationUI: 'hide' }); } catch (e) { return; }
    Promise.resolve(asked).then(() => {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
    }).catch(() => { /* refused: the game plays in the page */ });
  }
  function onTap() {
    audio.wake();
    if (tapped) return;
    tapped = true;
    fullScreen();
    keepAwake();
  }
  // A finger gives both a pointerdown and a touchstart: the first one counts.
  window.addEventListener('pointerdown', onTap, { capture: true });
  window.addEventListener('touchstart', onTap, { capture: true, passive: true });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      audio.sleep();
    } else {
      audio.wake();
      if (tapped) { wakeLock = null; keepAwake(); }
    }
  });

  // ---- the page's size and pixel ratio: the module sizes the frame again (a pixel
  // ratio changes without a resize when the page moves to another screen)
  function relayout() { if (mod && mod._farm_relayout) mod._farm_relayout(); }
  window.addEventListener('resize', relayout);
  (function watchRatio() {
    if (!window.matchMedia) return;
    const query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    const changed = () => {
      if (query.removeEventListener) query.removeEventListener('change', changed);
      relayout();
      watchRatio();
    };
    if (query.addEventListener) query.addEventListener('change', changed);
  })();

  // ---- the browser's back gesture is the game's Back key
  function armBack() { history.pushState({ farm: true }, ''); }
  window.addEventListener('popstate', () => {
    if (mod) mod._farm_back();
    armBack();
  });

  // ---- offline: the service worker keeps the page and the pack
  function registerWorker() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.addEventListener('message', (e) => {
      if (e.data && e.data.type === 'cached') farm.offlineReady = true;
    });
    navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready).then((reg) => {
      reg.active.postMessage({ type: 'cache', urls: farm.packUrls || [] });
    }).catch((e) => console.warn('farm: no offline play (' + e + ')'));
  }

  // Only these two page arguments reach the game (the runner's own checks apply).
  function gameArguments() {
    const params = new URLSearchParams(location.search);
    const args = [];
    if (/^[0-9]{1,19}$/.test(params.get('seed') || '')) args.push('--seed', params.get('seed'));
    if (/^[A-Za-z_0-9]{1,40}$/.test(params.get('scene') || '')) args.push('--scene', params.get('scene'));
    return args;
  }

  // The module compiles while the pack comes: its start waits for the pack (a run
  // dependency) only once it is ready to run.
  async function start() {
    const packing = fetchPack();
    packing.catch(() => {});
    let failed = false;
    const fail = (e) => {
      if (failed) return;
      failed = true;
      status.textContent = 'The farm could not be loaded. Check the connection and try again.';
      console.error('farm: ' + e);
    };
    const moduleArg = {
      arguments: gameArguments(),
      canvas,
      farmPage: page,
      farmAudio: audio,
      farmHost: host,
      farmPackScale: scale,
      // A test's page (?manual=1) steps the game itself through farm.step.
      farmManual: new URLSearchParams(location.search).get('manual') === '1',
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      preRun: [() => {
        performance.mark('farm:module');  // compiled and instantiated
        moduleArg.addRunDependency('farm-pack');
        packing.then((pack) => {
          status.textContent = 'Opening the gate…';
          writeFiles(moduleArg.FS, pack.got);
          pack.got.clear();
          moduleArg.removeRunDependency('farm-pack');
        }, fail);
      }],
    };
    // The game starts its music while it launches, inside createFarm: the sound and
    // the host reach the module's files through the same object it resolves to.
    mod = moduleArg;
    try {
      mod = await createFarm(moduleArg);  // a pack that fails never lets it run
    } catch (e) {
      fail(e);
      return;
    }
    performance.mark('farm:launched');
    farm.module = mod;
    resolveStarted();
    armBack();
    registerWorker();
  }

  // ---- the tests' handle
  farm.state = () => JSON.parse(mod.UTF8ToString(mod._farm_state()));
  farm.manual = (on) => mod._farm_set_manual(on ? 1 : 0);
  farm.step = (frames) => mod._farm_step(frames);
  farm.frames = () => mod._farm_frames();
  farm.viewport = () => {
    const [x, y, width, height, frameW, frameH] = mod.UTF8ToString(mod._farm_viewport()).split(' ').map(Number);
    return { x, y, width, height, frameW, frameH };
  };
  // A design point (the runner's units: 1024 × 768, origin bottom-left) in page pixels.
  farm.designToPage = (x, y) => {
    const v = farm.viewport();
    const designW = v.frameW >= v.frameH ? 1024 : 768, designH = v.frameW > v.frameH ? 768 : 1024;
    return { x: v.x + x * v.width / designW, y: v.y + (designH - y) * v.height / designH };
  };
  // The start's marks, in milliseconds from the navigation.
  farm.marks = () => Object.fromEntries(performance.getEntriesByType('mark')
    .filter((m) => m.name.startsWith('farm:')).map((m) => [m.name.slice(5), Math.round(m.startTime)]));
  farm.audio = () => ({ effects: audio.playing, musicSounding: audio.musicSounding, context: audio.state });

  start();
})();
