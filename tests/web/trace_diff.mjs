// Compares runner traces of two builds and names the first difference of each.
//
//   node tests/web/trace_diff.mjs A B
//
// A and B are two trace files, or two folders of them (each file of A against the file of the
// same name in B). JSON Lines traces are compared line by line; the first differing line is
// reported with its frame and the first field that differs (watch values by their watch name, vector
// components by index). Other files (the bot's logs) are reported by their first differing
// line. Exit status: 0 every file the same byte for byte, 1 some differ, 2 bad arguments.
import fs from 'node:fs';
import path from 'node:path';

// The first field where two parsed values part, as [path, a, b], or null when they are equal.
export function firstField(a, b, where = '') {
    if (Array.isArray(a) && Array.isArray(b)) {
        for (let i = 0; i < Math.max(a.length, b.length); i++) {
            const d = firstField(a[i], b[i], `${where}[${i}]`);
            if (d) return d;
        }
        return null;
    }
    if (a && b && typeof a === 'object' && typeof b === 'object') {
        const keys = [...Object.keys(a), ...Object.keys(b).filter((k) => !(k in a))];
        for (const k of keys) {
            const d = firstField(a[k], b[k], where ? `${where}.${k}` : k);
            if (d) return d;
        }
        return null;
    }
    return JSON.stringify(a) === JSON.stringify(b) ? null : [where || '(line)', a, b];
}

function show(v) {
    return v === undefined ? '(none)' : JSON.stringify(v);
}

// One line of report for two files' texts.
export function compareTexts(name, ta, tb) {
    if (ta === tb) return { same: true, text: `${name}: same` };
    const la = ta.split('\n');
    const lb = tb.split('\n');
    let i = 0;
    while (i < la.length && i < lb.length && la[i] === lb[i]) i++;
    const a = la[i] ?? '';
    const b = lb[i] ?? '';
    if (a === '' || b === '') {  // one trace stops before the other
        let frame = i + 1;
        try {
            frame = JSON.parse(a || b).frame ?? frame;
        } catch {
            // not a trace line: its line number stands
        }
        const ends = a === '' ? 'first' : 'second';
        return { same: false, text: `${name}: first difference at frame ${frame}: the ${ends} trace ends` };
    }
    let ja;
    let jb;
    try {
        ja = JSON.parse(a);
        jb = JSON.parse(b);
    } catch {
        ja = jb = undefined;
    }
    if (ja && jb && typeof ja === 'object' && typeof jb === 'object') {
        const d = firstField(ja, jb) ?? ['(formatting)', a, b];
        const frame = ja.frame ?? jb.frame ?? i + 1;
        return {
            same: false,
            text: `${name}: first difference at frame ${frame}, ${d[0]}: ${show(d[1])} vs ${show(d[2])}`,
        };
    }
    const cut = (s) => (s.length > 160 ? `${s.slice(0, 160)}...` : s);
    return { same: false, text: `${name}: first difference at line ${i + 1}: ${cut(a)} | ${cut(b)}` };
}

function main(argv) {
    if (argv.length !== 2) {
        console.error('usage: node trace_diff.mjs A B (two files or two folders)');
        return 2;
    }
    const [a, b] = argv;
    if (!fs.existsSync(a) || !fs.existsSync(b)) {
        console.error(`trace_diff: no such file or folder: ${fs.existsSync(a) ? b : a}`);
        return 2;
    }
    let pairs;
    if (fs.statSync(a).isDirectory()) {
        const names = [...new Set([...fs.readdirSync(a), ...fs.readdirSync(b)])].sort();
        pairs = names.map((n) => [n, path.join(a, n), path.join(b, n)]);
    } else {
        pairs = [[path.basename(a), a, b]];
    }
    let differ = 0;
    for (const [name, fa, fb] of pairs) {
        if (!fs.existsSync(fa) || !fs.existsSync(fb)) {
            console.log(`${name}: only in ${fs.existsSync(fa) ? 'the first' : 'the second'}`);
            differ++;
            continue;
        }
        const r = compareTexts(name, fs.readFileSync(fa, 'utf8'), fs.readFileSync(fb, 'utf8'));
        console.log(r.text);
        if (!r.same) differ++;
    }
    return differ ? 1 : 0;
}

if (import.meta.url === `file://${process.argv[1]}`) process.exitCode = main(process.argv.slice(2));
