// Finishes the built site: the page, its icons and the offline worker beside app.js, app.wasm
// and app.data; the clips the page fetches after the first frame under late/ (the page told
// where each goes); the worker's version a hash of every file it keeps; a gzip copy beside each
// file that shrinks, which the server sends to browsers that take gzip.
//   node finish_site.mjs SOURCE_SITE_DIR BUILT_SITE_DIR [CONTENT_DIR LATE_FILE...]
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync, constants } from 'node:zlib';

const [src, out, content, ...lateFiles] = process.argv.slice(2);
if (!src || !out || (lateFiles.length && !content)) {
    console.error('usage: node finish_site.mjs SOURCE_SITE_DIR BUILT_SITE_DIR [CONTENT_DIR LATE_FILE...]');
    process.exit(2);
}

mkdirSync(path.join(out, 'icons'), { recursive: true });
for (const f of readdirSync(path.join(src, 'icons'))) copyFileSync(path.join(src, 'icons', f), path.join(out, 'icons', f));

// The late clips: site/late/ mirrors the content folder; the page writes each file to its place
// in the packed content (/content/...).
rmSync(path.join(out, 'late'), { recursive: true, force: true });
const late = lateFiles.map((file) => {
    const rel = path.relative(content, file).split(path.sep).join('/');
    if (rel.startsWith('..') || path.isAbsolute(rel)) throw new Error(`finish_site: ${file} is not in ${content}`);
    mkdirSync(path.dirname(path.join(out, 'late', rel)), { recursive: true });
    copyFileSync(file, path.join(out, 'late', rel));
    return { url: `late/${rel}`, file: `/content/${rel}` };
});
const page = readFileSync(path.join(src, 'index.html'), 'utf8');
if (!page.includes('@LATE@')) throw new Error('finish_site: index.html has no @LATE@ for the late clips');
writeFileSync(path.join(out, 'index.html'), page.replace('@LATE@', JSON.stringify(late)));

// What the worker keeps, relative to the site: the page as its folder ("./"), then the rest.
const kept = ['index.html', 'app.js', 'app.wasm', 'app.data', ...readdirSync(path.join(out, 'icons')).sort().map((f) => `icons/${f}`),
    ...late.map((l) => l.url)];
for (const f of kept) if (!existsSync(path.join(out, f))) throw new Error(`finish_site: ${f} was not built`);
const hash = createHash('sha256');
for (const f of kept) hash.update(f).update('\0').update(readFileSync(path.join(out, f)));
const worker = readFileSync(path.join(src, 'sw.js'), 'utf8');
hash.update(worker);
const version = hash.digest('hex').slice(0, 16);
const files = ['./', ...kept.filter((f) => f !== 'index.html')];
writeFileSync(path.join(out, 'sw.js'), worker.replace('@VERSION@', version).replace('@FILES@', JSON.stringify(files)));
writeFileSync(path.join(out, 'version.txt'), version + '\n');

let plain = 0, sent = 0, later = 0;
for (const f of [...kept, 'sw.js']) {
    const file = path.join(out, f);
    const data = readFileSync(file);
    const gz = gzipSync(data, { level: constants.Z_BEST_COMPRESSION });
    plain += data.length;
    // Already compressed (the icons, the music): no copy, the file itself is sent.
    const shrinks = gz.length < data.length * 0.95;
    if (shrinks) writeFileSync(file + '.gz', gz);
    else rmSync(file + '.gz', { force: true });
    sent += shrinks ? gz.length : data.length;
    if (f.startsWith('late/')) later += shrinks ? gz.length : data.length;
}
const mb = (b) => (b / 1e6).toFixed(2) + ' MB';
console.log(`web: site version ${version}: ${mb(plain)}, ${mb(sent)} sent compressed, of which ${mb(later)} after the first frame`);
