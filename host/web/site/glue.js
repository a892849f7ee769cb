// The page's side of the web host (web_host.cpp calls Module.web.*): the
// play directory in IndexedDB, keys, the canvas, the text for screen
// readers, the speaker, the manual's panel, the page's buttons and the room
// of a game played together (party.js). Bundled
// into torvanel.js ahead of the game's own code.
'use strict';

var Module = typeof Module != 'undefined' ? Module : {};

(function () {
  const $ = (id) => document.getElementById(id);
  const params = new URLSearchParams(location.search);
  const DATA = '/data';
  const BANKS = ['main', 'junior', 'sports', 'own'];
  // The game's data files, by the names data/data_files.h gives them.
  const FILES = {
    bank: 'TORVANEL.ANS', gameScreen: 'TORVANEL.SCR', openingScreen: 'TORVANEL.OPN',
    position: 'TORVANEL.CFG', order: 'TORVANEL.QUE', highScores: 'TORVANEL.WIN',
  };
  const KEPT = [FILES.position, FILES.order, FILES.highScores];  // the players' own
  const SHIPPED = [FILES.bank, FILES.gameScreen, FILES.openingScreen];

  function say(id, text) {
    const el = $(id);
    if (!el) return;
    el.textContent = text;
    el.hidden = !text;
  }

  // ---- The pace: more time for players who need it ----
  // 1, 2 or 4: the host's clock runs at that share of its speed (web_host.cpp
  // takes it at the game's start), so everything the game times takes that
  // much longer. Kept with the page's settings; a game at a slower pace
  // plays in a directory of its own for each bank and pace.
  const PACES = { 1: 'full speed', 2: 'half speed', 4: 'quarter speed' };
  function storedPace() {
    const p = localStorage.getItem('torvanel-pace');
    return PACES[p] ? +p : 1;
  }
  // Every bank's play directories, the slower paces' among them.
  function playDirs() {
    return BANKS.flatMap((b) => [b, b + '-pace2', b + '-pace4']);
  }
  // The slower pace's copy of the bank's directory `base`: its bank and
  // screens fresh from there, the players' own files kept; a bank of the
  // player's own that has changed starts afresh, as it does at full speed.
  async function layOutPaced(base) {
    const dir = base + '-pace' + web.pace;
    if (!exists(dir)) FS.mkdir(dir);
    const bankBytes = FS.readFile(base + '/' + FILES.bank);
    if (base.endsWith('/own') && exists(dir + '/' + FILES.bank)) {
      const had = FS.readFile(dir + '/' + FILES.bank);
      if (had.length !== bankBytes.length || had.some((x, i) => x !== bankBytes[i])) {
        for (const f of KEPT) if (exists(dir + '/' + f)) FS.unlink(dir + '/' + f);
      }
    }
    for (const f of SHIPPED) FS.writeFile(dir + '/' + f, FS.readFile(base + '/' + f));
    for (const f of [FILES.position, FILES.order]) {
      if (!exists(dir + '/' + f)) FS.writeFile(dir + '/' + f, await fetchBytes('data/main/' + f));
    }
    return dir;
  }
  // What is said beside the game (#pace-note, a status of its own that
  // screen readers hear; torvanel.paceSaid for the page's other readers),
  // from the page's start, so that nothing moves once it is in use; a pace
  // chosen for the next game is said after its control (#pace-next).
  function sayPace() {
    web.paceSaid = web.pace > 1
      ? 'Playing at ' + PACES[web.pace] + ': everything the game times takes ' + (web.pace === 2 ? 'twice' : 'four times') + ' as long.'
      : '';
    say('pace-note', web.paceSaid);
    document.title = 'TORVANEL 95' + (web.pace > 1 ? ' - at ' + PACES[web.pace] : '');
  }
  function wirePace() {
    sayPace();
    const select = $('pace');
    if (!select) return;
    select.value = String(web.pace);
    select.addEventListener('change', () => {
      localStorage.setItem('torvanel-pace', select.value);
      const chosen = +select.value;
      say('pace-next', chosen === web.pace ? '' : PACES[chosen] + ' from the next game (Play again or reload)');
    });
  }

  function bank() {
    let b = params.get('bank') || localStorage.getItem('torvanel-bank') || 'main';
    return BANKS.includes(b) ? b : 'main';
  }

  // ---- Keys: the USB usages and modifier bits of the shared table (keys.js) ----
  const { usageOfCode, PACK, FLAG } = TorvanelKeys;
  const keys = [];  // packed as web_keys.h says
  let party = null;  // the room, once the game runs
  let wake = null;
  function wakeGame() {
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }
  // `fromDevice`: a key of a device in the room, else of this page.
  function pushKey(usage, flags, typed, fromDevice) {
    keys.push(usage + PACK.flags * flags + PACK.typed * typed);
    if (party && !fromDevice) party.localKey();
    web.playing = web.endedStatus === undefined;
    reader.key();
    if (web.stats) web.stats.keyAt = performance.now();
    wakeGame();
  }
  // F7 (no key of the game's, and not one the browser keeps) moves the
  // focus from the game to the page's controls and back; a control keeps
  // its keys (Tab, Enter, Space) until it is used or F7 is pressed.
  const SWITCH_KEY = 'F7';
  function keysToGame(target) {
    return !target || target === document.body || target === document.documentElement ||
      target === canvas || target.id === 'typing';
  }
  function switchFocus() {
    if (document.activeElement === canvas) {
      const first = document.querySelector('#controls button, #controls select, #controls input');
      if (first) first.focus();
    } else {
      canvas.focus();
    }
  }
  // After a control is used, the keys go back to the game.
  function backToGame() {
    if (canvas && !web.panelOpen) canvas.focus();
  }

  function onKeyDown(e) {
    startAudio();
    if (web.panelOpen) {
      if (e.code === 'Escape') {
        e.preventDefault();
        closeManual();
      }
      return;
    }
    if (e.code === SWITCH_KEY) {
      e.preventDefault();
      switchFocus();
      return;
    }
    if (!keysToGame(e.target)) return;
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullScreen();
      return;
    }
    const key = TorvanelKeys.ofEvent(e);
    if (!key) return;  // the browser's
    e.preventDefault();
    if (key.usage === usageOfCode.CapsLock && e.repeat) return;
    pushKey(key.usage, key.flags, key.typed);
  }

  // ---- The canvas: the rasteriser's picture, only the rectangle that changed ----
  let canvas, ctx2d, image = null, imageBuffer = null;
  function blit(ptr, width, height, x, y, w, h) {
    if (!ctx2d) return;
    if (!image || imageBuffer !== HEAPU8.buffer || image.byteOffset !== ptr) {
      imageBuffer = HEAPU8.buffer;
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, width * height * 4), width, height);
      image.byteOffset = ptr;
    }
    ctx2d.putImageData(image, 0, 0, x, y, w, h);
    if (web.stats) {
      web.stats.frames++;
      if (!web.stats.firstFrame) web.stats.firstFrame = performance.now();
      if (web.stats.keyAt) {
        web.stats.keyToCanvas.push(performance.now() - web.stats.keyAt);
        web.stats.keyAt = 0;
      }
    }
  }

  // The largest whole multiple of the picture in device pixels that fits
  // (fit.js), or a 4:3 stretch.
  function fitCanvas() {
    if (!canvas) return;
    const box = $('screen-box');
    const aspect = $('aspect') && $('aspect').checked;
    const availH = window.innerHeight - box.getBoundingClientRect().top - 8;
    const full = !!document.fullscreenElement;
    const h0 = aspect ? 540 : 400, dpr = window.devicePixelRatio || 1;
    // The room's panel below the screen keeps in view where the screen keeps a whole scale.
    const panel = $('party');
    const below = !full && panel && !panel.hidden && panel.classList.contains('below') ? panel.offsetHeight + 12 : 0;
    let height = full ? window.innerHeight : availH - below;
    if (below && !TorvanelFit.fit(720, h0, box.clientWidth, height, dpr).whole) height = availH;
    TorvanelFit.apply(canvas, 720, h0, box.clientWidth, height);
  }

  // The manual's panel beside the game where the game keeps a whole scale
  // beside it, over the game where not.
  function placeManual() {
    const beside = placeParty();
    const panel = $('manual');
    if (panel && !panel.hidden) {
      panel.classList.remove('over');
      const room = document.documentElement.clientWidth - panel.offsetWidth - 28 - beside;
      if (room * (window.devicePixelRatio || 1) < 720) panel.classList.add('over');
    }
    fitCanvas();
  }

  // The room's panel beside the game where the game keeps its own size (720
  // pixels) beside it, below it where not; the width it takes beside.
  function placeParty() {
    const panel = $('party');
    if (!panel || panel.hidden) return 0;
    const main = document.querySelector('main');
    panel.classList.remove('below');
    main.classList.remove('party-below');
    if (document.documentElement.clientWidth - panel.offsetWidth - 28 >= 720) return panel.offsetWidth + 12;
    panel.classList.add('below');
    main.classList.add('party-below');
    return 0;
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    const box = $('screen-box');
    box.requestFullscreen().then(() => {
      // Escape is the game's, where the browser lets the page lock the keyboard.
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']).catch(() => {});
    }).catch(() => {});
  }

  // ---- The text for screen readers (reader.js) ----
  // #screen-text keeps the screen as it stands, #screen-lines the same as
  // lines of text, and the live region says what is new, once.
  const reader = TorvanelReader.make();
  function announce(lines) {
    for (const line of lines) if (line) web.said.push(line);
    TorvanelReader.say($('live'), lines);
  }
  let paceAnnounced = false;  // a slower pace is said once, before the game's first words
  function screenText(text) {
    $('screen-text').textContent = text;
    $('screen-lines').textContent = TorvanelReader.lines(text);
    if (!paceAnnounced) {
      paceAnnounced = true;
      announce([web.paceSaid]);
    }
    announce(reader.screen(text));
  }

  // ---- The speaker ----
  // The audio context rests (suspended) once the speaker has been silent for
  // REST_MS, so that a silent page costs the device nothing, and wakes at the
  // next tone: the tone is set at the context's time, which stands still
  // while it rests, so it sounds as the context runs again, ramped as ever.
  let audio = null, osc = null, gain = null, toneHz = 0, resting = false, restTimer = 0;
  const RAMP = 0.003;  // seconds: the same short ramps as the sound card's
  const REST_MS = 1500;
  function soundNote() {
    // Hidden, not emptied: its line stays, so nothing under the pointer moves.
    $('sound-note').hidden = !audio || audio.state === 'running' || resting;
  }
  function startAudio() {
    if (audio && audio.state === 'suspended' && !resting) audio.resume();  // the browser held it
    if (audio || !window.AudioContext) return;
    try {
      audio = new AudioContext();
      osc = audio.createOscillator();
      osc.type = 'square';
      gain = audio.createGain();
      gain.gain.value = 0;
      osc.connect(gain).connect(audio.destination);
      osc.start();
      audio.resume().then(soundNote);
      audio.onstatechange = soundNote;
      tone(toneHz);
    } catch (e) {
      audio = null;
    }
  }
  function rest() {
    restTimer = 0;
    if (!audio || toneHz > 0 || audio.state !== 'running') return;
    resting = true;
    audio.suspend();
    if (web.stats) web.stats.rests++;
  }
  function tone(hz) {
    toneHz = hz;
    if (!audio) return;
    clearTimeout(restTimer);
    restTimer = 0;
    if (hz > 0 && resting) {
      resting = false;
      const asked = performance.now();
      audio.resume().then(() => web.stats && web.stats.wakeMs.push(performance.now() - asked));
    }
    const t = audio.currentTime;
    if (hz > 0) {
      osc.frequency.setValueAtTime(hz, t);
      gain.gain.setTargetAtTime(0.08, t, RAMP);
    } else {
      gain.gain.setTargetAtTime(0, t, RAMP);
      restTimer = setTimeout(rest, REST_MS);
    }
  }

  // ---- The manual's panel: the game waits until it is closed ----
  let manualClosed = null;
  async function manual() {
    const panel = $('manual');
    const text = $('manual-text');
    if (!text.textContent) {
      try {
        const r = await fetch('manual.txt');
        text.textContent = r.ok ? await r.text() : 'The manual could not be loaded.';
      } catch (e) {
        text.textContent = 'The manual could not be loaded.';
      }
    }
    panel.hidden = false;
    placeManual();
    web.panelOpen = true;
    $('manual-close').focus();
    await new Promise((resolve) => (manualClosed = resolve));
  }
  function closeManual() {
    $('manual').hidden = true;
    fitCanvas();
    web.panelOpen = false;
    canvas.focus();
    if (manualClosed) {
      const r = manualClosed;
      manualClosed = null;
      r();
    }
  }

  // ---- Stored files: IndexedDB behind /data, synced after each write ----
  let storage = true, syncing = false, syncAgain = false;
  const STORE_FAILED = 'The scores could not be kept: the browser refused to store them (the game goes on).';
  const SYNC_MS = 10000;
  function sync() {
    if (!storage) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    // A store that never answers (a transaction aborted) counts as failed.
    let answered = false;
    const stuck = setTimeout(() => {
      if (answered) return;
      syncing = false;
      say('problem', STORE_FAILED);
    }, SYNC_MS);
    FS.syncfs(false, (err) => {
      answered = true;
      clearTimeout(stuck);
      syncing = false;
      if (err) say('problem', STORE_FAILED);
      if (syncAgain) {
        syncAgain = false;
        sync();
      }
      if (web.stats) web.stats.syncs++;
    });
  }
  function underData(path) {
    return path && path.startsWith(DATA + '/');
  }
  // Every close, rename and removal under /data is followed by a sync: the
  // game's stored files are written whole and renamed over the old ones.
  function watchWrites() {
    for (const name of ['close', 'rename', 'unlink']) {
      const original = FS[name];
      FS[name] = function (first, second) {
        const result = original.apply(this, arguments);
        const path = name === 'close' ? first && first.path : name === 'rename' ? second : first;
        if (underData(path)) sync();
        return result;
      };
    }
  }

  function exists(path) {
    try {
      FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }

  async function fetchBytes(url) {
    const r = await fetch(url);
    if (!r.ok) throw new Error(url + ': ' + r.status);
    return new Uint8Array(await r.arrayBuffer());
  }

  // The bank's play directory: the shipped files always fresh, the
  // players' own kept.
  async function layOut(name) {
    const dir = DATA + '/' + name;
    if (!exists(dir)) FS.mkdir(dir);
    if (name === 'own') {
      if (!exists(dir + '/' + FILES.bank)) throw new Error('no bank of your own yet');
      for (const f of [FILES.gameScreen, FILES.openingScreen])
        FS.writeFile(dir + '/' + f, await fetchBytes('data/main/' + f));
    } else {
      for (const f of SHIPPED) FS.writeFile(dir + '/' + f, await fetchBytes('data/' + name + '/' + f));
    }
    for (const f of [FILES.position, FILES.order]) {
      if (!exists(dir + '/' + f)) FS.writeFile(dir + '/' + f, await fetchBytes('data/main/' + f));
    }
    return dir;
  }

  // An older page made the game's files with no permission at all (its
  // umask was 0777), and the store keeps each file's mode: they get a
  // file's usual mode back.
  function mendModes(dir) {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name;
      const mode = FS.stat(path).mode;
      const isDir = FS.isDir(mode);
      const want = isDir ? 0o700 : 0o600;
      if ((mode & want) !== want) FS.chmod(path, (mode & 0o7777) | (isDir ? 0o755 : 0o644));
      if (isDir) mendModes(path);
    }
  }

  function syncIn() {
    return new Promise((resolve) => FS.syncfs(true, (err) => resolve(!err)));
  }

  // One game per browser profile: the lock is held while the page lives.
  function takeGameLock() {
    if (!navigator.locks) return TorvanelGuard.channelLock('torvanel-game');
    return new Promise((resolve) => {
      navigator.locks.request('torvanel-game', { ifAvailable: true }, (lock) => {
        resolve(!!lock);
        return lock ? new Promise(() => {}) : undefined;
      });
    });
  }

  async function setUp() {
    if (!(await takeGameLock())) {
      say('problem', 'A game is running in another tab of this browser: play there, or close it and reload this page.');
      return false;
    }
    FS.writeFile('/font.psf', await fetchBytes('font.psf'));
    FS.mkdir(DATA);
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, DATA);
      storage = await syncIn();
      if (storage) mendModes(DATA);  // kept by the sync after the lay-out
    } catch (e) {
      storage = false;
    }
    if (!storage) say('problem', 'Storage unavailable: the game plays, and nothing will be kept.');
    let name = bank();
    let dir;
    try {
      dir = await layOut(name);
    } catch (e) {
      name = 'main';
      dir = await layOut(name);
    }
    web.bank = name;
    if (web.pace > 1) dir = await layOutPaced(dir);
    FS.chdir(dir);
    if (storage) sync();
    watchWrites();
    return true;
  }

  // ---- Buttons ----
  function download(name, bytes, type) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type }));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
  }
  function toBase64(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }
  // Every bank's own files as one JSON file.
  function downloadData() {
    const out = { torvanel: 1, files: {} };
    for (const b of playDirs()) {
      const dir = DATA + '/' + b;
      if (!exists(dir)) continue;
      for (const f of FS.readdir(dir)) {
        if (f === '.' || f === '..') continue;
        if (!KEPT.includes(f) && !(b.startsWith('own') && f === FILES.bank)) continue;
        out.files[b + '/' + f] = toBase64(FS.readFile(dir + '/' + f));
      }
    }
    download('torvanel-data.json', JSON.stringify(out, null, 1), 'application/json');
  }
  async function restoreData(file) {
    let data;
    try {
      data = JSON.parse(await file.text());
      if (!data || data.torvanel !== 1 || typeof data.files !== 'object') throw new Error();
    } catch (e) {
      say('problem', file.name + ': not a file of TORVANEL data');
      return;
    }
    const writes = [];
    for (const [path, b64] of Object.entries(data.files)) {
      const [b, f, extra] = path.split('/');
      if (extra !== undefined || !playDirs().includes(b) || !(KEPT.includes(f) || f === FILES.bank)) continue;
      if (typeof b64 !== 'string' || b64.length > 2e6) continue;
      let bytes;
      try {
        bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      } catch (e) {
        continue;
      }
      writes.push([b, f, bytes]);
    }
    for (const [b, f, bytes] of writes) {
      if (!exists(DATA + '/' + b)) FS.mkdir(DATA + '/' + b);
      FS.writeFile(DATA + '/' + b + '/' + f, bytes);
    }
    web.playing = false;
    FS.syncfs(false, () => location.reload());
  }

  function chooseBank(name) {
    web.playing = false;  // the player chose to leave
    localStorage.setItem('torvanel-bank', name);
    const u = new URL(location.href);
    u.searchParams.delete('bank');
    location.href = u.toString();
  }

  // A bank of the player's own: built by the question tool (questions.js,
  // loaded now and only now), which tells a bank, a source, CSV, Aiken and
  // JSON apart by what the file holds; its errors shown, the current bank
  // kept.
  const MOST_UPLOAD_BYTES = 64 << 20;
  async function buildOwnBank(file) {
    if (file.size > MOST_UPLOAD_BYTES) {
      say('bank-problem', file.name + ': too large to build here (the page takes up to 64 MiB)');
      return false;
    }
    say('bank-problem', 'Building ' + file.name + ' ...');
    const lines = [];
    const safe = '/' + (file.name.replace(/[^A-Za-z0-9._-]/g, '_') || 'bank');
    const named = (text) => text.split(safe).join(file.name);
    let status, built;
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (!window.TorvanelQuestions) {
        await new Promise((resolve, reject) => {
          const s = document.createElement('script');
          s.src = 'questions.js';
          s.onload = resolve;
          s.onerror = () => reject(new Error('questions.js could not be loaded'));
          document.head.appendChild(s);
        });
      }
      // A tool of its own for each file: one that threw or aborted is never used again.
      const tool = await TorvanelQuestions({ print: (l) => lines.push(l), printErr: (l) => lines.push(l) });
      tool.FS.writeFile(safe, bytes);
      status = tool.ccall('web_bank_from_file', 'number', ['string', 'string'], [safe, '/' + FILES.bank]);
      if (status === 0) built = tool.FS.readFile('/' + FILES.bank);
    } catch (e) {
      // An abort (memory) or a throw past the tool: what it said, if anything.
      const said = lines.filter((l) => l.startsWith(safe + ':'));
      say('bank-problem', said.length ? named(said.join('\n')) : file.name + ': too large to build here');
      return false;
    }
    if (status !== 0) {
      say('bank-problem', named(lines.join('\n')) || file.name + ': not a bank');
      return false;
    }
    const dir = DATA + '/own';
    if (!exists(dir)) FS.mkdir(dir);
    FS.writeFile(dir + '/' + FILES.bank, built);
    for (const f of KEPT) if (exists(dir + '/' + f)) FS.unlink(dir + '/' + f);
    say('bank-problem', '');
    await new Promise((resolve) => FS.syncfs(false, resolve));
    chooseBank('own');
    return true;
  }

  // A shipped bank is offered once the site is seen to hold it.
  async function offerShippedBanks() {
    for (const bank of ['junior', 'sports']) {
      try {
        const r = await fetch('data/' + bank + '/' + FILES.bank, { method: 'HEAD' });
        if (r.ok) $('bank-' + bank).hidden = false;
      } catch (e) {}
    }
  }

  // Big buttons for a touch screen: each sends its key.
  function touchKey(keyName) {
    const key = TorvanelKeys.ofTouch(keyName);
    if (key) pushKey(key.usage, key.flags, key.typed);
  }

  function wireButtons() {
    const on = (id, ev, f) => $(id) && $(id).addEventListener(ev, f);
    on('fullscreen', 'click', toggleFullScreen);
    on('download', 'click', downloadData);
    on('restore', 'change', (e) => e.target.files[0] && restoreData(e.target.files[0]));
    on('bank', 'change', (e) => {
      if (e.target.value !== 'own') chooseBank(e.target.value);
      else if (exists(DATA + '/own/' + FILES.bank)) chooseBank('own');
      else $('own-bank').click();
    });
    on('own-bank', 'change', (e) => e.target.files[0] && buildOwnBank(e.target.files[0]));
    on('play-again', 'click', () => location.reload());
    on('manual-close', 'click', closeManual);
    on('aspect', 'change', () => {
      localStorage.setItem('torvanel-aspect', $('aspect').checked ? '4:3' : '');
      fitCanvas();
    });
    document.querySelectorAll('#touch button[data-key]').forEach((b) =>
      b.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        startAudio();
        touchKey(b.dataset.key);
      }));
    // The on-screen keyboard for names: what it types goes to the game.
    const typing = $('typing');
    if (typing) {
      on('keyboard', 'click', () => typing.focus());
      typing.addEventListener('input', () => {
        for (const ch of typing.value) {
          if (ch === '\n') pushKey(usageOfCode.Enter, FLAG.numLock, 13);
          else pushKey(0, 0, ch.codePointAt(0));
        }
        typing.value = '';
      });
    }
    // A control used: the keys go back to the game (a file chooser's change
    // or cancel included).
    for (const el of document.querySelectorAll('#controls button:not(#keyboard), #controls select, #controls input')) {
      el.addEventListener(el.tagName === 'BUTTON' ? 'click' : 'change', () => setTimeout(backToGame));
      if (el.type === 'file') el.addEventListener('cancel', () => setTimeout(backToGame));
    }
    if ($('bank')) $('bank').value = web.bank;
    if ($('aspect')) $('aspect').checked = localStorage.getItem('torvanel-aspect') === '4:3';
    // The touch keys take room from the screen, which is fitted again.
    if (matchMedia('(pointer: coarse)').matches) $('touch').hidden = false;
    on('touch-toggle', 'click', () => {
      $('touch').hidden = !$('touch').hidden;
      fitCanvas();
    });
  }

  // ---- Offline: the service worker (sw.js) keeps the site ----
  function keepOffline() {
    if (!navigator.serviceWorker || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch((e) => console.info('no offline copy: ' + e.message));
  }

  // ---- Playing together: the page as a room's shared screen (party.js) ----
  function wireParty() {
    party = TorvanelParty.make({
      pushKey: (usage, flags, typed) => pushKey(usage, flags, typed, true),
      usages: new Set(Object.values(usageOfCode)),
      memory: () => HEAPU8,
      present: () => Module._web_party_now(),
      setFrame: (f) => (web.partyFrame = f),
      layout: placeManual,
      backToGame,
    });
    web.party = party;
    $('party-toggle').addEventListener('click', party.toggle);
    // Leaving ends the room: its devices are told at once.
    window.addEventListener('pagehide', () => party.end(''));
    party.resumeStored();
  }

  // ---- What web_host.cpp calls ----
  const web = {
    panelOpen: false,
    bank: 'main',
    pace: storedPace(),
    paceSaid: '',
    stats: { frames: 0, firstFrame: 0, keyAt: 0, keyToCanvas: [], syncs: 0, wakes: 0, rests: 0, wakeMs: [],
      start: performance.now() },
    lookingForKey: false,
    playing: false,  // from the first key to the game's end: leaving asks first
    said: [],  // every line the live region has said
    sleep(ms, lookingForKey) {
      web.lookingForKey = !!lookingForKey;
      if (lookingForKey) announce(reader.settle());
      return new Promise((resolve) => {
        let timer = 0;
        wake = () => {
          clearTimeout(timer);
          web.lookingForKey = false;
          resolve();
        };
        if (keys.length) return wakeGame();
        if (ms >= 0) timer = setTimeout(() => {
          wake = null;
          web.lookingForKey = false;
          resolve();
        }, ms);
        web.stats.wakes++;
      });
    },
    nextKey() {
      return keys.length ? keys.shift() : -1;
    },
    hidden() {
      return document.hidden;
    },
    blit,
    screenText,
    tone,
    manual,
    ended(status, message) {
      web.endedStatus = status;
      web.playing = false;
      if (party) party.end('The game has ended, and its room with it: the devices were told.');
      say('ended-message', message || '');
      $('ended').hidden = false;
      $('play-again').focus();
    },
    timeOfDayMs() {
      const c = params.get('clock');
      const m = c && /^(\d\d):(\d\d):(\d\d)$/.exec(c);
      if (m) return ((+m[1] * 60 + +m[2]) * 60 + +m[3]) * 1000;
      const d = new Date();
      return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
    },
    monochrome() {
      return params.get('display') === 'mono';
    },
    cursor: [1, 1],
    cursorCell() {
      return web.cursor;
    },
    audioState() {
      return audio ? audio.state : 'none';
    },
    gameMs() {
      return Module._web_game_ms();
    },
    notice(line) {
      console.info(line);
    },
    partyFrame: null,  // while a room is open: the screen to its devices (party.js)
    party: null,
  };
  Module.web = web;
  window.torvanel = web;
  wirePace();

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    addRunDependency('torvanel-setup');
    setUp().then((ok) => {
      web.ready = ok;
      if (!ok) return;  // the game does not start: main is never called
      removeRunDependency('torvanel-setup');
    }).catch((e) => say('problem', 'The game could not start: ' + e.message));
  });
  Module.onRuntimeInitialized = () => {
    canvas = $('screen');
    ctx2d = canvas.getContext('2d', { alpha: false });
    keepOffline();
    wireParty();
    wireButtons();
    fitCanvas();
    offerShippedBanks();
    document.addEventListener('keydown', onKeyDown);
    document.addEventListener('pointerdown', startAudio);
    document.addEventListener('visibilitychange', wakeGame);
    window.addEventListener('beforeunload', (e) => {
      if (!web.playing) return;
      e.preventDefault();
      e.returnValue = '';
    });
    window.addEventListener('resize', placeManual);
    document.addEventListener('fullscreenchange', fitCanvas);
    canvas.focus();
    const words = (params.get('args') || '').split(/\s+/).filter(Boolean);
    Module.callMain(words);
  };
  Module.printErr = (line) => console.warn(line);
  Module.print = (line) => console.log(line);
})();
