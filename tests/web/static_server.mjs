// A static file server on 127.0.0.1 for the browser tests (the page, the promotion server):
// serves one folder, nothing outside it.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Starts serving `root` on `port` (0: any free one), answering any page's fetch when `cors`;
// resolves to { url, requests (the paths asked for), setRoot (another folder from now on),
// refuse (true: every request's connection is dropped unanswered), close }.
export function serve(root, { port = 0, cors = false } = {}) {
  const requests = [];
  let refusing = false;
  const server = createServer(async (req, res) => {
    // A path that starts with "//" would read as a host: one slash is meant.
    const pathname = new URL(req.url.replace(/^\/+/, '/'), 'http://x').pathname;
    requests.push(pathname);
    if (refusing) { req.socket.destroy(); return; }
    if (cors) res.setHeader('Access-Control-Allow-Origin', '*');
    const path = normalize(decodeURIComponent(pathname));
    const file = join(root, path.endsWith('/') ? join(path, 'index.html') : path);
    if (!file.startsWith(normalize(root) + sep)) { res.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    setRoot: (dir) => { root = dir; },
    refuse: (on) => { refusing = on; if (on) server.closeAllConnections(); },
    close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
  })));
}
