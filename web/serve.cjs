// A small static file server for the built web page: the right types (the browser compiles
// the .wasm while it downloads only when it is served as application/wasm), gzip when the
// browser takes it, and no caching, so a rebuilt game shows up on the next load (the service
// worker keeps the offline copy).
//
//   node web/serve.cjs [--root DIR] [--host ADDR] [--port N]
//
// Used as a module by the browser tests: require('./serve.cjs').serve({root, host, port}),
// which can also answer like a caching host (cacheControl: 'max-age=600'), keep a log of the
// files it sent (log: []), switch to another build's folder (server.setRoot(dir)) and send
// a file slowly or stall half-way, as a bad phone line does: pace(path) returns null (as
// usual) or { chunk, gapMs, pieces }, and the file goes unpacked, `chunk` bytes every `gapMs`;
// after `pieces` pieces (when given) nothing more comes until the browser gives up, and
// onPiece(n) (when given) hears of each piece sent.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

function serve({ root, host = '127.0.0.1', port = 8080, cacheControl = 'no-cache', log = null, pace = null }) {
  let base = path.resolve(root);
  const gzipped = new Map();  // path -> { mtimeMs, body }
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(base, path.normalize(rel));
    if (!file.startsWith(base + path.sep) || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(404).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': cacheControl,
        'X-Content-Type-Options': 'nosniff',
      };
      let body = fs.readFileSync(file);
      const slow = pace && req.method === 'GET' ? pace(rel) : null;
      if (!slow && /\bgzip\b/.test(req.headers['accept-encoding'] || '') && !file.endsWith('.png')) {
        let z = gzipped.get(file);
        if (!z || z.mtimeMs !== st.mtimeMs) {
          z = { mtimeMs: st.mtimeMs, body: zlib.gzipSync(body, { level: 9 }) };
          gzipped.set(file, z);
        }
        body = z.body;
        headers['Content-Encoding'] = 'gzip';
        headers['Vary'] = 'Accept-Encoding';
      }
      headers['Content-Length'] = body.length;
      if (log) log.push({ path: rel, query: new URL(req.url, 'http://x').search, bytes: body.length });
      res.writeHead(200, headers);
      if (slow) {
        let at = 0, sent = 0, timer = null;
        const next = () => {
          res.write(body.subarray(at, at + slow.chunk));
          at += slow.chunk;
          ++sent;
          if (slow.onPiece) slow.onPiece(sent);
          if (at >= body.length) res.end();
          else if (!slow.pieces || sent < slow.pieces) timer = setTimeout(next, slow.gapMs);
        };
        res.on('close', () => clearTimeout(timer));
        next();
        return;
      }
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  });
  server.setRoot = (dir) => { base = path.resolve(dir); };
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

// The addresses a phone on the same network can reach this machine at.
function lanAddresses() {
  const out = [];
  for (const list of Object.values(os.networkInterfaces()))
    for (const a of list || [])
      if (a.family === 'IPv4' && !a.internal) out.push(a.address);
  return out;
}

if (require.main === module) {
  const args = process.argv.slice(2);
  const opt = { root: path.join(__dirname, '..', 'build-web', 'web'), host: '0.0.0.0', port: 8080 };
  for (let i = 0; i < args.length; i += 2) {
    const [k, v] = [args[i], args[i + 1]];
    if (v === undefined) {
      console.error(`serve.cjs: ${k} needs a value`);
      process.exit(2);
    }
    if (k === '--root') opt.root = v;
    else if (k === '--host') opt.host = v;
    else if (k === '--port') opt.port = Number(v);
    else {
      console.error(`serve.cjs: unknown option ${k}`);
      process.exit(2);
    }
  }
  if (!fs.existsSync(path.join(opt.root, 'index.html'))) {
    console.error(`serve.cjs: no built page in ${opt.root} (run scripts/web.sh)`);
    process.exit(1);
  }
  serve(opt).then((server) => {
    const port = server.address().port;
    console.log(`Serving ${path.resolve(opt.root)}`);
    console.log(`  on this computer:  http://localhost:${port}/`);
    const lan = opt.host === '0.0.0.0' ? lanAddresses() : [];
    for (const a of lan) console.log(`  on a phone on the same network:  http://${a}:${port}/`);
    if (lan.length)
      console.log('  (over plain http from another device the game plays, but the browser only offers\n' +
                  '   "install" and offline start on https or localhost: with the phone on USB,\n' +
                  `   \`adb reverse tcp:${port} tcp:${port}\` lets it open http://localhost:${port}/ instead)`);
    console.log('Press Ctrl+C to stop.');
  }, (err) => {
    console.error(`serve.cjs: cannot listen on ${opt.host}:${opt.port}: ${err.message}`);
    process.exit(1);
  });
}

module.exports = { serve, lanAddresses };
