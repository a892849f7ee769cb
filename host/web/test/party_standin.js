// A stand-in for torvanel-party in the device page's tests, as small as
// docs/party.md allows: the site's files (/room/CODE the device page, /join
// the join page) and rooms relayed over WebSockets of its own making (no
// package), on a loopback port. It keeps every message a device sends, and
// passes on screen messages that torvanel-party would refuse, so that the
// device's own checks are seen.
'use strict';

const crypto = require('crypto');
const http = require('http');
const { siteHandler } = require('./site_server');

const ENDED = 'ended The game has ended: the shared screen has left.';

// One WebSocket connection, the server's end: text as strings, binary as Buffers.
class Conn {
  constructor(socket) {
    this.socket = socket;
    this.buffer = Buffer.alloc(0);
    this.onmessage = () => {};
    this.onclose = () => {};
    this.closed = false;
    socket.on('data', (d) => this.data(d));
    socket.on('close', () => this.gone());
    socket.on('error', () => this.gone());
  }
  gone() {
    if (this.closed) return;
    this.closed = true;
    this.onclose();
  }
  data(d) {
    this.buffer = Buffer.concat([this.buffer, d]);
    for (;;) {
      const b = this.buffer;
      if (b.length < 2) return;
      const op = b[0] & 15, masked = b[1] & 128;
      let len = b[1] & 127, at = 2;
      if (len === 126) {
        if (b.length < 4) return;
        len = b.readUInt16BE(2);
        at = 4;
      } else if (len === 127) {
        if (b.length < 10) return;
        len = Number(b.readBigUInt64BE(2));
        at = 10;
      }
      const mask = masked ? b.subarray(at, at + 4) : null;
      if (masked) at += 4;
      if (b.length < at + len) return;
      const payload = Buffer.from(b.subarray(at, at + len));
      if (mask) for (let i = 0; i < payload.length; ++i) payload[i] ^= mask[i & 3];
      this.buffer = b.subarray(at + len);
      if (op === 1) this.onmessage(payload.toString('utf8'));
      else if (op === 2) this.onmessage(payload);
      else if (op === 8) this.close(payload.length >= 2 ? payload.readUInt16BE(0) : 1000, '');
      else if (op === 9) this.frame(10, payload);
    }
  }
  frame(op, payload) {
    if (this.closed || this.socket.destroyed) return;
    const len = payload.length;
    const head = len < 126 ? Buffer.from([0x80 | op, len])
      : len < 65536 ? Buffer.from([0x80 | op, 126, len >> 8, len & 255])
        : Buffer.concat([Buffer.from([0x80 | op, 127]), (() => {
          const l = Buffer.alloc(8);
          l.writeBigUInt64BE(BigInt(len));
          return l;
        })()]);
    this.socket.write(Buffer.concat([head, payload]));
  }
  send(message) {
    this.frame(typeof message === 'string' ? 1 : 2, typeof message === 'string' ? Buffer.from(message) : message);
  }
  close(code, reason) {
    const body = Buffer.alloc(2 + Buffer.byteLength(reason));
    body.writeUInt16BE(code, 0);
    body.write(reason, 2);
    this.frame(8, body);
    this.socket.end();
    this.gone();
  }
  drop() {
    this.socket.destroy();
  }
}

function accept(req, socket) {
  const key = req.headers['sec-websocket-key'];
  const accepted = crypto.createHash('sha1').update(key + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
  socket.write('HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n' +
    'Sec-WebSocket-Accept: ' + accepted + '\r\n\r\n');
  return new Conn(socket);
}

// The whole screen kept up to date from a screen message.
function follow(whole, m) {
  if (m[0] === 1) return Buffer.from(m);
  if (!whole) return whole;
  const next = Buffer.from(whole);
  m.copy(next, 1, 1, 13);
  next[0] = 1;
  for (let at = 13; at + 3 <= m.length;) {
    const first = m.readUInt16LE(at), count = m[at + 2];
    m.copy(next, 13 + 2 * first, at + 3, at + 3 + 2 * count);
    at += 3 + 2 * count;
  }
  return next;
}

const token = () => crypto.randomBytes(16).toString('hex');

async function startStandIn(site) {
  const rooms = new Map();
  const sockets = new Set();
  const log = [];  // [code, device id, message] of every text from a device
  const route = (p) => (/^\/room\/[^/]+$/.test(p) ? '/device.html' : p === '/join' ? '/join.html' : undefined);
  const server = http.createServer(siteHandler(site, {}, route));
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  server.on('upgrade', (req, socket) => {
    const m = /^\/room\/([^/]+)\/(screen|device)$/.exec(new URL(req.url, 'http://x').pathname);
    if (!m) return socket.destroy();
    const conn = accept(req, socket);
    const code = m[1];
    if (m[2] === 'screen') screen(conn, code);
    else device(conn, code);
  });

  function screen(conn, code) {
    let room = null;
    conn.onmessage = (msg) => {
      if (!room) {
        if (msg !== 'open') return conn.close(1008, 'open first');
        if (rooms.has(code)) return conn.close(4001, 'room code in use');
        room = { screen: conn, devices: new Map(), whole: null, nextId: 1 };
        rooms.set(code, room);
        return conn.send('opened ' + token());
      }
      if (typeof msg !== 'string') {
        room.whole = follow(room.whole, msg);
        for (const d of room.devices.values()) if (d.conn) d.conn.send(msg);
        return;
      }
      const [word, arg] = msg.split(' ');
      if (word === 'remove') {
        const d = room.devices.get(+arg);
        if (d && d.conn) d.conn.close(4003, 'removed by the shared screen');
        room.devices.delete(+arg);
      } else if (word === 'end') {
        for (const d of room.devices.values()) {
          if (!d.conn) continue;
          d.conn.send(ENDED);
          d.conn.close(1000, '');
        }
        rooms.delete(code);
        conn.close(1000, '');
      }
    };
    conn.onclose = () => {
      if (room && rooms.get(code) === room) room.screen = null;
    };
  }

  function device(conn, code) {
    let me = null;
    conn.onmessage = (msg) => {
      if (typeof msg !== 'string') return conn.close(1008, 'a device sends no binary messages');
      const room = rooms.get(code);
      if (!me) {
        if (!room) return conn.close(4004, 'no such room');
        const w = msg.split(' ');
        if (w[0] === 'join' && (w[1] === 'player' || w[1] === 'watcher') && w.length >= 3) {
          me = { id: room.nextId++, role: w[1], name: w.slice(2).join(' '), token: token(), conn };
          room.devices.set(me.id, me);
        } else if (w[0] === 'rejoin') {
          me = [...room.devices.values()].find((d) => d.token === w[1]);
          if (!me) return conn.close(4004, 'no such room');
          if (me.conn && me.conn !== conn) me.conn.drop();
          me.conn = conn;
        } else {
          return conn.close(1008, 'join first');
        }
        conn.send('welcome ' + me.id + ' ' + me.token);
        if (room.whole) conn.send(room.whole);
        if (room.screen) room.screen.send('joined ' + me.id + ' ' + me.role + ' ' + me.name);
        return;
      }
      log.push([code, me.id, msg]);
      const w = msg.split(' ');
      if (w[0] === 'key' && me.role === 'player' && room && room.screen) room.screen.send('key ' + me.id + ' ' + w.slice(1).join(' '));
    };
    conn.onclose = () => {
      const room = rooms.get(code);
      if (!me || me.conn !== conn) return;
      me.conn = null;
      if (room && room.screen) room.screen.send('left ' + me.id);
    };
  }

  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    port: server.address().port,
    log,
    // Gone at once, every connection with it, as a killed server.
    kill() {
      server.close();
      for (const s of sockets) s.destroy();
    },
  };
}

module.exports = { startStandIn, ENDED };
