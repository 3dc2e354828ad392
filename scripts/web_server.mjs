// A static file server for the browser build, owned by whoever runs it: its port is known from the
// listening socket, not from a line another program prints (and may buffer).
//   node scripts/web_server.mjs SITE_DIR [--host ADDR] [--port N]
// As a module: `const s = await serve(dir, { host, port }); s.port; await s.close();`
import http from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm', '.json': 'application/json', '.css': 'text/css', '.png': 'image/png',
    '.svg': 'image/svg+xml', '.ico': 'image/x-icon', '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json', '.wav': 'audio/wav', '.ogg': 'audio/ogg', '.txt': 'text/plain',
};

// Maps a request path to a file inside root, or null when it would leave root.
export function resolveInside(root, urlPath) {
    let rel;
    try { rel = decodeURIComponent(urlPath.split('?')[0].split('#')[0]); } catch { return null; }
    if (rel.includes('\0')) return null;
    const file = path.resolve(root, '.' + path.posix.normalize('/' + rel));
    return file === root || file.startsWith(root + path.sep) ? file : null;
}

export async function serve(dir, { host = '127.0.0.1', port = 0 } = {}) {
    const root = await fs.realpath(dir);
    const server = http.createServer(async (req, res) => {
        const send = (code, text) => { res.writeHead(code, { 'content-type': 'text/plain' }); res.end(text); };
        if (req.method !== 'GET' && req.method !== 'HEAD') return send(405, 'method not allowed\n');
        let file = resolveInside(root, req.url || '/');
        if (!file) return send(403, 'forbidden\n');
        try {
            let st = await fs.stat(file);
            if (st.isDirectory()) { file = path.join(file, 'index.html'); st = await fs.stat(file); }
            // A symlink out of the site is refused like a path out of it.
            const real = await fs.realpath(file);
            if (!real.startsWith(root + path.sep)) return send(403, 'forbidden\n');
            // Revalidated on every use, and unchanged files answered 304: the offline worker's copy
            // of what the page just loaded costs no second download.
            const tag = (s, kind) => `"${kind}${s.size.toString(16)}-${Math.floor(s.mtimeMs).toString(16)}"`;
            const headers = {
                'content-type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
                'content-length': st.size, 'cache-control': 'no-cache', etag: tag(st, ''),
            };
            // A precompressed copy beside the file is sent when the client takes gzip.
            if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
                try {
                    const gz = await fs.stat(file + '.gz');
                    if (gz.isFile()) {
                        Object.assign(headers, { 'content-encoding': 'gzip', 'content-length': gz.size, vary: 'accept-encoding', etag: tag(gz, 'gz') });
                        file += '.gz';
                    }
                } catch { /* no compressed copy */ }
            }
            if (req.headers['if-none-match'] === headers.etag) {
                res.writeHead(304, { etag: headers.etag, 'cache-control': 'no-cache', vary: 'accept-encoding' });
                return res.end();
            }
            res.writeHead(200, headers);
            if (req.method === 'HEAD') return res.end();
            createReadStream(file).on('error', () => res.destroy()).pipe(res);
        } catch {
            send(404, 'not found\n');
        }
    });
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, host, resolve);
    });
    return {
        port: server.address().port,
        close: () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(() => resolve()); }),
    };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const args = process.argv.slice(2);
    let dir = null, host = '127.0.0.1', port = 8000;
    for (let i = 0; i < args.length; i++) {
        if (args[i] === '--host') host = args[++i];
        else if (args[i] === '--port') port = Number(args[++i]);
        else if (dir === null) dir = args[i];
        else { console.error(`web_server: unexpected argument ${args[i]}`); process.exit(2); }
    }
    if (!dir || !Number.isInteger(port) || port < 0 || port > 65535 || !host) {
        console.error('usage: node scripts/web_server.mjs SITE_DIR [--host ADDR] [--port N]');
        process.exit(2);
    }
    serve(dir, { host, port }).then(
        (s) => console.log(`web: serving ${dir} on http://${host}:${s.port}/ (Ctrl-C stops)`),
        (e) => { console.error(`web_server: ${e.message}`); process.exit(1); });
}
