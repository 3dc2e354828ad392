// Stand-ins for the clips the page downloads after the game starts (the music): each Ogg file's
// first page and the head of its last page, so the content resolves the clip and reads the same
// length from it as from the real file, while the file itself is tiny and does not decode. The
// page writes the real file over it when it arrives.
//   node late_stubs.mjs OUT_DIR FILE.ogg...
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const HEADER = 27;  // an Ogg page's fixed header

export function stub(data, name = 'file') {
    const fail = (why) => { throw new Error(`late_stubs: ${name}: ${why}`); };
    if (data.length < 64 || data.toString('latin1', 0, 4) !== 'OggS') fail('not an Ogg file');
    const segments = data[26];
    let first = HEADER + segments;
    for (let i = 0; i < segments; ++i) first += data[HEADER + i];
    if (first > 512 || data.toString('latin1', first, first + 4) !== 'OggS') fail('its first page is not the identification header alone');
    // The last page as the length is read: the last "OggS" at least 14 bytes before the end.
    let last = -1;
    for (let o = data.length - 14; o > 0; --o) if (data.toString('latin1', o, o + 4) === 'OggS') { last = o; break; }
    if (last < first) fail('no last page after the first');
    return Buffer.concat([data.subarray(0, first), data.subarray(last, last + HEADER)]);
}

if (process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname)) {
    const [out, ...files] = process.argv.slice(2);
    if (!out || !files.length) {
        console.error('usage: node late_stubs.mjs OUT_DIR FILE.ogg...');
        process.exit(2);
    }
    mkdirSync(out, { recursive: true });
    for (const f of files) writeFileSync(path.join(out, path.basename(f)), stub(readFileSync(f), f));
}
