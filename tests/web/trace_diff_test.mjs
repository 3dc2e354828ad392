// trace_diff.mjs: the first differing frame and field it names, and its exit status on folders.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';

import { compareTexts } from './trace_diff.mjs';

const line = (frame, watch) => JSON.stringify({ frame, time: frame / 60, scene: '1', watch, log: [] });
const trace = (...lines) => `${lines.join('\n')}\n`;

test('names the first differing frame and field', () => {
    const base = trace(line(1, { 'obj:Player.position': [0, 0.9, 0] }), line(2, { 'obj:Player.position': [0, 0.9, 1] }));
    const cases = [
        // [second trace, what the report must say]
        [base, 'same'],
        [trace(line(1, { 'obj:Player.position': [0, 0.9, 0] }), line(2, { 'obj:Player.position': [0, 0.9, 2] })),
            'frame 2, watch.obj:Player.position[2]: 1 vs 2'],
        [trace(line(1, { 'obj:Player.position': null }), line(2, { 'obj:Player.position': [0, 0.9, 1] })),
            'frame 1, watch.obj:Player.position: [0,0.9,0] vs null'],
        [trace(line(1, { 'obj:Player.position': [0, 0.9, 0] })), 'frame 2: the second trace ends'],
        // Same values, other text (key order): still a difference, byte for byte.
        [base.replaceAll('0.9,', '0.90,'), 'frame 1, (formatting)'],
    ];
    for (const [other, want] of cases) {
        const r = compareTexts('t', base, other);
        assert.equal(r.same, want === 'same', want);
        assert.ok(r.text.includes(want), `${r.text} should say ${want}`);
    }
});

test('folders: exit 0 only when every file is the same and in both', () => {
    const tool = path.join(path.dirname(fileURLToPath(import.meta.url)), 'trace_diff.mjs');
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'trace-diff-'));
    const a = path.join(root, 'a');
    const b = path.join(root, 'b');
    fs.mkdirSync(a);
    fs.mkdirSync(b);
    const run = () => {
        try {
            return [0, execFileSync(process.execPath, [tool, a, b], { encoding: 'utf8' })];
        } catch (e) {
            return [e.status, e.stdout];
        }
    };
    fs.writeFileSync(path.join(a, 'x.jsonl'), trace(line(1, { n: 1 })));
    fs.writeFileSync(path.join(b, 'x.jsonl'), trace(line(1, { n: 1 })));
    assert.deepEqual(run(), [0, 'x.jsonl: same\n']);
    fs.writeFileSync(path.join(a, 'y.jsonl'), trace(line(1, { n: 1 })));
    assert.equal(run()[0], 1, 'a file only in one folder fails');
    fs.writeFileSync(path.join(b, 'y.jsonl'), trace(line(1, { n: 2 })));
    const [status, out] = run();
    assert.equal(status, 1);
    assert.match(out, /y\.jsonl: first difference at frame 1, watch\.n: 1 vs 2/);
    fs.rmSync(root, { recursive: true });
});
