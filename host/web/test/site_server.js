// The built site served as any static host serves it, on a loopback port of
// its own: for the page's tests and its measuring script.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.txt': 'text/plain', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png' };
const typeOf = (name) => types[path.extname(name)] || 'application/octet-stream';

// `changes`: what is served in place of the site's files, by path ('/sw.js');
// it may be changed while the server runs. `route(pathname)`, if given,
// names the site's file that answers a path of its own ('/room/X' ->
// '/device.html'), or undefined.
function siteHandler(site, changes = {}, route = () => undefined) {
  return (req, res) => {
    const url = new URL(req.url, 'http://x');
    if (changes[url.pathname] !== undefined) {
      res.writeHead(200, { 'Content-Type': typeOf(url.pathname) });
      return res.end(req.method === 'HEAD' ? undefined : changes[url.pathname]);
    }
    let file = path.join(site, route(url.pathname) || decodeURIComponent(url.pathname));
    if (!file.startsWith(site)) file = site;
    if (file.endsWith('/')) file += 'index.html';
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404);
        return res.end();
      }
      res.writeHead(200, { 'Content-Type': typeOf(file) });
      res.end(req.method === 'HEAD' ? undefined : data);
    });
  };
}

function serveSite(site, changes = {}) {
  const server = http.createServer(siteHandler(site, changes));
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = { serveSite, siteHandler };
