// The browser build played in headless Chromium, as a phone would: the page is served from a
// local server, the test waits for the first frame, looks at a screenshot, drags cards onto the
// board with touches, checks through the page hook (Module.brickwiseState) that a card was
// placed and a merge paid coins, leaves the page as a phone leaves an app (the page hidden:
// the game's save point), reloads, and checks the record came back. It also measures the
// download size, the time to the first frame and the frame rate at 1080x2400.
//
//   node browser-test.mjs BUILD_DIR [--screenshot FILE]
// Chromium: $BRICKWISE_CHROMIUM, else chromium or chromium-browser on PATH.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync, inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { startServer } from './serve.mjs';

const kSeed = 7;
const kMaxDownloadBytes = 4 * 1024 * 1024; // .wasm and data together, compressed
const kFirstFrameBudgetMs = 3000; // a goal to print against, not a check
const kFrameRateGoal = 60;
const kPhone = { width: 360, height: 800, deviceScaleFactor: 3 }; // 1080x2400 pixels

const args = process.argv.slice(2);
const buildDir = args[0];
const shotIndex = args.indexOf('--screenshot');
const screenshotPath = shotIndex >= 0 ? args[shotIndex + 1] : join(buildDir || '.', 'browser-test.png');
if (!buildDir || !existsSync(join(buildDir, 'brickwise.wasm'))) {
  console.error(`browser: no web build in ${buildDir || '(none given)'}; run scripts/web first`);
  process.exit(2);
}

let passed = 0;
let failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`browser: ${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ` (${detail})` : ''}`);
  return ok;
}

function findChromium() {
  if (process.env.BRICKWISE_CHROMIUM) return process.env.BRICKWISE_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set BRICKWISE_CHROMIUM)');
}

// Enough of PNG to read Chromium's screenshots: 8-bit RGB or RGBA, not interlaced.
function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG layout');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`unexpected PNG colour type ${body[9]}`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * channels);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 255;
    }
  }
  return { width, height, at: (x, y) => Array.from(pixels.subarray((y * width + x) * channels, (y * width + x) * channels + 3)) };
}

// The most common colour of the picture (to 4 bits a channel): the sky behind the board.
function backgroundOf(png) {
  const counts = new Map();
  let best = 0, colour = [0, 0, 0];
  for (let y = 0; y < png.height; y += 5)
    for (let x = 0; x < png.width; x += 5) {
      const [r, g, b] = png.at(x, y);
      const key = (r >> 4) * 256 + (g >> 4) * 16 + (b >> 4);
      const n = (counts.get(key) || 0) + 1;
      counts.set(key, n);
      if (n > best) [best, colour] = [n, [r, g, b]];
    }
  return colour;
}

// Distinct colours (to 4 bits a channel) in a band of the picture, as fractions of its height.
function coloursIn(png, top, bottom) {
  const seen = new Set();
  for (let y = Math.floor(png.height * top); y < Math.floor(png.height * bottom); y += 3)
    for (let x = 0; x < png.width; x += 3) {
      const [r, g, b] = png.at(x, y);
      seen.add((r >> 4) * 256 + (g >> 4) * 16 + (b >> 4));
    }
  return seen.size;
}

const started = Date.now();
// However the browser misbehaves, the run ends with a verdict.
setTimeout(() => {
  console.log('browser: FAIL the browser test did not finish within 6 minutes');
  console.log(`browser: ${passed} passed, ${failed + 1} failed`);
  process.exit(1);
}, 360000).unref();
const server = await startServer(buildDir);
const base = `http://127.0.0.1:${server.address().port}/index.html?seed=${kSeed}`;
const executablePath = findChromium();
// Chromium reaches for Google's services at start; on a closed network those only fail, many
// at a time. Playwright passes --no-sandbox itself.
const browser = await chromium.launch({
  executablePath,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--disable-quic', '--disable-gpu-compositing'],
});
const context = await browser.newContext({ viewport: { width: kPhone.width, height: kPhone.height },
  deviceScaleFactor: kPhone.deviceScaleFactor, isMobile: true, hasTouch: true });
const page = await context.newPage();
const problems = [];
page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
page.on('console', (m) => {
  if (m.type() === 'error') problems.push(`console: ${m.text()}`);
  if (process.env.BRICKWISE_BROWSER_LOG) console.log(`page: ${m.text()}`);
});
const state = () => page.evaluate(() => window.brickwise.brickwiseState());
async function framesLater(n) {
  const from = (await state()).frame;
  await page.waitForFunction((f) => window.brickwise.brickwiseState().frame >= f, from + n, { timeout: 60000 });
}
// Game time passes at the page's frame rate; waits are counted in frames, not seconds.
async function untilState(predicate, what, frames = 600) {
  const from = (await state()).frame;
  const deadline = Date.now() + 120000; // a page that stops drawing must not hang the test
  for (;;) {
    const s = await state();
    if (predicate(s)) return s;
    if (s.frame - from > frames) throw new Error(`${what}: not seen within ${frames} frames`);
    if (Date.now() > deadline) throw new Error(`${what}: not seen within 120 s (frame ${s.frame})`);
    await page.waitForTimeout(50);
  }
}
async function openGame() {
  await page.goto(base);
  await page.waitForFunction(() => window.brickwise && window.brickwise.firstFrameMs, null, { timeout: 30000 });
  return page.evaluate(() => window.brickwise.firstFrameMs);
}

let cdp;
const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
// A finger's drag of the card the hook names: down, up past the pick-up distance, then to the
// drop point (asked again once the card is held, as the finger's grip on it counts), and off.
async function dragCard() {
  const s = await state();
  const m = s.move;
  if (!m) throw new Error('the hook offers no move');
  const [x0, y0] = m.from;
  await touch('touchStart', x0, y0);
  await framesLater(1);
  for (let i = 1; i <= 3; i++) await touch('touchMove', x0, y0 - 8 * i);
  await framesLater(2);
  const held = (await state()).move || m;
  const [x1, y1] = held.to;
  const steps = 8;
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    await touch('touchMove', x0 + (x1 - x0) * t, y0 - 24 + (y1 - y0 + 24) * t);
    await framesLater(1);
  }
  await touch('touchEnd');
  return { before: s, to: [x1, y1], turn: m.turn, card: m.card };
}

try {
  // 1. Download size: what a phone fetches, compressed as the server sends it.
  const sizes = {};
  for (const f of ['brickwise.wasm', 'brickwise.data', 'brickwise.js'])
    sizes[f] = gzipSync(readFileSync(join(buildDir, f)), { level: 6 }).length;
  const download = sizes['brickwise.wasm'] + sizes['brickwise.data'];
  check(download < kMaxDownloadBytes, 'wasm and data under 4 MB compressed',
    `${(sizes['brickwise.wasm'] / 1048576).toFixed(2)} MB + ${(sizes['brickwise.data'] / 1048576).toFixed(2)} MB` +
    ` = ${(download / 1048576).toFixed(2)} MB, and ${(sizes['brickwise.js'] / 1024).toFixed(0)} KB of script`);

  // 2. First frame.
  const firstFrame = await openGame();
  // Times are measured and printed against their goals, never failed on: a busy machine is slow.
  console.log(`browser: first game frame ${Math.round(firstFrame)} ms after navigation ` +
    `(goal under ${kFirstFrameBudgetMs} ms: ${firstFrame < kFirstFrameBudgetMs ? 'met' : 'missed'})`);
  cdp = await context.newCDPSession(page);

  // 3. The board and the hand, once the loading screen has gone and cards are dealt.
  const dealt = await untilState((s) => s.hand > 0 && s.move, 'a dealt hand', 1500);
  await framesLater(60); // the cards' deal animation settles
  const shown = await state();
  const shot = await page.screenshot({ path: screenshotPath });
  const png = decodePng(shot);
  const sky = backgroundOf(png);
  const [cx, cy] = (shown.move || dealt.move).from.map((v) => Math.round(v * kPhone.deviceScaleFactor));
  const card = png.at(cx, cy);
  const differs = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]) > 60;
  check(png.width === 1080 && png.height === 2400, 'screenshot at 1080x2400', `${png.width}x${png.height}`);
  check(coloursIn(png, 0.25, 0.6) > 12 && differs(card, sky),
    'screenshot shows the board and the hand', `${coloursIn(png, 0.25, 0.6)} colours on the board, card ${card} on sky ${sky}; ${screenshotPath}`);

  // 4. Touch drags: the first drop places the card, and drops go on until a merge pays.
  const first = await dragCard();
  const placed = await untilState((s) => s.hand < first.before.hand &&
    (s.filled > first.before.filled || s.coins > first.before.coins), 'the dropped card on the board', 300)
    .catch(() => null);
  const now = placed || (await state());
  check(!!placed, first.card === 0 ? 'a touch drag placed the first card' : 'a touch drag placed a card',
    `card ${first.card} of the hand; filled cells ${first.before.filled} -> ${now.filled}, hand ${first.before.hand} -> ${now.hand}`);
  const startCoins = first.before.coins;
  let paid = (await state()).coins > startCoins;
  for (let drop = 2; !paid && drop <= 12; drop++) {
    await untilState((s) => s.move, 'a card to play', 600);
    await framesLater(20);
    const s = await state();
    if (s.move.turn) {
      await touch('touchStart', ...s.move.from);
      await framesLater(1);
      await touch('touchEnd');
      await framesLater(20);
      continue;
    }
    await dragCard();
    await framesLater(90);
    paid = (await state()).coins > startCoins;
  }
  const afterPlay = await untilState((s) => s.coins > startCoins, 'coins from a merge', 300).catch(() => null);
  check(!!afterPlay, 'a merge paid coins', afterPlay ? `coins ${startCoins} -> ${afterPlay.coins}` : 'no coins');

  const sound = await page.evaluate(() => window.brickwise.brickwiseAudioState());
  const backend = (await state()).audio;
  check(backend === 'OpenAL' && sound === 'running', 'sound plays through OpenAL into Web Audio',
    `backend ${backend}, audio context ${sound}`);

  // 5. Leaving: the page hidden (as when the phone shows another app) is the game's save point,
  //    and the record is copied into IndexedDB before the page goes.
  await framesLater(30);
  const left = await state();
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction(() => {
    const s = window.brickwise.brickwiseStorage;
    return s.commits > 0 && !s.busy && s.flushed === s.commits;
  }, null, { timeout: 10000 });
  const storage = await page.evaluate(() => window.brickwise.brickwiseStorage);
  check(storage.errors === 0, 'the save reached the browser storage', `${storage.commits} commits`);

  // 6. Reload: the same record and device.
  await openGame();
  const back = await untilState((s) => s.frame > 5, 'the game after the reload', 300);
  check(back.coins === left.coins && back.level === left.level, 'the record survived the reload',
    `coins ${left.coins} -> ${back.coins}, level ${left.level + 1} -> ${back.level + 1}`);
  check(back.deviceId === left.deviceId, 'the device id survived the reload', back.deviceId);

  // 7. Frame rate at 1080x2400 over three seconds of play, beside the empty canvas's.
  await framesLater(30);
  const a = await state();
  const t0 = Date.now();
  await page.waitForTimeout(3000);
  const b = await state();
  const fps = ((b.frame - a.frame) * 1000) / (Date.now() - t0);
  await page.close();
  // The same browser's frame rate for a WebGL 2 canvas of the phone's size that only clears:
  // the ceiling any page reaches here (measured alone, once the game's page is closed).
  const empty = await context.newPage();
  await empty.setContent(`<body style="margin:0"><canvas id="c" style="width:100vw;height:100vh;display:block"></canvas><script>
    const c = document.getElementById('c');
    c.width = Math.round(innerWidth * devicePixelRatio); c.height = Math.round(innerHeight * devicePixelRatio);
    const gl = c.getContext('webgl2', { antialias: false, alpha: false, depth: false });
    window.count = 0;
    (function frame() { gl.clearColor(Math.random(), 0.5, 0.5, 1); gl.clear(gl.COLOR_BUFFER_BIT); window.count++; requestAnimationFrame(frame); })();
  </script></body>`);
  await empty.waitForTimeout(500);
  const e0 = await empty.evaluate(() => window.count);
  const te = Date.now();
  await empty.waitForTimeout(3000);
  const ceiling = ((await empty.evaluate(() => window.count)) - e0) * 1000 / (Date.now() - te);
  await empty.close();
  console.log(`browser: frame rate at ${b.width}x${b.height}: the game ${fps.toFixed(1)} fps ` +
    `(goal ${kFrameRateGoal}: ${fps >= kFrameRateGoal ? 'met' : 'missed'}); an empty WebGL 2 canvas of ` +
    `that size ${ceiling.toFixed(1)} fps in the same headless Chromium (software WebGL, no GPU on this machine); ` +
    `the game's own work ${b.frameMs.toFixed(1)} ms a frame (room for ${Math.floor(1000 / Math.max(b.frameMs, 0.1))} fps), ` +
    `${b.drawCalls} draw calls`);

  // 8. A desktop browser: the mouse is the finger, on the portrait canvas in the middle.
  const desk = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const deskPage = await desk.newPage();
  deskPage.on('pageerror', (e) => problems.push(`page error (desktop): ${e.message}`));
  await deskPage.goto(base);
  await deskPage.waitForFunction(() => window.brickwise && window.brickwise.firstFrameMs, null, { timeout: 30000 });
  const deskState = () => deskPage.evaluate(() => window.brickwise.brickwiseState());
  const deskFrames = async (n) => {
    const f = (await deskState()).frame + n;
    await deskPage.waitForFunction((g) => window.brickwise.brickwiseState().frame >= g, f, { timeout: 60000 });
  };
  for (let i = 0; i < 600 && !((await deskState()).hand > 0 && (await deskState()).move); i++) await deskPage.waitForTimeout(50);
  await deskFrames(60);
  const rect = await deskPage.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const d0 = await deskState();
  const [mx0, my0] = [d0.move.from[0] + rect.left, d0.move.from[1] + rect.top];
  await deskPage.mouse.move(mx0, my0);
  await deskPage.mouse.down();
  await deskFrames(1);
  await deskPage.mouse.move(mx0, my0 - 24, { steps: 3 });
  await deskFrames(2);
  const d1 = await deskState();
  const [mx1, my1] = [(d1.move || d0.move).to[0] + rect.left, (d1.move || d0.move).to[1] + rect.top];
  for (let i = 1; i <= 8; i++) {
    await deskPage.mouse.move(mx0 + ((mx1 - mx0) * i) / 8, my0 - 24 + ((my1 - my0 + 24) * i) / 8);
    await deskFrames(1);
  }
  await deskPage.mouse.up();
  let d2 = d0;
  const deskPlaced = (s) => s.hand < d0.hand && (s.filled > d0.filled || s.coins > d0.coins);
  for (let i = 0; i < 200 && !deskPlaced(d2); i++) {
    await deskPage.waitForTimeout(50);
    d2 = await deskState();
  }
  check(rect.width < rect.height && deskPlaced(d2),
    'a mouse drag in a desktop window placed a card',
    `canvas ${Math.round(rect.width)}x${Math.round(rect.height)} in 1280x800, hand ${d0.hand} -> ${d2.hand}, coins ${d0.coins} -> ${d2.coins}`);
  await desk.close();

  check(problems.length === 0, 'no page errors', problems.slice(0, 3).join(' | '));
} catch (e) {
  check(false, 'browser test ran to its end', e.message.split('\n')[0]);
  await page.screenshot({ path: screenshotPath.replace(/\.png$/, '-failed.png') }).catch(() => {});
} finally {
  await browser.close();
  server.close();
}
console.log(`browser: done in ${((Date.now() - started) / 1000).toFixed(1)} s`);
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
