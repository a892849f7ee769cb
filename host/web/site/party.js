// Playing together: the page as a room's shared screen (docs/party.md). It
// opens a room at torvanel-party, shows its code, address and QR code and
// who joined beside the game, sends the screen to the devices as it
// changes, and hands their keys to the page's own key queue, so the game
// takes them as keys of its one keyboard. Bundled into torvanel.js ahead of
// glue.js, which wires it (TorvanelParty).
'use strict';

var TorvanelParty = (function () {
  const ALPHABET = '23456789ABCDEFGHJKMNPQRSTUVWXYZ';
  const CODE_LENGTH = 7;
  const CODE_TRIES = 5;  // codes drawn before the page gives up
  const RESUME_MS = 30000;  // how long the server keeps a room whose screen dropped
  const RESUME_LAST_MS = RESUME_MS - 2500;  // no attempt later than this after the drop
  const RETRY_FIRST_MS = 250, RETRY_MOST_MS = 4000;
  const HEADER = 13, SCREEN_BYTES = 4000, CELLS = 2000, RUN_MOST = 255;
  const ROWS = 25, COLS = 80;
  const BUFFERED_MOST = 1 << 16;  // a slow link: frames wait, their changes go in the next one
  const LATER_MS = 100;
  const LOG_KEPT = 20;
  const STALE_MS = 3000;  // after a resume, the devices the server names again come by then
  const STORED = 'torvanel-room';
  const NUMBER = /^(0|[1-9][0-9]{0,9})$/;
  const NAME_MOST = 8;

  // A room code: CODE_LENGTH characters of ALPHABET, each as likely as any.
  function drawCode() {
    const bytes = new Uint8Array(16);
    const limit = 256 - (256 % ALPHABET.length);
    let code = '';
    while (code.length < CODE_LENGTH) {
      crypto.getRandomValues(bytes);
      for (const b of bytes) if (b < limit && code.length < CODE_LENGTH) code += ALPHABET[b % ALPHABET.length];
    }
    return code;
  }

  // The screen messages, each against the bytes last sent: kind 1 the
  // whole screen, kind 2 the runs of cells that changed. One unchanged cell
  // between two changed ones goes in their run (2 bytes, where a new run
  // costs 3).
  function makeEncoder() {
    const sent = new Uint8Array(SCREEN_BYTES);
    const out = new Uint8Array(HEADER + SCREEN_BYTES + 3 * Math.ceil(CELLS / 2));
    const head = new Uint8Array(HEADER);  // the header last sent, from byte 5
    const fields = new Uint8Array(HEADER - 5);  // this frame's
    let seq = 0, whole = true, blinking = 0;  // blinking: cells sent with the blink bit

    function differs(screen, cell) {
      return screen[2 * cell] !== sent[2 * cell] || screen[2 * cell + 1] !== sent[2 * cell + 1];
    }
    function take(screen, cell) {
      const a = 2 * cell;
      blinking += (screen[a + 1] >> 7) - (sent[a + 1] >> 7);
      sent[a] = screen[a];
      sent[a + 1] = screen[a + 1];
    }

    // The message for this frame (a view of a buffer reused by the next
    // call), or null when nothing changed.
    function encode(screen, row, col, visible, firstLine, lastLine, cursorHidden, textHidden, divisor) {
      let n = HEADER;
      if (whole) {
        for (let c = 0; c < CELLS; ++c) take(screen, c);
        out.set(sent, HEADER);
        n += SCREEN_BYTES;
      } else {
        for (let c = 0; c < CELLS;) {
          if (!differs(screen, c)) {
            ++c;
            continue;
          }
          let end = c + 1;
          while (end < CELLS && end - c < RUN_MOST) {
            if (differs(screen, end)) end += 1;
            else if (end + 1 < CELLS && end + 1 - c < RUN_MOST && differs(screen, end + 1)) end += 2;
            else break;
          }
          out[n] = c & 255;
          out[n + 1] = c >> 8;
          out[n + 2] = end - c;
          n += 3;
          for (let i = c; i < end; ++i) {
            take(screen, i);
            out[n++] = sent[2 * i];
            out[n++] = sent[2 * i + 1];
          }
          c = end;
        }
      }
      // The text's phase only counts while some cell blinks.
      fields[0] = Math.min(ROWS, Math.max(1, row));
      fields[1] = Math.min(COLS, Math.max(1, col));
      fields[2] = visible ? 1 : 0;
      fields[3] = firstLine & 31;
      fields[4] = lastLine & 31;
      fields[5] = (cursorHidden ? 1 : 0) | (textHidden && blinking > 0 ? 2 : 0);
      fields[6] = divisor & 255;
      fields[7] = (divisor >> 8) & 255;
      let headChanged = false;
      for (let i = 0; i < fields.length; ++i) {
        if (head[5 + i] !== fields[i]) headChanged = true;
        head[5 + i] = out[5 + i] = fields[i];
      }
      if (!whole && n === HEADER && !headChanged) return null;
      out[0] = whole ? 1 : 2;
      whole = false;
      ++seq;
      out[1] = seq & 255;
      out[2] = (seq >>> 8) & 255;
      out[3] = (seq >>> 16) & 255;
      out[4] = (seq >>> 24) & 255;
      return out.subarray(0, n);
    }
    return {
      encode,
      // The next message is the whole screen (a room opened or back).
      sendWhole() {
        whole = true;
      },
      // A new room counts from 1 again.
      restart() {
        whole = true;
        seq = 0;
      },
    };
  }

  // `hooks`: pushKey(usage, flags, typed) as the page's keyboard sends
  // keys; usages, the key table's usages the page sends; memory(), the
  // game's HEAPU8; present(), which has the game hand its screen to
  // frame() now; setFrame(f), which the game calls f from each frame
  // (null: no room, nothing to do); layout(), after the panel came or went.
  function make(hooks) {
    const $ = (id) => document.getElementById(id);
    const encoder = makeEncoder();
    let state = 'idle';  // idle, checking, opening, open, resuming
    let socket = null, code = '', token = '', codeTries = 0;
    let droppedAt = 0, retryMs = 0, retryTimer = 0, staleTimer = 0, laterTimer = 0;
    const devices = new Map();  // id: { name, role, connected, item }
    const warned = new Set();
    let view = null, viewOf = null, viewAt = -1;

    function warnOnce(what) {
      if (warned.has(what)) return;
      warned.add(what);
      console.warn('Playing together: ' + what);
    }
    function line(id, text) {
      const el = $(id);
      if (!el) return;
      el.textContent = text;
      el.hidden = !text;
    }
    const note = (text) => line('party-note', text);
    const status = (text) => line('party-status', text);
    function say(text) {
      const log = $('party-log');
      const div = document.createElement('div');
      div.textContent = text;
      log.appendChild(div);
      while (log.childNodes.length > LOG_KEPT) log.removeChild(log.firstChild);
      party.said.push(text);
    }

    function button() {
      const b = $('party-toggle');
      if (b) b.textContent = state === 'idle' ? 'Play together' : 'Stop playing together';
    }
    function showPanel(shown) {
      $('party').hidden = !shown;
      hooks.layout();
    }

    // ---- The room's address, QR code and code ----
    function showRoom() {
      const address = location.origin + '/room/' + code;
      $('party-code').textContent = code;
      $('party-code-spelled').textContent = code.split('').join(' ');
      // Broken, where it must be, before the room's part, never inside it.
      const where = $('party-address');
      where.textContent = '';
      for (const part of [location.origin, '/room/' + code]) {
        const span = document.createElement('span');
        span.textContent = part;
        where.appendChild(span);
      }
      const qr = $('party-qr');
      qr.alt = 'QR code of the address to join: ' + address;
      qr.src = '/room/' + code + '/qr.svg';
      $('party-last').textContent = '';
      devices.clear();
      $('party-devices').textContent = '';
      listNote();
      status('');
      showPanel(true);
    }

    // ---- Who joined ----
    function listNote() {
      $('party-none').hidden = devices.size > 0;
    }
    function describe(d) {
      return d.role + ', ' + (d.connected ? 'connected' : 'dropped');
    }
    function joined(id, role, name) {
      let d = devices.get(id);
      if (d && d.name === name && d.role === role) {
        if (!d.connected && !d.stale) say(name + ' is back.');
        d.connected = true;
        d.stale = false;
      } else {
        if (d) d.item.remove();
        d = { name, role, connected: true };
        const item = document.createElement('li');
        const who = document.createElement('span');
        who.className = 'who';
        who.textContent = name;
        const what = document.createElement('span');
        what.className = 'what';
        const remove = document.createElement('button');
        remove.textContent = 'Remove';
        remove.setAttribute('aria-label', 'Remove ' + name);
        remove.addEventListener('click', () => removeDevice(id));
        item.append(who, ' ', what, ' ', remove);
        d.item = item;
        devices.set(id, d);
        $('party-devices').appendChild(item);
        say(name + ' joined as ' + (role === 'player' ? 'a player.' : 'a watcher.'));
      }
      d.item.querySelector('.what').textContent = describe(d);
      listNote();
    }
    function left(id) {
      const d = devices.get(id);
      if (!d || !d.connected) return;
      d.connected = false;
      d.item.querySelector('.what').textContent = describe(d);
      say(d.name + ' dropped out.');
    }
    function removeDevice(id) {
      const d = devices.get(id);
      if (!d) return;
      if (socket && socket.readyState === WebSocket.OPEN) socket.send('remove ' + id);
      d.item.remove();
      devices.delete(id);
      listNote();
      say(d.name + ' was removed.');
      setTimeout(hooks.backToGame);
    }

    // ---- Keys from the devices: checked again here, whatever the server let through ----
    function key(words) {
      if (words.length !== 5 || !words.slice(1).every((w) => NUMBER.test(w))) return warnOnce('a key message not as agreed was ignored');
      const [id, usage, flags, typed] = words.slice(1).map(Number);
      const d = devices.get(id);
      if (!d || d.role !== 'player') return warnOnce('a key of a device that is not a player here was ignored');
      const typedOk = typed <= 0x10ffff && !(typed >= 0xd800 && typed <= 0xdfff);
      if (!(usage === 0 ? typed > 0 : hooks.usages.has(usage)) || flags > 31 || !typedOk) return warnOnce('a key outside the key table was ignored');
      hooks.pushKey(usage, flags, typed);
      $('party-last').textContent = 'Last key: ' + d.name;
    }

    function receive(text) {
      const words = text.split(' ');
      const kind = words[0];
      if (kind === 'key') return state === 'open' ? key(words) : undefined;
      if (kind === 'joined' && words.length >= 4 && NUMBER.test(words[1]) && (words[2] === 'player' || words[2] === 'watcher')) {
        const name = words.slice(3).join(' ');
        const chars = [...name];
        if (chars.length >= 1 && chars.length <= NAME_MOST && !/[\u0000-\u001f\u007f-\u009f]/.test(name) && name.trim() === name) return joined(+words[1], words[2], name);
        return warnOnce('a device with a name not as agreed was left out');
      }
      if (kind === 'left' && words.length === 2 && NUMBER.test(words[1])) return left(+words[1]);
      if (kind === 'opened' && words.length === 2 && /^[0-9a-f]{32}$/.test(words[1]) && state === 'opening') {
        token = words[1];
        try {
          sessionStorage.setItem(STORED, JSON.stringify({ code, token }));
        } catch (e) {}
        state = 'open';
        encoder.restart();
        showRoom();
        note('');
        return present();
      }
      if (kind === 'resumed' && words.length === 1 && state === 'resuming') {
        state = 'open';
        status('Reconnected: the room goes on.');
        // The server names again every device still in the room; one it
        // does not name soon has dropped meanwhile.
        for (const d of devices.values()) d.stale = true;
        clearTimeout(staleTimer);
        staleTimer = setTimeout(() => {
          for (const d of devices.values()) {
            if (!d.stale) continue;
            d.stale = false;
            d.connected = false;
            d.item.querySelector('.what').textContent = describe(d);
          }
        }, STALE_MS);
        encoder.sendWhole();
        return present();
      }
      warnOnce('a message not as agreed was ignored (' + kind.slice(0, 12) + ')');
    }

    // ---- The screen to the devices ----
    function frame(ptr, row, col, visible, firstLine, lastLine, cursorHidden, textHidden, divisor) {
      if (state !== 'open' || !socket || socket.readyState !== WebSocket.OPEN) return;
      if (socket.bufferedAmount > BUFFERED_MOST) {
        // What changed goes with a later frame; one comes even if the game sits still.
        if (!laterTimer) laterTimer = setTimeout(() => ((laterTimer = 0), state === 'open' && hooks.present()), LATER_MS);
        return;
      }
      const heap = hooks.memory();
      if (viewOf !== heap.buffer || viewAt !== ptr) {
        view = new Uint8Array(heap.buffer, ptr, SCREEN_BYTES);
        viewOf = heap.buffer;
        viewAt = ptr;
      }
      const message = encoder.encode(view, row, col, visible, firstLine, lastLine, cursorHidden, textHidden, divisor);
      if (message) {
        socket.send(message);
        party.sent++;
        party.sentBytes += message.length;
      }
    }
    function present() {
      hooks.setFrame(frame);
      hooks.present();
    }

    // ---- The connection ----
    function socketUrl() {
      return (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/room/' + code + '/screen';
    }
    function connect(first) {
      const ws = new WebSocket(socketUrl());
      ws.binaryType = 'arraybuffer';
      socket = ws;
      ws.onopen = () => ws.send(first);
      ws.onmessage = (e) => {
        if (ws !== socket) return;
        if (typeof e.data === 'string') receive(e.data);
        else warnOnce('a binary message from the server was ignored');
      };
      ws.onerror = () => {};  // its close follows
      ws.onclose = (e) => {
        if (ws !== socket) return;
        socket = null;
        closed(e.code, e.reason);
      };
    }
    function forget() {
      try {
        sessionStorage.removeItem(STORED);
      } catch (e) {}
      token = '';
    }
    // The room is gone: said in one line beside the control, the panel put away.
    function gone(text) {
      clearTimeout(retryTimer);
      hooks.setFrame(null);
      forget();
      state = 'idle';
      button();
      showPanel(false);
      note(text);
    }
    function closed(closeCode, reason) {
      if (state === 'opening') {
        if (closeCode === 4001 && ++codeTries < CODE_TRIES) {
          code = drawCode();
          return connect('open');
        }
        state = 'idle';
        button();
        return note(closeCode === 4001 ? 'No free room code was found: try again.'
          : 'No room could be opened' + (reason ? ': ' + reason : ': torvanel-party did not answer.'));
      }
      if (state === 'open' || state === 'resuming') {
        if (closeCode === 4004) return gone('The room has ended (' + (reason || 'no such room') + '); the game goes on here.');
        if (closeCode === 1008) {
          warnOnce('the server closed the room: ' + reason);
          return gone('The room was closed by torvanel-party (' + (reason || 'policy') + '); the game goes on here.');
        }
        if (state === 'open') {
          state = 'resuming';
          droppedAt = performance.now();
          retryMs = RETRY_FIRST_MS;
          hooks.setFrame(null);
          status('The connection to the room dropped: reconnecting...');
        }
        const wait = retryMs * (0.8 + 0.4 * Math.random());
        retryMs = Math.min(RETRY_MOST_MS, retryMs * 2);
        if (performance.now() + wait - droppedAt > RESUME_LAST_MS) {
          return gone('The room has ended: torvanel-party cannot be reached; the game goes on here.');
        }
        retryTimer = setTimeout(() => connect('resume ' + token), wait);
      }
    }

    // torvanel-party names itself on its answers: a page served by any other
    // server never tries a connection there that could not be answered.
    async function partyServer() {
      try {
        const r = await fetch(location.pathname, { method: 'HEAD', cache: 'no-store' });
        return /^torvanel-party\b/.test(r.headers.get('Server') || '');
      } catch (e) {
        return false;
      }
    }
    async function start() {
      if (state !== 'idle') return;
      state = 'checking';
      note('');
      const there = await partyServer();
      if (state !== 'checking') return;  // stopped meanwhile
      if (!there) {
        state = 'idle';
        return note('Playing together needs torvanel-party: this page\'s server only serves its files.');
      }
      state = 'opening';
      button();
      codeTries = 0;
      code = drawCode();
      connect('open');
    }
    // The room ends for good: the devices are told at once.
    function end(text) {
      clearTimeout(retryTimer);
      hooks.setFrame(null);
      if (socket && socket.readyState === WebSocket.OPEN && state === 'open') socket.send('end');
      if (socket) {
        const ws = socket;
        socket = null;
        ws.close(1000);
      }
      const had = state === 'open' || state === 'resuming';
      forget();
      state = 'idle';
      button();
      if (had) {
        showPanel(false);
        note(text);
      }
    }

    const party = {
      said: [],  // every line the panel's log has said
      sent: 0,  // screen messages sent
      sentBytes: 0,
      state: () => state,
      code: () => code,
      start,
      end,
      receive,
      // The toggle: a room opened, or the one open ended.
      toggle() {
        if (state === 'idle') start();
        else end('The room is closed: the devices were told; the game goes on here.');
      },
      // A key of the shared screen's own keyboard.
      localKey() {
        if (state === 'open') $('party-last').textContent = 'Last key: this keyboard';
      },
      // A room of this tab that did not end (the tab crashed or was
      // restored): taken up again.
      resumeStored() {
        let stored = null;
        try {
          stored = JSON.parse(sessionStorage.getItem(STORED) || 'null');
        } catch (e) {}
        if (!stored || !/^[0-9A-Z]{7}$/.test(stored.code) || !/^[0-9a-f]{32}$/.test(stored.token)) return;
        code = stored.code;
        token = stored.token;
        showRoom();
        state = 'resuming';
        button();
        droppedAt = performance.now();
        retryMs = RETRY_FIRST_MS;
        status('Reconnecting to the room...');
        connect('resume ' + token);
      },
    };
    return party;
  }

  return { make, drawCode, makeEncoder, ALPHABET };
})();
