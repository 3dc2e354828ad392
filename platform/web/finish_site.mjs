// Finishes the built site: the page, its icons and the offline worker beside app.js, app.wasm
// and app.data; the worker's version a hash of every file it keeps; a gzip copy beside each file
// that shrinks, which the server sends to browsers that take gzip.
//   node finish_site.mjs SOURCE_SITE_DIR BUILT_SITE_DIR
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync, constants } from 'node:zlib';

const [src, out] = process.argv.slice(2);
if (!src || !out) {
    console.error('usage: node finish_site.mjs SOURCE_SITE_DIR BUILT_SITE_DIR');
    process.exit(2);
}

mkdirSync(path.join(out, 'icons'), { recursive: true });
copyFileSync(path.join(src, 'index.html'), path.join(out, 'index.html'));
for (const f of readdirSync(path.join(src, 'icons'))) copyFileSync(path.join(src, 'icons', f), path.join(out, 'icons', f));

// What the worker keeps, relative to the site: the page as its folder ("./"), then the rest.
const kept = ['index.html', 'app.js', 'app.wasm', 'app.data', ...readdirSync(path.join(out, 'icons')).sort().map((f) => `icons/${f}`)];
for (const f of kept) if (!existsSync(path.join(out, f))) throw new Error(`finish_site: ${f} was not built`);
const hash = createHash('sha256');
for (const f of kept) hash.update(f).update('\0').update(readFileSync(path.join(out, f)));
const worker = readFileSync(path.join(src, 'sw.js'), 'utf8');
hash.update(worker);
const version = hash.digest('hex').slice(0, 16);
const files = ['./', ...kept.filter((f) => f !== 'index.html')];
writeFileSync(path.join(out, 'sw.js'), worker.replace('@VERSION@', version).replace('@FILES@', JSON.stringify(files)));
writeFileSync(path.join(out, 'version.txt'), version + '\n');

let plain = 0, sent = 0;
for (const f of [...kept, 'sw.js']) {
    const file = path.join(out, f);
    const data = readFileSync(file);
    const gz = gzipSync(data, { level: constants.Z_BEST_COMPRESSION });
    plain += data.length;
    // Already compressed (the icons): no copy, the file itself is sent.
    if (gz.length < data.length * 0.95) {
        writeFileSync(file + '.gz', gz);
        sent += gz.length;
    } else {
        rmSync(file + '.gz', { force: true });
        sent += data.length;
    }
}
const mb = (b) => (b / 1e6).toFixed(2) + ' MB';
console.log(`web: site version ${version}: ${mb(plain)}, ${mb(sent)} sent compressed`);
