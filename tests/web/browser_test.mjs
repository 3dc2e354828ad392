// The web build in headless Chromium, driven over the DevTools protocol: the first frame and a
// picture of the title, START tapped with a finger, both sticks held at once by two fingers (each
// knob drawn under its own finger), the page hidden behind another tab pausing the game, and a
// stored level that survives a reload.
//   node browser_test.mjs SITE_DIR CHROMIUM OUT_DIR
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { serve } from '../../scripts/web_server.mjs';

const require = createRequire(import.meta.url);
const WebSocket = require('ws');  // Debian's node-ws

const [site, chromium, outDir] = process.argv.slice(2);
const W = 1280, H = 720;
const children = [];
let server = null;
let failures = 0, passes = 0;

function check(ok, what) {
    if (ok) { passes++; console.log(`ok   ${what}`); }
    else { failures++; console.log(`FAIL ${what}`); }
    return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Ends the server and the browser and waits until they are gone.
async function stopAll() {
    if (server) { await server.close(); server = null; }
    await Promise.all(children.map((c) => new Promise((resolve) => {
        if (c.exitCode !== null || c.signalCode !== null) return resolve();
        c.once('exit', resolve);
        c.kill('SIGKILL');
    })));
}

// Starts Chromium with DevTools on a free port and resolves with that port and the browser's
// socket address, read from the file Chromium writes into its profile (no line of its output is
// waited for).
function startChromium(chromium, profile, args) {
    return new Promise((resolve, reject) => {
        const child = spawn(chromium, [`--user-data-dir=${profile}`, '--remote-debugging-port=0', ...args],
            { stdio: ['ignore', 'ignore', 'pipe'] });
        children.push(child);
        let seen = '';
        child.stderr.on('data', (d) => { seen = (seen + d.toString()).slice(-2000); });
        child.on('exit', (code) => reject(new Error(`Chromium exited (${code}): ${seen.slice(-500)}`)));
        const file = path.join(profile, 'DevToolsActivePort');
        const end = Date.now() + 30000;
        const poll = () => {
            let lines = [];
            try { lines = readFileSync(file, 'utf8').split('\n'); } catch { /* not yet written */ }
            const port = Number(lines[0]);
            if (port > 0 && lines[1]) return resolve({ port, browser: `ws://127.0.0.1:${port}${lines[1]}` });
            if (Date.now() > end) return reject(new Error(`Chromium did not start: ${seen.slice(-500)}`));
            setTimeout(poll, 50);
        };
        poll();
    });
}

class Page {
    constructor(url) { this.ws = new WebSocket(url); this.id = 0; this.waiting = new Map(); this.logs = []; }
    async open() {
        await new Promise((resolve, reject) => { this.ws.on('open', resolve); this.ws.on('error', reject); });
        this.ws.on('message', (data) => {
            const m = JSON.parse(data.toString());
            if (m.id && this.waiting.has(m.id)) {
                const { resolve, reject } = this.waiting.get(m.id);
                this.waiting.delete(m.id);
                m.error ? reject(new Error(JSON.stringify(m.error))) : resolve(m.result);
            } else if (m.method === 'Runtime.consoleAPICalled') {
                this.logs.push(m.params.args.map((a) => a.value ?? a.description).join(' '));
            } else if (m.method === 'Runtime.exceptionThrown') {
                this.logs.push('exception: ' + JSON.stringify(m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text));
            }
        });
    }
    send(method, params = {}) {
        const id = ++this.id;
        this.ws.send(JSON.stringify({ id, method, params }));
        return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
    }
    async eval(expr) {
        const r = await this.send('Runtime.evaluate', { expression: expr, returnByValue: true, awaitPromise: true });
        if (r.exceptionDetails) throw new Error(`${expr}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
        return r.result.value;
    }
    async until(expr, what, ms = 60000) {
        const end = Date.now() + ms;
        for (;;) {
            let v = null;
            try { v = await this.eval(expr); } catch (e) { v = null; }
            if (v) return v;
            if (Date.now() > end) throw new Error(`timed out waiting for ${what}; page log:\n${this.logs.slice(-20).join('\n')}`);
            await sleep(100);
        }
    }
    state() { return this.eval('window.zedfront.state()'); }
    // Pixels of the canvas (origin bottom left) to the page's CSS pixels (origin top left).
    css(st, p) { return { x: p[0] / st.dpr, y: (st.screen[1] - p[1]) / st.dpr }; }
    touch(type, points) {
        return this.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 5, radiusY: 5, force: 1 })) });
    }
    async frames(n) {
        const from = (await this.state()).frames;
        await this.until(`window.zedfront.state().frames >= ${from + n}`, `${n} frames`, 30000);
    }
    async load(url) {
        await this.send('Page.navigate', { url });
        await this.until('window.zedfront && window.zedfront.firstFrame !== null', 'the first frame', 90000);
        const err = await this.eval('window.zedfront.error');
        if (err) throw new Error('the page failed: ' + err);
        return this.eval('window.zedfront.firstFrame');
    }
}

async function main() {
    const profile = mkdtempSync(path.join(tmpdir(), 'zf-chromium-'));
    try {
        server = await serve(site);
        const base = `http://127.0.0.1:${server.port}/`;
        // Chromium refuses to start as root with its sandbox on; anyone else keeps it.
        const sandbox = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
        const { port, browser: browserSocket } = await startChromium(chromium, profile, ['--headless=new', ...sandbox, '--use-angle=swiftshader',
            '--enable-unsafe-swiftshader', `--window-size=${W},${H}`, '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required', 'about:blank']);
        const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
        const page = new Page(targets.find((t) => t.type === 'page').webSocketDebuggerUrl);
        await page.open();
        await page.send('Page.enable');
        await page.send('Runtime.enable');
        await page.send('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: 1, mobile: true });
        await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });

        // The title: drawn, and not one flat colour.
        const first = await page.load(base);
        console.log(`first frame ${Math.round(first)} ms after the page opened`);
        check(first <= 3000, `first frame within 3 s (${Math.round(first)} ms)`);
        await page.frames(30);
        const title = await page.state();
        const shot = await page.send('Page.captureScreenshot', { format: 'png' });
        writeFileSync(path.join(outDir, 'web-title.png'), Buffer.from(shot.data, 'base64'));
        const colours = await page.eval(`(() => {
            const c = document.getElementById('canvas'), t = document.createElement('canvas');
            t.width = 160; t.height = 90;
            const g = t.getContext('2d'); g.drawImage(c, 0, 0, 160, 90);
            const d = g.getImageData(0, 0, 160, 90).data, seen = new Set();
            for (let i = 0; i < d.length; i += 4) seen.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
            return seen.size; })()`);
        check(colours > 20, `the title is drawn (${colours} colours on the canvas, scene ${title.scene})`);
        check(title.ui.some((b) => b.kind === 'button'), 'the title has buttons to tap');

        // Level 1: START by a tap, then both sticks at once.
        await page.load(base + '?scene=1');
        await page.frames(10);
        let st = await page.state();
        const startButton = st.ui.find((b) => b.kind === 'button' && /start/i.test(b.text));
        if (check(!!startButton, 'level 1 shows START')) {
            const p = page.css(st, startButton.center);
            await page.touch('touchStart', [{ ...p, id: 1 }]);
            await page.frames(2);
            await page.touch('touchEnd', []);
            await page.frames(5);
            st = await page.state();
            check(st.game && st.game.gameStart, 'a tap on START starts the level');
        }
        const sticks = st.ui.filter((b) => b.kind === 'stick').sort((a, b) => a.center[0] - b.center[0]);
        if (check(sticks.length >= 2 && st.game && st.game.soldier, 'two sticks and a soldier')) {
            const before = st.game.soldier;
            const move = page.css(st, sticks[0].center), look = page.css(st, sticks[1].center);
            await page.touch('touchStart', [{ ...move, id: 11 }]);
            await page.touch('touchStart', [{ ...move, id: 11 }, { ...look, id: 12 }]);
            const r = sticks[0].size[0] / st.dpr / 2, rl = sticks[1].size[0] / st.dpr / 2;
            await page.touch('touchMove', [{ x: move.x, y: move.y - r, id: 11 }, { x: look.x + rl, y: look.y, id: 12 }]);
            await page.frames(2);
            const held = await page.state();
            check(held.fingers === 2, `both fingers held (${held.fingers})`);
            // Each stick's knob is drawn under its own finger (canvas pixels, origin bottom left).
            const fingerAt = (p) => [p.x * held.dpr, held.screen[1] - p.y * held.dpr];
            const knobs = [[sticks[0], fingerAt({ x: move.x, y: move.y - r })], [sticks[1], fingerAt({ x: look.x + rl, y: look.y })]];
            for (const [stick, finger] of knobs) {
                const now = held.ui.find((b) => b.name === stick.name && b.kind === 'stick');
                const off = now && now.knob ? Math.hypot(now.knob[0] - finger[0], now.knob[1] - finger[1]) : Infinity;
                check(off < 3, `the ${stick.name} knob is drawn under its finger (${off.toFixed(1)} px off)`);
            }
            // The turn is summed in short steps: over the whole hold it can pass a full circle.
            let turned = 0, last = before.yaw, after = before;
            for (let i = 0; i < 8; ++i) {
                await page.frames(5);
                after = (await page.state()).game.soldier;
                turned += Math.abs(((after.yaw - last + 540) % 360) - 180);
                last = after.yaw;
            }
            // The picture is taken once the turn is measured: a capture stalls the page's frames.
            const sticksShot = await page.send('Page.captureScreenshot', { format: 'png' });
            writeFileSync(path.join(outDir, 'web-sticks.png'), Buffer.from(sticksShot.data, 'base64'));
            await page.touch('touchEnd', []);
            const moved = Math.hypot(after.position[0] - before.position[0], after.position[2] - before.position[2]);
            check(moved > 0.2, `the move stick moves the soldier (${moved.toFixed(2)} units)`);
            check(turned > 2, `the look stick turns the soldier at the same time (${turned.toFixed(1)} degrees)`);
        }

        // Another tab in front hides the page: the application pause.
        const browser = new Page(browserSocket);
        await browser.open();
        const other = await browser.send('Target.createTarget', { url: 'about:blank' });
        await browser.send('Target.activateTarget', { targetId: other.targetId });
        await page.until('document.visibilityState === "hidden"', 'the page to be hidden', 10000);
        check((await page.state()).game.gamePause, 'a hidden page pauses the game');
        await browser.send('Target.closeTarget', { targetId: other.targetId });
        await browser.send('Target.activateTarget', { targetId: targets.find((t) => t.type === 'page').id });
        await page.until('document.visibilityState === "visible"', 'the page to be shown again', 10000);
        const shown = (await page.state()).frames;
        await sleep(500);
        check((await page.state()).frames > shown, 'frames run again once the page is shown');

        // The store in IndexedDB: a level saved, the page reloaded, the level still there.
        const flushes = (await page.state()).flushes;
        await page.eval('window.zedfront.storeInt("level", 4)');
        await page.frames(3);
        check((await page.state()).flushes > flushes, 'a save is written through to IndexedDB');
        await sleep(500);  // the write to IndexedDB completes in the background
        await page.load(base + '?scene=1');
        const level = await page.eval('window.zedfront.storeInt("level")');
        check(level === 4, `the stored level survives a reload (${level})`);
        const errors = page.logs.filter((l) => /error|exception|abort/i.test(l));
        check(errors.length === 0, `no errors in the page's log${errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''}`);
    } finally {
        await stopAll();
        try {
            rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
        } catch (e) {
            console.log(`(the browser profile ${profile} is left behind: ${e.message})`);
        }
    }
}

main().then(() => {
    console.log(`${passes} passed, ${failures} failed`);
    process.exit(failures ? 1 : 0);
}, (e) => {
    console.log(`FAIL ${e.message}`);
    console.log(`${passes} passed, ${failures + 1} failed`);
    stopAll().then(() => process.exit(1));
});
