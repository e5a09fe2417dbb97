// Serves a built page as static files on 127.0.0.1, gzip-compressed where the browser takes it, as a
// static host would. With a port of 0 (the default) the system picks a free one. Prints the address.
//
//   node web/serve.mjs DIR [PORT]
import { createReadStream, promises as fs } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { pipeline } from 'node:stream';
import { createGzip } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
};
// Already compressed, or not worth it.
const STORED = new Set(['.png']);

export function serve(root, port = 0) {
  const base = path.resolve(root);
  const server = createServer(async (request, response) => {
    try {
      const url = new URL(request.url, 'http://127.0.0.1');
      let name = decodeURIComponent(url.pathname);
      if (name.endsWith('/')) name += 'index.html';
      const file = path.resolve(base, '.' + path.posix.normalize(name));
      // Nothing outside the folder is served, whatever the request spells.
      if (file !== base && !file.startsWith(base + path.sep)) throw Object.assign(new Error(), { code: 'ENOENT' });
      const info = await fs.stat(file);
      if (!info.isFile()) throw Object.assign(new Error(), { code: 'ENOENT' });
      const type = path.extname(file);
      const gzip = !STORED.has(type) && /\bgzip\b/.test(request.headers['accept-encoding'] || '');
      response.setHeader('Content-Type', TYPES[type] || 'application/octet-stream');
      response.setHeader('Cache-Control', 'no-cache');
      if (gzip) response.setHeader('Content-Encoding', 'gzip');
      else response.setHeader('Content-Length', info.size);
      if (request.method === 'HEAD') return response.end();
      const source = createReadStream(file);
      pipeline(gzip ? [source, createGzip(), response] : [source, response], () => {});
    } catch (error) {
      response.statusCode = error.code === 'ENOENT' ? 404 : 500;
      response.end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node serve.mjs DIR [PORT]');
    process.exit(2);
  }
  const server = await serve(root, Number(port || 0));
  console.log(`Brickvale is served at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops it)`);
}
