// The page around the game's module: fetches the pack (1x, or 2x on a dense screen)
// with a progress bar, puts it and the saved store into the module's file system,
// draws the frames, plays the sound with WebAudio, answers the host's requests, and
// asks for full screen and a wake lock on the first tap. window.farm is the handle
// the browser tests use.
'use strict';
(function () {
  const STORE_KEY = 'farmyard.store';
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const scale = (window.devicePixelRatio || 1) >= 1.5 ? 2 : 1;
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

  // ---- the pack: every file of the list, fetched a few at a time
  async function fetchPack() {
    const list = await (await fetch('pack-list.json', { cache: 'no-cache' })).json();
    const names = new Set(list.files.map((f) => f.name));
    // At 2x a picture's name@2x.png is fetched as well when the pack has one; at 1x never.
    const files = list.files.filter((f) => scale === 2 || !/@2x\.[a-z]+$/.test(f.name));
    const total = files.reduce((n, f) => n + f.size, 0);
    let done = 0;
    const got = new Map();
    let next = 0;
    async function worker() {
      while (next < files.length) {
        const f = files[next++];
        const url = 'pack/' + f.name.split('/').map(encodeURIComponent).join('/') + '?v=' + f.hash;
        const response = await fetch(url);
        if (!response.ok) throw new Error('pack file ' + f.name + ': HTTP ' + response.status);
        got.set(f.name, new Uint8Array(await response.arrayBuffer()));
        done += f.size;
        fill.style.width = (100 * done / Math.max(total, 1)).toFixed(1) + '%';
      }
    }
    await Promise.all(Array.from({ length: 6 }, worker));
    farm.packBytes = total;
    farm.packUrls = files.map((f) => 'pack/' + f.name.split('/').map(encodeURIComponent).join('/') + '?v=' + f.hash);
    return { got, names };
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
  }

  // ---- the frame: the canvas covers the viewport (the module sets its drawing buffer
  // to the frame's pixels and draws into its WebGL 2 context); the page's meadow
  // behind it is the border. Without WebGL 2 the software renderer's frame is put
  // into the canvas's 2D context instead (putFrame).
  let frameCtx = null;
  let frameData = null;
  let placed = '';
  const page = {
    place(vx, vy, vw, vh) {
      const key = vx + ' ' + vy + ' ' + vw + ' ' + vh;
      if (key === placed) return;
      placed = key;
      Object.assign(canvas.style, { left: vx + 'px', top: vy + 'px', width: vw + 'px', height: vh + 'px' });
    },
    putFrame(pixels, w, h) {
      if (!frameCtx) frameCtx = canvas.getContext('2d', { alpha: false });
      if (!frameData || frameData.width !== w || frameData.height !== h) frameData = frameCtx.createImageData(w, h);
      frameData.data.set(pixels);
      frameCtx.putImageData(frameData, 0, 0);
    },
    firstFrame() {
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

  // ---- the first tap: full screen, the screen kept awake, sound allowed
  let wakeLock = null;
  async function keepAwake() {
    if (!('wakeLock' in navigator) || document.hidden) return;
    try { wakeLock = await navigator.wakeLock.request('screen'); } catch (e) { /* refused: fine */ }
  }
  function firstTap() {
    audio.wake();
    const el = document.documentElement;
    if (!document.fullscreenElement && el.requestFullscreen) {
      el.requestFullscreen({ navigationUI: 'hide' }).then(() => {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
      }).catch(() => {});
    }
    if (!wakeLock) keepAwake();
  }
  window.addEventListener('pointerdown', firstTap, { capture: true });
  window.addEventListener('touchstart', firstTap, { capture: true, passive: true });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      audio.sleep();
    } else {
      audio.wake();
      if (wakeLock) { wakeLock = null; keepAwake(); }
    }
  });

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

  async function start() {
    let pack;
    try {
      pack = await fetchPack();
    } catch (e) {
      status.textContent = 'The farm could not be loaded. Check the connection and try again.';
      console.error('farm: ' + e);
      return;
    }
    status.textContent = 'Opening the gate…';
    const moduleArg = {
      arguments: gameArguments(),
      canvas,
      farmPage: page,
      farmAudio: audio,
      farmHost: host,
      // A test's page (?manual=1) steps the game itself through farm.step.
      farmManual: new URLSearchParams(location.search).get('manual') === '1',
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      preRun: [() => writeFiles(moduleArg.FS, pack.got)],
    };
    // The game starts its music while it launches, inside createFarm: the sound and
    // the host reach the module's files through the same object it resolves to.
    mod = moduleArg;
    mod = await createFarm(moduleArg);
    farm.module = mod;
    resolveStarted();
    pack.got.clear();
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
  farm.audio = () => ({ effects: audio.playing, musicSounding: audio.musicSounding, context: audio.state });

  start();
})();
