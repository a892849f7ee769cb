// A device's page (/room/CODE): joins the room as a player or a watcher,
// shows the shared screen as the viewer draws it (viewer.wasm, the page's
// own rasteriser), its text for screen readers, the speaker's tone when
// asked for, and sends the device's keys. It runs no game and keeps nothing
// but its token, in sessionStorage, to rejoin after a drop or a reload.
// Nothing the server sends is ever shown but as text.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const params = new URLSearchParams(location.search);
  const code = TorvanelRoom.codeOf(location.pathname.split('/')[2]);
  const { usageOfCode, FLAG } = TorvanelKeys;
  const KEYS_PER_SECOND = 20;  // the server closes a device that sends more
  const BACKOFF_MS = [500, 1000, 2000, 4000, 8000];
  const SETTLE_MS = 700;  // the screen still this long: what waited for it is said
  const stored = 'torvanel-device-' + code;

  const device = {
    state: 'start',  // start, form, joining, joined, reconnecting, gone, ended, removed, refused
    id: null,
    role: null,
    name: '',
    sent: [],  // every key message sent, for the page's tests
    said: [],  // every line the live region has said
    cursor: [1, 1],
    toneHz: 0,
    screens: 0,  // screen messages applied
    drawn: null,  // the rectangle last drawn
    bad: 0,  // screen messages refused
  };
  window.torvanelDevice = device;

  // One line of what is going on; `problem` shows it as one.
  function status(text, problem) {
    const el = $('status');
    el.textContent = text;
    el.classList.toggle('problem', !!problem);
  }

  // ---- The token: this tab's place in the room ----
  function keep(welcome) {
    try {
      sessionStorage.setItem(stored, JSON.stringify(welcome));
    } catch (e) {}
  }
  function kept() {
    try {
      const w = JSON.parse(sessionStorage.getItem(stored) || 'null');
      return w && /^[0-9a-f]{32}$/.test(w.token) ? w : null;
    } catch (e) {
      return null;
    }
  }
  function forget() {
    try {
      sessionStorage.removeItem(stored);
    } catch (e) {}
  }

  // ---- The viewer ----
  let viewer = null, canvas, ctx2d, image = null, imageBuffer = null;
  const reader = TorvanelReader.make();
  let settleTimer = 0;
  function announce(lines) {
    for (const line of lines) if (line) device.said.push(line);
    TorvanelReader.say($('live'), lines);
  }
  const callbacks = {
    blit(ptr, width, height, x, y, w, h) {
      const heap = viewer.HEAPU8;
      if (!image || imageBuffer !== heap.buffer || image.ptr !== ptr) {
        imageBuffer = heap.buffer;
        image = new ImageData(new Uint8ClampedArray(heap.buffer, ptr, width * height * 4), width, height);
        image.ptr = ptr;
      }
      ctx2d.putImageData(image, 0, 0, x, y, w, h);
      device.drawn = [x, y, w, h];
    },
    screenText(text) {
      $('screen-text').textContent = text;
      $('screen-lines').textContent = TorvanelReader.lines(text);
      announce(reader.screen(text));
      clearTimeout(settleTimer);
      settleTimer = setTimeout(() => announce(reader.settle()), SETTLE_MS);
    },
    tone(hz) {
      device.toneHz = hz;
      sound.tone(hz);
    },
    set cursor(cell) {
      device.cursor = cell;
    },
    get cursor() {
      return device.cursor;
    },
  };
  const MOST_MESSAGE_BYTES = 16384;
  function applyScreen(bytes) {
    if (!viewer || bytes.length > MOST_MESSAGE_BYTES) return void ++device.bad;
    const at = viewer._viewer_input(bytes.length);
    if (!at) return void ++device.bad;
    viewer.HEAPU8.set(bytes, at);
    if (!viewer._viewer_apply(bytes.length)) return void ++device.bad;
    ++device.screens;
    // Back in the room: its tone, which the viewer names only when it changes.
    if (sound.away) {
      sound.away = false;
      sound.tone(device.toneHz);
    }
  }
  async function startViewer() {
    const font = new Uint8Array(await (await fetch('/font.psf')).arrayBuffer());
    const m = await TorvanelViewer({ viewer: callbacks });
    const at = m._malloc(font.length);
    m.HEAPU8.set(font, at);
    const ok = m._viewer_start(at, font.length, params.get('display') === 'mono' ? 1 : 0);
    m._free(at);
    if (!ok) throw new Error('the font could not be read');
    viewer = m;
  }
  function nameFits(name) {
    const n = viewer.lengthBytesUTF8(name) + 1;
    const at = viewer._malloc(n);
    viewer.stringToUTF8(name, at, n);
    const fits = viewer._viewer_name_fits(at);
    viewer._free(at);
    return !!fits;
  }

  function fitCanvas() {
    if (!canvas || $('view').hidden) return;
    const box = $('screen-box');
    const touchBelow = !$('touch').hidden && $('touch').getBoundingClientRect().top > box.getBoundingClientRect().top;
    const below = touchBelow ? $('touch').offsetHeight + 8 : 0;
    const availH = window.innerHeight - box.getBoundingClientRect().top - below - 8;
    TorvanelFit.apply(canvas, 720, 400, box.clientWidth, availH);
  }

  // ---- The speaker: muted until asked for ----
  const RAMP = 0.003;  // seconds: the page's ramps
  const sound = {
    audio: null, osc: null, gain: null, on: false,
    away: false,  // out of the room: silent until a screen of it comes
    toggle() {
      this.on = !this.on;
      if (this.on && !this.audio && window.AudioContext) {
        try {
          this.audio = new AudioContext();
          this.osc = this.audio.createOscillator();
          this.osc.type = 'square';
          this.gain = this.audio.createGain();
          this.gain.gain.value = 0;
          this.osc.connect(this.gain).connect(this.audio.destination);
          this.osc.start();
        } catch (e) {
          this.audio = null;
        }
      }
      if (this.audio) (this.on ? this.audio.resume() : this.audio.suspend()).catch(() => {});
      const b = $('sound');
      b.setAttribute('aria-pressed', String(this.on));
      b.textContent = this.on ? 'Sound is on: tap to mute' : 'Sound is off: tap to hear';
      this.tone(device.toneHz);
    },
    tone(hz) {
      if (!this.audio) return;
      if (this.away) hz = 0;
      const t = this.audio.currentTime;
      if (hz > 0 && this.on) {
        this.osc.frequency.setValueAtTime(hz, t);
        this.gain.gain.setTargetAtTime(0.08, t, RAMP);
      } else {
        this.gain.gain.setTargetAtTime(0, t, RAMP);
      }
    },
    state() {
      return this.audio ? this.audio.state : 'none';
    },
  };
  device.audioState = () => sound.state();
  device.audioGain = () => (sound.gain ? sound.gain.gain.value : 0);

  // ---- Keys: at most KEYS_PER_SECOND, a player's only ----
  let ws = null;
  const keyTimes = [];
  function sendKey(usage, flags, typed) {
    if (device.state !== 'joined' || device.role !== 'player' || !ws || ws.readyState !== WebSocket.OPEN) return;
    // A character outside the game's set goes as the key alone (the page
    // takes the table's key then too); typed alone, it is nothing to send.
    if (typed && !viewer._viewer_typed_fits(typed)) typed = 0;
    if (!usage && !typed) return;
    const now = performance.now();
    while (keyTimes.length && now - keyTimes[0] >= 1000) keyTimes.shift();
    if (keyTimes.length >= KEYS_PER_SECOND) return;
    keyTimes.push(now);
    const line = 'key ' + usage + ' ' + flags + ' ' + typed;
    device.sent.push(line);
    if (device.sent.length > 1000) device.sent.shift();
    ws.send(line);
  }
  function keysToGame(target) {
    return !target || target === document.body || target === document.documentElement || target === canvas;
  }
  function onKeyDown(e) {
    if ($('view').hidden || !keysToGame(e.target) || device.role !== 'player') return;
    if (e.code === 'Tab') return;  // the page's: to its buttons and back
    const key = TorvanelKeys.ofEvent(e);
    if (!key) return;
    e.preventDefault();
    if (e.repeat) return;  // a held key is one key
    sendKey(key.usage, key.flags, key.typed);
  }
  // The typing field: each character typed goes as the character alone, as
  // an on-screen keyboard types; Enter and Backspace as their keys.
  function wireTyping() {
    const typing = $('typing');
    typing.addEventListener('keydown', (e) => {
      if (e.isComposing) return;
      if (e.code === 'Enter' || e.key === 'Enter') {
        e.preventDefault();
        sendKey(usageOfCode.Enter, FLAG.numLock, 0);
      } else if ((e.code === 'Backspace' || e.key === 'Backspace') && !typing.value) {
        e.preventDefault();
        sendKey(usageOfCode.Backspace, FLAG.numLock, 0);
      }
    });
    typing.addEventListener('input', (e) => {
      if (e.isComposing) return;
      for (const ch of typing.value) sendKey(0, 0, ch.codePointAt(0));
      typing.value = '';
    });
    typing.addEventListener('compositionend', () => {
      for (const ch of typing.value) sendKey(0, 0, ch.codePointAt(0));
      typing.value = '';
    });
  }
  function wireTouch() {
    document.querySelectorAll('#touch button[data-key]').forEach((b) =>
      b.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        const key = TorvanelKeys.ofTouch(b.dataset.key);
        if (key) sendKey(key.usage, key.flags, key.typed);
      }));
    // By keys alone: a touch key pressed with Enter or Space on it.
    document.querySelectorAll('#touch button[data-key]').forEach((b) =>
      b.addEventListener('click', (e) => {
        if (e.detail !== 0) return;  // a pointer's: sent at pointerdown
        const key = TorvanelKeys.ofTouch(b.dataset.key);
        if (key) sendKey(key.usage, key.flags, key.typed);
      }));
  }

  // ---- The room ----
  let attempt = 0, retryTimer = 0;
  function address() {
    return (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/room/' + code + '/device';
  }
  function connect(first) {
    clearTimeout(retryTimer);
    let opened = false;
    const socket = new WebSocket(address());
    ws = socket;
    socket.binaryType = 'arraybuffer';
    socket.onopen = () => {
      opened = true;
      socket.send(first);
    };
    socket.onmessage = (e) => {
      if (socket !== ws) return;
      if (typeof e.data !== 'string') return applyScreen(new Uint8Array(e.data));
      onLine(e.data);
    };
    socket.onclose = (e) => {
      if (socket !== ws) return;
      ws = null;
      onClose(e, opened);
    };
  }
  function onLine(line) {
    const words = line.split(' ');
    if (words[0] === 'welcome' && words.length === 3 && /^\d+$/.test(words[1]) && /^[0-9a-f]{32}$/.test(words[2])) {
      attempt = 0;
      device.id = +words[1];
      keep({ id: device.id, token: words[2], role: device.role, name: device.name });
      device.state = 'joined';
      showView();
      status(device.role === 'player' ? 'Playing as ' + device.name + ' in room ' + code + '.'
        : 'Watching room ' + code + ' as ' + device.name + '.');
    } else if (words[0] === 'ended') {
      device.state = 'ended';
      forget();
      sound.tone(0);
      status(line.slice('ended '.length), true);
    }
  }
  function onClose(e, opened) {
    // Whatever sounded stops with the room's screen; a rejoin's screen brings its tone.
    sound.away = true;
    sound.tone(0);
    if (device.state === 'ended') return;
    if (e.code === 4004) {
      forget();
      device.state = 'refused';
      status(device.id === null ? 'There is no room ' + code + ': check the code on the shared screen.'
        : 'Room ' + code + ' has ended, or this device is no longer in it.', true);
      $('join-form').hidden = true;
      return;
    }
    if (e.code === 4003) {
      forget();
      device.state = 'removed';
      status('Removed from the room by the shared screen.', true);
      return;
    }
    if (e.code === 1008 || e.code === 4029 || (e.code >= 4000 && e.code < 5000)) {
      // Refused for what it sent, or too many joins: said, never retried alone.
      device.state = 'refused';
      if (device.id === null) forget();
      status('The server closed this device\'s connection: ' + (e.reason || 'code ' + e.code), true);
      if (device.id === null) showForm();
      return;
    }
    const place = kept();
    if (!place) {
      device.state = 'gone';
      status('The server cannot be reached.', true);
      return;
    }
    // A drop: back with the token, waiting longer each time.
    device.state = opened ? 'reconnecting' : 'gone';
    const wait = BACKOFF_MS[Math.min(attempt, BACKOFF_MS.length - 1)];
    ++attempt;
    status(opened ? 'The connection dropped: reconnecting...'
      : 'The server is gone: trying again in ' + Math.round(wait / 1000) + ' s.', true);
    retryTimer = setTimeout(() => connect('rejoin ' + place.token), wait);
  }

  // ---- The page's parts ----
  function showView() {
    $('join-form').hidden = true;
    $('view').hidden = false;
    $('role').textContent = device.role === 'player' ? device.name : 'Watching';
    $('touch').hidden = device.role !== 'player';
    canvas.setAttribute('aria-label', device.role === 'player'
      ? 'TORVANEL 95, the shared screen: keys typed here go to the game'
      : 'TORVANEL 95, the shared screen: watching, no keys go to the game');
    fitCanvas();
    if (!document.activeElement || document.activeElement === document.body) canvas.focus();
  }
  function showForm() {
    $('join-form').hidden = false;
    $('play').disabled = $('watch').disabled = false;
    $('name').focus();
  }
  function nameProblem(text) {
    const p = $('name-problem');
    p.textContent = text;
    p.hidden = !text;
  }
  function wireForm() {
    const input = $('name');
    let last = '';
    input.addEventListener('input', () => {
      // Characters the game cannot write are refused as they are typed.
      const chars = [...input.value];
      const refused = chars.filter((c) => c !== ' ' && !nameFits(c));
      if (refused.length) {
        input.value = last;
        nameProblem('The game cannot write ' + refused.join('') + ': a name is of letters, digits and signs.');
      } else {
        last = input.value;
        nameProblem('');
      }
    });
    $('join-form').addEventListener('submit', (e) => {
      e.preventDefault();
      const role = e.submitter && e.submitter.value === 'watcher' ? 'watcher' : 'player';
      const name = input.value.trim().replace(/ +/g, ' ');
      if (!nameFits(name)) {
        nameProblem('A name is 1 to 8 characters.');
        input.focus();
        return;
      }
      device.role = role;
      device.name = name;
      device.state = 'joining';
      $('play').disabled = $('watch').disabled = true;
      status('Joining room ' + code + '...');
      connect('join ' + role + ' ' + name);
    });
  }

  async function start() {
    canvas = $('screen');
    ctx2d = canvas.getContext('2d', { alpha: false });
    $('room-title').textContent = code ? 'room ' + code : '';
    document.title = 'TORVANEL 95' + (code ? ' - room ' + code : '');
    if (!code) {
      device.state = 'refused';
      status('This address names no room: a room\'s code is ' + TorvanelRoom.LENGTH + ' characters.', true);
      return;
    }
    try {
      await startViewer();
    } catch (e) {
      status('This device cannot show the game: ' + e.message, true);
      return;
    }
    wireForm();
    wireTyping();
    wireTouch();
    $('sound').addEventListener('click', () => sound.toggle());
    document.addEventListener('keydown', onKeyDown);
    window.addEventListener('resize', fitCanvas);
    const place = kept();
    if (place) {
      // A reload, or a drop before it: back in the same place.
      device.id = place.id;
      device.role = place.role === 'watcher' ? 'watcher' : 'player';
      device.name = String(place.name || '');
      device.state = 'joining';
      showView();
      status('Joining room ' + code + ' again...');
      connect('rejoin ' + place.token);
    } else {
      device.state = 'form';
      showForm();
      status('Room ' + code + ': a name for this device, then Play or Watch only.');
    }
  }
  start();
})();
