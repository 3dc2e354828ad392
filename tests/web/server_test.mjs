// The site server the browser test and scripts/web use: its port comes from the socket, so it
// starts whatever the environment says about buffering (CTest runs this with PYTHONUNBUFFERED
// unset); it serves the right types, a gzip copy when asked, and nothing outside the site.
//   node server_test.mjs
import { mkdtempSync, mkdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import http from 'node:http';
import { gzipSync, gunzipSync } from 'node:zlib';
import { serve } from '../../scripts/web_server.mjs';

let failures = 0;
const check = (ok, what) => { console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`); if (!ok) failures++; };

// A raw GET, so the path reaches the server as written (fetch would normalise "..").
function get(port, urlPath, headers = {}) {
    return new Promise((resolve, reject) => {
        const req = http.request({ host: '127.0.0.1', port, path: urlPath, headers }, (res) => {
            const parts = [];
            res.on('data', (d) => parts.push(d));
            res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
        });
        req.on('error', reject);
        req.end();
    });
}

const top = mkdtempSync(path.join(tmpdir(), 'zf-serve-'));
const site = path.join(top, 'site');
mkdirSync(path.join(site, 'data'), { recursive: true });
writeFileSync(path.join(site, 'index.html'), '<!doctype html><title>z</title>');
writeFileSync(path.join(site, 'app.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
writeFileSync(path.join(site, 'app.js'), 'console.log(1)');
writeFileSync(path.join(site, 'app.js.gz'), gzipSync('console.log(1)'));
writeFileSync(path.join(top, 'secret.txt'), 'outside');
symlinkSync(path.join(top, 'secret.txt'), path.join(site, 'data', 'link.txt'));

check(process.env.PYTHONUNBUFFERED === undefined, 'PYTHONUNBUFFERED is unset for this run');
const s = await serve(site);
try {
    check(s.port > 0, `listening on a port chosen by the system (${s.port})`);
    const cases = [
        // path, accept-encoding, status, content type, encoding
        ['/', '', 200, 'text/html; charset=utf-8', undefined],
        ['/app.wasm', '', 200, 'application/wasm', undefined],
        ['/app.js', '', 200, 'text/javascript; charset=utf-8', undefined],
        ['/app.js', 'gzip, br', 200, 'text/javascript; charset=utf-8', 'gzip'],
        ['/app.wasm', 'gzip', 200, 'application/wasm', undefined],
        ['/missing.png', '', 404, 'text/plain', undefined],
        ['/../secret.txt', '', 404, 'text/plain', undefined],
        ['/%2e%2e/secret.txt', '', 404, 'text/plain', undefined],
        ['/data/link.txt', '', 403, 'text/plain', undefined],
        ['/%00', '', 403, 'text/plain', undefined],
    ];
    for (const [p, enc, status, type, encoding] of cases) {
        const r = await get(s.port, p, enc ? { 'accept-encoding': enc } : {});
        check(r.status === status && r.headers['content-type'] === type && r.headers['content-encoding'] === encoding,
            `${p} (${enc || 'plain'}): ${r.status} ${r.headers['content-type']} ${r.headers['content-encoding'] ?? ''}`);
        if (encoding === 'gzip') check(gunzipSync(r.body).toString() === 'console.log(1)', `${p} unzips to the file`);
        check(!r.body.toString().includes('outside'), `${p} does not show a file outside the site`);
    }
    // Revalidation: an unchanged file is a 304 with no body, each encoding under its own tag.
    const plain = await get(s.port, '/app.js'), zipped = await get(s.port, '/app.js', { 'accept-encoding': 'gzip' });
    check(plain.headers.etag && zipped.headers.etag && plain.headers.etag !== zipped.headers.etag, 'each encoding has its own tag');
    const again = await get(s.port, '/app.js', { 'accept-encoding': 'gzip', 'if-none-match': zipped.headers.etag });
    check(again.status === 304 && again.body.length === 0, `an unchanged file revalidates to 304 (${again.status})`);
    const stale = await get(s.port, '/app.js', { 'accept-encoding': 'gzip', 'if-none-match': plain.headers.etag });
    check(stale.status === 200, `another encoding's tag gets the file (${stale.status})`);
} finally {
    await s.close();
    rmSync(top, { recursive: true, force: true });
}
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
