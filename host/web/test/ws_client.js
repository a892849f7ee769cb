// A WebSocket client of the tests' own (an HTTP upgrade, RFC 6455 frames):
// what a synthetic device or shared screen needs of one. connect(url,
// origin) resolves once the server accepted; each message is kept in
// order for next(), which waits for the first one a test asks for.
'use strict';

const crypto = require('crypto');
const http = require('http');

class Client {
  constructor(socket, head) {
    this.socket = socket;
    this.messages = [];  // strings (text) and Buffers (binary), in order
    this.closed = null;  // { code, reason } once closed
    this.waiters = [];
    this.buffer = head;
    this.parts = [];
    socket.on('data', (d) => this.take(d));
    socket.on('close', () => this.end(1006, ''));
    socket.on('error', () => {});
    this.take(Buffer.alloc(0));
  }

  take(data) {
    this.buffer = Buffer.concat([this.buffer, data]);
    for (;;) {
      const b = this.buffer;
      if (b.length < 2) return;
      let length = b[1] & 127, at = 2;
      if (length === 126) {
        if (b.length < 4) return;
        length = b.readUInt16BE(2);
        at = 4;
      } else if (length === 127) {
        if (b.length < 10) return;
        length = Number(b.readBigUInt64BE(2));
        at = 10;
      }
      if (b.length < at + length) return;
      const fin = b[0] & 128, opcode = b[0] & 15;
      const payload = b.subarray(at, at + length);
      this.buffer = b.subarray(at + length);
      if (opcode === 8) {
        const code = payload.length >= 2 ? payload.readUInt16BE(0) : 1005;
        this.frame(8, payload.subarray(0, 2));
        this.end(code, payload.subarray(2).toString());
        this.socket.end();
        return;
      }
      if (opcode === 9) this.frame(10, payload);
      if (opcode === 0 || opcode === 1 || opcode === 2) {
        if (opcode !== 0) this.kind = opcode;
        this.parts.push(payload);
        if (fin) {
          const whole = Buffer.concat(this.parts);
          this.parts = [];
          this.messages.push(this.kind === 1 ? whole.toString() : whole);
          this.wake();
        }
      }
    }
  }

  frame(opcode, payload) {
    if (this.socket.destroyed || this.sentClose) return;
    if (opcode === 8) this.sentClose = true;
    const mask = crypto.randomBytes(4);
    const n = payload.length;
    const head = n < 126 ? Buffer.from([128 | opcode, 128 | n])
      : n < 65536 ? Buffer.from([128 | opcode, 128 | 126, n >> 8, n & 255])
        : Buffer.concat([Buffer.from([128 | opcode, 128 | 127]), (() => {
          const l = Buffer.alloc(8);
          l.writeBigUInt64BE(BigInt(n));
          return l;
        })()]);
    const masked = Buffer.from(payload);
    for (let i = 0; i < n; ++i) masked[i] ^= mask[i & 3];
    this.socket.write(Buffer.concat([head, mask, masked]));
  }

  // A string goes as a text message, a Buffer as a binary one.
  send(data) {
    if (typeof data === 'string') this.frame(1, Buffer.from(data));
    else this.frame(2, Buffer.from(data));
  }

  close(code = 1000, reason = '') {
    const p = Buffer.alloc(2);
    p.writeUInt16BE(code);
    this.frame(8, Buffer.concat([p, Buffer.from(reason)]));
  }

  end(code, reason) {
    if (this.closed) return;
    this.closed = { code, reason };
    this.wake();
  }

  wake() {
    for (const w of this.waiters.splice(0)) w();
  }

  // The first message kept that `want` takes (and every one before it
  // dropped), waiting up to `ms`; fails if the connection closes first.
  async next(want = () => true, ms = 5000, what = 'a message') {
    const until = Date.now() + ms;
    for (;;) {
      const i = this.messages.findIndex(want);
      if (i >= 0) return this.messages.splice(0, i + 1).pop();
      if (this.closed) throw new Error(what + ': closed first (' + this.closed.code + ' ' + this.closed.reason + ')');
      const left = until - Date.now();
      if (left <= 0) throw new Error(what + ': none within ' + ms + ' ms');
      await new Promise((resolve) => {
        const t = setTimeout(resolve, left);
        this.waiters.push(() => {
          clearTimeout(t);
          resolve();
        });
      });
    }
  }

  // Resolves with { code, reason } once closed.
  async whenClosed(ms = 5000) {
    const until = Date.now() + ms;
    while (!this.closed) {
      if (Date.now() > until) throw new Error('still open after ' + ms + ' ms');
      await new Promise((resolve) => {
        const t = setTimeout(resolve, until - Date.now());
        this.waiters.push(() => {
          clearTimeout(t);
          resolve();
        });
      });
    }
    return this.closed;
  }
}

// `url` as ws://host:port/path; resolves with a Client, or rejects with the
// HTTP status the server answered instead.
function connect(url, origin) {
  const u = new URL(url);
  const key = crypto.randomBytes(16).toString('base64');
  return new Promise((resolve, reject) => {
    const req = http.request({
      host: u.hostname, port: u.port, path: u.pathname,
      headers: {
        Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13',
        'Sec-WebSocket-Key': key, ...(origin ? { Origin: origin } : {}),
      },
    });
    req.on('upgrade', (res, socket, head) => {
      const accept = crypto.createHash('sha1').update(key + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
      if (res.headers['sec-websocket-accept'] !== accept) {
        socket.destroy();
        return reject(new Error(url + ': a wrong Sec-WebSocket-Accept'));
      }
      resolve(new Client(socket, head));
    });
    req.on('response', (res) => {
      res.resume();
      reject(new Error(url + ': HTTP ' + res.statusCode));
    });
    req.on('error', reject);
    req.end();
  });
}

module.exports = { connect };
