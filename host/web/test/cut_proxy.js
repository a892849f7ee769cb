// A loopback port that passes every connection on to `port`, as a network
// does; cut() ends those open at once, without a word, as a network that
// fails does. For device_test.js and party_test.js.
'use strict';

const net = require('net');

function startProxy(port) {
  const open = new Set();
  const proxy = net.createServer((down) => {
    const up = net.connect(port, '127.0.0.1');
    open.add(down);
    const end = () => {
      open.delete(down);
      down.destroy();
      up.destroy();
    };
    down.on('error', end).on('close', end);
    up.on('error', end).on('close', end);
    down.pipe(up);
    up.pipe(down);
  });
  return new Promise((resolve) => proxy.listen(0, '127.0.0.1', () => resolve({
    port: proxy.address().port,
    cut: () => [...open].forEach((s) => s.destroy()),
    close: async () => {
      proxy.close();
      [...open].forEach((s) => s.destroy());
    },
  })));
}

module.exports = { startProxy };
