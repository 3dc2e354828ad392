// The web build in headless Chromium, driven over the DevTools protocol: the first frame and a
// picture of the title, START tapped with a finger, both sticks held at once by two fingers (each
// knob drawn under its own finger), the page hidden behind another tab pausing the game, and a
// stored level that survives a reload; then as a phone: the frame rate at three pixels per CSS
// pixel at full resolution and at the render scale, a gamepad's stick, a report saved from the
// pause panel and replayed by the native runner, safe-area insets, portrait pausing, the title at
// four sizes (pictures of them), the manifest, the compressed transfer and an offline start.
//   node browser_test.mjs SITE_DIR CHROMIUM OUT_DIR [ZEDFRONT_SIM CONTENT_DIR]
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { serve } from '../../scripts/web_server.mjs';

const require = createRequire(import.meta.url);
const WebSocket = require('ws');  // Debian's node-ws

const [site, chromium, outDir, sim, contentDir] = process.argv.slice(2);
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
    constructor(url) { this.ws = new WebSocket(url); this.id = 0; this.waiting = new Map(); this.logs = []; this.problems = []; this.received = 0; this.urls = new Map(); this.bytes = new Map(); }
    async open() {
        await new Promise((resolve, reject) => { this.ws.on('open', resolve); this.ws.on('error', reject); });
        this.ws.on('message', (data) => {
            const m = JSON.parse(data.toString());
            if (m.id && this.waiting.has(m.id)) {
                const { resolve, reject } = this.waiting.get(m.id);
                this.waiting.delete(m.id);
                m.error ? reject(new Error(JSON.stringify(m.error))) : resolve(m.result);
            } else if (m.method === 'Runtime.consoleAPICalled') {
                const text = m.params.args.map((a) => a.value ?? a.description).join(' ');
                this.logs.push(text);
                if (m.params.type === 'error' || m.params.type === 'warning') this.problems.push(`${m.params.type}: ${text}`);
            } else if (m.method === 'Runtime.exceptionThrown') {
                const text = 'exception: ' + JSON.stringify(m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text);
                this.logs.push(text);
                this.problems.push(text);
            } else if (m.method === 'Log.entryAdded' && (m.params.entry.level === 'error' || m.params.entry.level === 'warning')) {
                this.problems.push(`${m.params.entry.level}: ${m.params.entry.text} ${m.params.entry.url ?? ''}`);
            } else if (m.method === 'Network.requestWillBeSent') {
                this.urls.set(m.params.requestId, m.params.request.url);
            } else if (m.method === 'Network.loadingFinished') {
                this.received += m.params.encodedDataLength;
                const url = this.urls.get(m.params.requestId) ?? '?';
                this.bytes.set(url, (this.bytes.get(url) ?? 0) + m.params.encodedDataLength);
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
    async tap(st, box) {
        const p = this.css(st, box.center);
        await this.touch('touchStart', [{ ...p, id: 1 }]);
        await this.frames(2);
        await this.touch('touchEnd', []);
        await this.frames(3);
    }
    // Frames a second and the world's seconds per real second over `ms`.
    async rate(ms) {
        const a = await this.eval('[window.zedfront.state(), performance.now()]');
        await sleep(ms);
        const b = await this.eval('[window.zedfront.state(), performance.now()]');
        const wall = (b[1] - a[1]) / 1000;
        return { fps: (b[0].frames - a[0].frames) / wall, pace: (b[0].stepped - a[0].stepped) / wall, view: b[0].view, screen: b[0].screen };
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
            '--disable-component-update', '--disable-sync', 'about:blank']);
        const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
        const page = new Page(targets.find((t) => t.type === 'page').webSocketDebuggerUrl);
        await page.open();
        await page.send('Page.enable');
        await page.send('Runtime.enable');
        await page.send('Log.enable');
        await page.send('Network.enable');
        // A gamepad the test holds: navigator.getGamepads() reports window.testPad when set.
        await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `(() => {
            const real = navigator.getGamepads ? navigator.getGamepads.bind(navigator) : () => [];
            navigator.getGamepads = () => window.testPad ? [window.testPad] : real();
        })();` });
        await page.send('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: 1, mobile: true });
        await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });

        // The title: drawn, and not one flat colour.
        const first = await page.load(base);
        console.log(`first frame ${Math.round(first)} ms after the page opened`);
        // What the first screen needs, then the music the page fetches once it is drawn.
        await sleep(1000);
        const sum = (late) => [...page.bytes].reduce((n, [url, b]) => n + (new URL(url, base).pathname.startsWith('/late/') === late ? b : 0), 0);
        const sent = sum(false);
        check(sent <= 3e6, `the first visit transfers at most 3 MB before the game is playable (${(sent / 1e6).toFixed(2)} MB)`);
        await page.until('window.zedfront.late.done', 'the music', 30000);
        const late = await page.eval(`(() => { const l = window.zedfront.late;
            return { failed: l.failed, files: l.files.length, arriving: window.zedfront.state().arriving,
                     whole: l.files.every((f) => Module.FS.stat(f.file).size > 1000) }; })()`);
        const music = sum(true);
        check(late.files > 0 && late.failed.length === 0 && late.arriving === 0 && late.whole,
            `the music arrives after the first frame, written over its stand-ins (${late.files} files, ${(music / 1e6).toFixed(2)} MB; ` +
            `${((sent + music) / 1e6).toFixed(2)} MB in all${late.failed.length ? '; failed: ' + late.failed.join(' ') : ''})`);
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
        // The page loads clean: no warning about sound, icons or anything else.
        check(page.problems.length === 0, `no console errors or warnings on load${page.problems.length ? ': ' + page.problems.slice(0, 4).join(' | ') : ''}`);
        page.problems = [];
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

        // A gamepad's left stick pushed forward moves the soldier.
        {
            const before = (await page.state()).game.soldier.position;
            await page.eval(`window.testPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
                axes: [0, -1, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) }`);
            await page.frames(30);
            const after = (await page.state()).game.soldier.position;
            await page.eval('window.testPad = null');
            await page.frames(3);
            const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
            check(moved > 0.2, `a pad's stick moves the soldier (${moved.toFixed(2)} units)`);
        }

        // The pause panel's "Save a report": the session downloaded, and the native runner
        // replays it to where the page's soldier stands.
        await page.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: outDir, eventsEnabled: true }).catch(() =>
            page.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: outDir }));
        for (const f of readdirSync(outDir)) if (f.startsWith('zedfront-report-')) rmSync(path.join(outDir, f));
        st = await page.state();
        const pauseButton = st.ui.find((b) => b.name === 'btn_pause');
        if (check(!!pauseButton, 'the HUD has its pause button')) {
            await page.tap(st, pauseButton);
            st = await page.state();
            const save = st.ui.find((b) => b.kind === 'button' && /report/i.test(b.text));
            check(st.ui.some((b) => b.kind === 'button' && /full screen/i.test(b.text)), 'the pause panel offers full screen');
            if (check(st.game.gamePause && !!save, 'the pause panel offers "Save a report"')) {
                await page.tap(st, save);
                const end = Date.now() + 15000;
                let file = null;
                while (!file && Date.now() < end) {
                    file = readdirSync(outDir).find((f) => f.startsWith('zedfront-report-') && f.endsWith('.txt'));
                    await sleep(200);
                }
                const here = (await page.state()).game.soldier.position;
                if (check(!!file, `the report is downloaded (${file})`) && sim && existsSync(sim)) {
                    const report = path.join(outDir, file);
                    const data = mkdtempSync(path.join(tmpdir(), 'zf-replay-'));
                    const trace = path.join(data, 'trace.jsonl');
                    const r = spawnSync(sim, ['--content', contentDir, '--data', data, '--input', report, '--trace', trace,
                        '--watch', 'obj:Player.position'], { encoding: 'utf8' });
                    const lines = r.status === 0 ? readFileSync(trace, 'utf8').trim().split('\n') : [];
                    const last = lines.length ? JSON.parse(lines[lines.length - 1]) : null;
                    const there = last && last.watch['obj:Player.position'];
                    const off = there ? Math.hypot(there[0] - here[0], there[1] - here[1], there[2] - here[2]) : Infinity;
                    rmSync(data, { recursive: true, force: true });
                    check(off < 0.05 && last.scene === '1', `the runner replays the report to the same place (${lines.length} frames, ${off.toFixed(4)} units off; ${r.stderr.trim().slice(0, 200)})`);
                }
            }
            const resume = (await page.state()).ui.find((b) => b.kind === 'button' && /resume/i.test(b.text));
            if (resume) await page.tap(await page.state(), resume);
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
        // Anything the page said in play is an error, Chromium's note on a touch the page tried
        // to cancel when it could not ("Ignored attempt to cancel a touchstart") included.
        const said = page.problems;
        check(said.length === 0, `no console errors or warnings in play${said.length ? ': ' + said.slice(0, 4).join(' | ') : ''}`);

        // A phone held sideways at three device pixels per CSS pixel.
        const phone = async (w, h, dpr = 3) => {
            const landscape = w > h;
            await page.send('Emulation.setDeviceMetricsOverride', { width: w, height: h, deviceScaleFactor: dpr, mobile: true,
                screenOrientation: { type: landscape ? 'landscapePrimary' : 'portraitPrimary', angle: landscape ? 90 : 0 } });
        };
        await phone(844, 390);
        const rates = {};
        for (const level of ['1', '12']) {
            for (const [name, quality] of [['full resolution', 3], ['render scale', 0]]) {
                // Stored, written through to IndexedDB, then the page loaded afresh with it.
                for (let tries = 0; tries < 3; ++tries) {
                    const flushed = (await page.state()).flushes;
                    await page.eval(`window.zedfront.storeInt("opt_quality", ${quality})`);
                    await page.until(`window.zedfront.state().flushes > ${flushed}`, 'the quality saved', 10000);
                    await sleep(1000);
                    await page.load(base + '?scene=' + level);
                    st = await page.state();
                    if (st.quality === quality) break;
                }
                const go = st.ui.find((b) => b.kind === 'button' && /start/i.test(b.text));
                if (go) await page.tap(st, go);
                await sleep(quality === 0 ? 6000 : 1000);  // the adaptive scale settles
                const r = await page.rate(5000);
                rates[`${level} ${name}`] = r;
                console.log(`level ${level}, ${name}: ${r.fps.toFixed(1)} fps, world at ${r.pace.toFixed(2)}x real time, view ${r.view} of ${r.screen}`);
            }
            const before = rates[`${level} full resolution`], after = rates[`${level} render scale`];
            check(after.fps > 15 ? after.pace > 0.97 : true, `level ${level}: the world keeps real time at ${after.fps.toFixed(1)} fps (${after.pace.toFixed(2)}x)`);
            check(after.view[0] < after.screen[0], `level ${level}: the 3D view is drawn below the screen's resolution (${after.view} of ${after.screen}; ${before.fps.toFixed(1)} -> ${after.fps.toFixed(1)} fps)`);
        }

        // A notch: the safe area's insets move the HUD in.
        st = await page.state();
        const leftmost = (s) => Math.min(...s.ui.filter((b) => b.kind === 'stick' || b.kind === 'button').map((b) => b.center[0] - b.size[0] / 2));
        const bare = leftmost(st);
        const setInsets = async (l, r, b, t) => {
            const ok = await page.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: l, right: r, bottom: b, top: t } }).then(() => true, () => false);
            if (!ok) await page.eval(`document.getElementById('safe').style.padding = '${t}px ${r}px ${b}px ${l}px'`);
        };
        await setInsets(47, 47, 21, 0);
        await page.frames(5);
        st = await page.state();
        check(st.insets[0] >= 47 * st.dpr - 1 && leftmost(st) >= st.insets[0] - 1,
            `insets move the HUD in (${bare.toFixed(0)} -> ${leftmost(st).toFixed(0)} px, inset ${st.insets[0]} px)`);

        // Portrait: the game pauses as in the background; turned back, the pause panel shows.
        // Turned only once a fresh level is in play (START taken, no pause, nobody fallen: level
        // 12 has had its packs on a soldier standing still), so the pause seen is the turn's.
        await page.load(base + '?scene=1');
        st = await page.state();
        const go = st.ui.find((b) => b.kind === 'button' && /start/i.test(b.text));
        if (go) await page.tap(st, go);
        await page.until('(s => s.game.gameStart && !s.game.gamePause && !s.game.gameOver && !s.paused)(window.zedfront.state())', 'the level in play', 10000);
        const playing = (await page.state()).time;
        await page.frames(10);
        check((await page.state()).time > playing, 'before the turn the level is in play (world time runs)');
        await phone(390, 844);
        await page.until('window.zedfront.state().paused', 'portrait to pause', 10000);
        const held = (await page.state()).time;
        await sleep(1500);
        st = await page.state();
        check(st.game.gamePause && st.time === held, `portrait pauses the game (world time ${held} -> ${st.time})`);
        await phone(844, 390);
        await page.until('!window.zedfront.state().paused', 'landscape to run', 10000);
        await page.frames(3);
        st = await page.state();
        const resume = st.ui.find((b) => b.kind === 'button' && /resume/i.test(b.text));
        if (check(st.game.gamePause && !!resume, `turned back, the pause panel shows (pause ${st.game.gamePause}, resume ${!!resume})`)) {
            await page.tap(st, resume);
            const from = (await page.state()).time;
            await page.frames(10);
            st = await page.state();
            check(!st.game.gamePause && st.time > from, `its resume plays on (world time ${from} -> ${st.time})`);
        }

        // The title at four sizes with a notch: nothing on it overlaps; a picture of each.
        const overlaps = (boxes) => {
            const out = [];
            for (let i = 0; i < boxes.length; ++i) for (let j = i + 1; j < boxes.length; ++j) {
                const a = boxes[i], b = boxes[j];
                if (Math.abs(a.center[0] - b.center[0]) * 2 < a.size[0] + b.size[0] - 1 && Math.abs(a.center[1] - b.center[1]) * 2 < a.size[1] + b.size[1] - 1)
                    out.push(`${a.name}/${b.name}`);
            }
            return out;
        };
        for (const [w, h, dpr] of [[844, 390, 3], [915, 412, 3], [390, 844, 3], [1024, 768, 2]]) {
            await phone(w, h, dpr);
            if (w > h) await setInsets(47, 47, 21, 0); else await setInsets(0, 0, 34, 47);
            if (w > h) {
                await page.load(base);
                await page.frames(20);
            } else {
                // Upright, the game waits paused under the page's request to turn the phone.
                await page.send('Page.navigate', { url: base });
                await page.until('window.Module && Module.calledRun && window.zedfront.state().paused', 'the page paused upright', 90000);
            }
            st = await page.state();
            const shotPhone = await page.send('Page.captureScreenshot', { format: 'png' });
            writeFileSync(path.join(outDir, `phone-${w}x${h}.png`), Buffer.from(shotPhone.data, 'base64'));
            if (w > h) {
                const o = overlaps(st.ui.filter((b) => b.kind === 'button'));
                check(o.length === 0, `the title at ${w}x${h}: no buttons overlap${o.length ? ' (' + o.join(', ') + ')' : ''}`);
            }
        }
        await setInsets(0, 0, 0, 0);

        // Installable: the manifest and its icons; offline: the worker's copy starts the game.
        const manifestUrl = await page.eval(`document.querySelector('link[rel=manifest]').href`);
        const manifest = await (await fetch(manifestUrl)).json();
        let icons = 0;
        for (const icon of manifest.icons || []) {
            const r = await fetch(new URL(icon.src, manifestUrl));
            if (r.ok && r.headers.get('content-type') === 'image/png') icons++;
        }
        check(manifest.display === 'fullscreen' && manifest.orientation === 'landscape' && manifest.theme_color && icons >= 2,
            `the manifest names the game, fullscreen, landscape and ${icons} icons served`);
        await page.until('navigator.serviceWorker.controller && navigator.serviceWorker.ready.then(() => true)', 'the offline worker', 30000);
        await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
        await page.load(base + '?scene=1');
        check((await page.state()).scene === '1', 'offline, the page starts the game from its copy');
        await page.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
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
