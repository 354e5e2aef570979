#!/usr/bin/env node
// Serves a folder on 127.0.0.1 only, cross-origin isolated (COOP/COEP) so
// performance.now() ticks finely. Prints the page's address on its first line.
// Usage: serve.js FOLDER [PORT] [--hide NAME]...   (PORT 0: any free port)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const args = process.argv.slice(2);
const hidden = new Set();
const positional = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--hide') hidden.add(args[++i]);
  else positional.push(args[i]);
}
const root = path.resolve(positional[0] || '.');
const port = Number(positional[1] || 0);

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.mp3': 'audio/mpeg', '.ogg': 'audio/ogg', '.png': 'image/png', '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};

const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
  const headers = {
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cache-Control': 'no-store',
  };
  if (!file.startsWith(root + path.sep) || hidden.has(path.basename(file))) {
    response.writeHead(404, headers).end('not found');
    return;
  }
  fs.readFile(file, (error, data) => {
    if (error) {
      response.writeHead(404, headers).end('not found');
      return;
    }
    headers['Content-Type'] = types[path.extname(file)] || 'application/octet-stream';
    response.writeHead(200, headers).end(data);
  });
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
process.on('SIGTERM', () => server.close(() => process.exit(0)));
