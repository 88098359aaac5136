// A static file server on 127.0.0.1 that compresses as a production one set up for the site
// does (nginx's gzip_static and brotli_static, Caddy's precompressed): a file's .br or .gz copy
// beside it when the browser accepts that encoding, else text compressed on the fly; with
// Content-Encoding, Content-Length and Vary set. Serves one folder, nothing outside it.
//
//   node tools/web/serve_compressed.mjs SITE_DIR [PORT]    # prints the address; Ctrl-C stops it
//
// Also a module: serve(root, {port, cors}) resolves to {url, requests, close}.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.png': 'image/png', '.jpg': 'image/jpeg', '.css': 'text/css', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.txt': 'text/plain',
};
// What a server compresses on the fly when there is no precompressed copy, at the quick settings
// servers use for that (brotli 5, gzip 6).
const kOnTheFly = { params: { [constants.BROTLI_PARAM_QUALITY]: 5 } };
const kCompressible = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.css', '.svg',
  '.webmanifest', '.txt']);

async function exists(path) {
  try {
    return (await stat(path)).isFile();
  } catch {
    return false;
  }
}

export function serve(root, { port = 0, cors = false } = {}) {
  const requests = [];
  const server = createServer(async (req, res) => {
    const pathname = new URL(req.url, 'http://x').pathname;
    requests.push(pathname);
    if (cors) res.setHeader('Access-Control-Allow-Origin', '*');
    const path = normalize(decodeURIComponent(pathname));
    const file = join(root, path.endsWith('/') ? join(path, 'index.html') : path);
    if (!file.startsWith(normalize(root) + sep)) { res.writeHead(403).end(); return; }
    if (!(await exists(file))) { res.writeHead(404).end(); return; }
    const ext = extname(file);
    const accepts = String(req.headers['accept-encoding'] || '');
    const headers = { 'Content-Type': kTypes[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    let body;
    if (kCompressible.has(ext)) headers.Vary = 'Accept-Encoding';
    if (/\bbr\b/.test(accepts) && kCompressible.has(ext)) {
      headers['Content-Encoding'] = 'br';
      body = (await exists(file + '.br')) ? await readFile(file + '.br') : brotliCompressSync(await readFile(file), kOnTheFly);
    } else if (/\bgzip\b/.test(accepts) && kCompressible.has(ext)) {
      headers['Content-Encoding'] = 'gzip';
      body = (await exists(file + '.gz')) ? await readFile(file + '.gz') : gzipSync(await readFile(file), { level: 6 });
    } else {
      body = await readFile(file);
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      requests,
      close: () => new Promise((done) => server.close(done)),
    }));
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node tools/web/serve_compressed.mjs SITE_DIR [PORT]');
    process.exit(2);
  }
  const site = await serve(root, { port: Number(port || 0) });
  console.log(site.url);
}
