// The web build in a real browser: Debian's Chromium driven by playwright-core, with a
// phone's viewport and touch screen, against the page served on localhost. Pictures are
// compared with the native headless build, which runs the same game code.
//
// Started by web/tests/run.sh, which builds everything and sets:
//   ORB_WEB_ROOT    the built page (index.html, orbelune.js, orbelune.wasm, their SIMD build
//                   orbelune-simd.js and orbelune-simd.wasm, ...)
//   ORB_WEB_ROOT_NEXT  the same page built as the next release (another release name)
//   ORB_SHOTS       where to keep pictures of the page (empty: none are kept)
//   ORB_HEADLESS    the native game, for `--headless` reference runs
//   ORB_CHROMIUM    the Chromium on PATH
//   ORB_PLAYWRIGHT  the installed playwright-core package
//   ORB_SCRATCH     a folder for temporary files
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const { decodePng } = require('./png.cjs');
const { serve } = require('../serve.cjs');

const env = (name) => {
  const v = process.env[name];
  if (!v) throw new Error(`${name} is not set: start the browser tests with web/tests/run.sh`);
  return v;
};
const ROOT = env('ORB_WEB_ROOT');
const ROOT_NEXT = env('ORB_WEB_ROOT_NEXT');
const SHOTS = process.env.ORB_SHOTS || '';
const HEADLESS = env('ORB_HEADLESS');
const { chromium, devices } = require(env('ORB_PLAYWRIGHT'));
const SCRATCH = fs.mkdtempSync(path.join(env('ORB_SCRATCH'), 'browser-'));

const W = 480, H = 800;
const PHONE = devices['Pixel 7'];  // 412x915 CSS pixels, touch, mobile
const DESKTOP = { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 };

let server, browser, base;

before(async () => {
  server = await serve({ root: ROOT, host: '127.0.0.1', port: 0 });
  base = `http://127.0.0.1:${server.address().port}/`;
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  browser = await chromium.launch({ executablePath: env('ORB_CHROMIUM'), args: root ? ['--no-sandbox'] : [] });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(SCRATCH, { recursive: true, force: true });
});

// A fresh browser profile (empty local storage) with the page open at `query`. Every
// uncaught error and every console error is kept in page.errors; done() fails the test on any.
async function open(query = '', { device = PHONE, serviceWorkers = 'block', init, at = base, wait = true, route } = {}) {
  const context = await browser.newContext({ ...device, serviceWorkers });
  context.setDefaultTimeout(20000);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
  page.errors = errors;
  if (Array.isArray(init)) await page.addInitScript(init[0], init[1]);
  else if (init) await page.addInitScript(init);
  if (route) await route(page);
  await page.goto(at + query);
  // The page's load event comes before the game has started (its files are fetched and
  // checked by the page's own script), and a test's stand-in display may hold the page's
  // animation frames: so the wait looks on a timer, never on animation frames.
  if (wait) await page.waitForFunction(() => window.orb !== undefined, null, { polling: 20 });
  return { context, page };
}

async function done(context, page) {
  const errors = page.errors.slice();
  await context.close();
  assert.deepEqual(errors, [], 'no errors in the page or its console');
}

// A picture of the page for docs/screenshots, when the run keeps them.
async function shot(page, name) {
  if (SHOTS) await page.screenshot({ path: path.join(SHOTS, name) });
}

const frame = (page) => page.evaluate(() => orb.frame());
const state = (page) => page.evaluate(() => orb.state());
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const twoRefreshes = (page) =>
  page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// Lets the stopped game run up to `n` and waits until it is there.
async function runTo(page, n) {
  await page.evaluate((f) => orb.stopAt(f), n);
  await page.waitForFunction((f) => orb.frame() >= f, n);
  assert.equal(await frame(page), n);
}

// The framebuffer, or what the page's canvas shows (enlarged by a whole factor: one sample
// from each art pixel's square), as a Buffer of RGBA bytes.
async function pagePixels(page, what) {
  const b64 = await page.evaluate((src) => {
    let px;
    if (src === 'canvas') {
      const el = document.getElementById('screen');
      const k = el.width / 480;
      const all = el.getContext('2d').getImageData(0, 0, el.width, el.height).data;
      px = new Uint8Array(480 * 800 * 4);
      for (let y = 0; y < 800; ++y)
        for (let x = 0; x < 480; ++x)
          for (let c = 0; c < 4; ++c) px[(y * 480 + x) * 4 + c] = all[((y * k + k - 1) * el.width + x * k) * 4 + c];
    } else {
      px = orb.pixels();
    }
    let s = '';
    for (let i = 0; i < px.length; i += 0x8000) s += String.fromCharCode.apply(null, px.subarray(i, i + 0x8000));
    return btoa(s);
  }, what);
  return Buffer.from(b64, 'base64');
}

// The native game's picture and state after `frames` frames.
function headless({ seed, frames, scene, input }) {
  const png = path.join(SCRATCH, 'shot.png'), json = path.join(SCRATCH, 'state.json');
  // The page runs the local games service unless told otherwise: so does the reference.
  const args = ['--headless', '--seed', String(seed), '--frames', String(frames), '--screenshot', png, '--state', json,
                '--games-service', 'local'];
  if (scene) args.push('--scene', scene);
  if (input) {
    const file = path.join(SCRATCH, 'input.txt');
    fs.writeFileSync(file, input);
    args.push('--input', file);
  }
  execFileSync(HEADLESS, args, { stdio: ['ignore', 'ignore', 'inherit'] });
  const img = decodePng(fs.readFileSync(png));
  assert.equal(img.width, W);
  assert.equal(img.height, H);
  return { rgba: img.rgba, state: JSON.parse(fs.readFileSync(json, 'utf8')) };
}

function firstDifference(a, b) {
  let count = 0, first = -1;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] || a[i + 3] !== b[i + 3]) {
      if (first < 0) first = i / 4;
      ++count;
    }
  }
  return count === 0 ? null
    : `${count} pixels differ, the first at (${first % W}, ${Math.floor(first / W)})`;
}

// Page coordinates of a point of the 480x800 view.
async function pageAt(page, vx, vy) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + (vx / W) * r.width, y: r.top + (vy / H) * r.height };
}

// Taps the first language flag the language scene shows, as a player would (only the game
// writes the save).
async function tapFirstFlag(page) {
  const flags = (await state(page)).entities.filter((e) => /^bandera/.test(e.kind) && e.bbox && e.visible);
  assert.ok(flags.length > 0, 'the language scene shows its flags');
  const [l, t, r, b] = flags[0].bbox;
  const p = await pageAt(page, (l + r) / 2, (t + b) / 2);
  await page.touchscreen.tap(p.x, p.y);
}

describe('start-up on a fresh profile', () => {
  it('shows the splash, then the language scene', async () => {
    const { context, page } = await open('?seed=5');
    const first = await state(page);
    assert.equal(first.scene, 'start');
    assert.ok(first.entities.some((e) => e.kind === 'logo_splash'), 'the splash logo is up');
    // The splash is really on the canvas: more than the plain background.
    const shown = await pagePixels(page, 'canvas');
    const colours = new Set();
    for (let i = 0; i < shown.length; i += 4) colours.add(shown.readUInt32BE(i));
    assert.ok(colours.size > 4, `the canvas shows ${colours.size} colours`);
    await page.waitForFunction(() => orb.scene() === 'idioma');
    await done(context, page);
  });

  it('draws its first frame soon after the page starts loading', async () => {
    const times = [];
    for (let i = 0; i < 5; ++i) {
      const { context, page } = await open('?seed=5');
      times.push(await page.evaluate(() => orb.firstFrameMs()));
      await done(context, page);
    }
    times.sort((a, b) => a - b);
    assert.ok(times.every((t) => typeof t === 'number' && t > 0));
    console.log(`first frame drawn ${times.map((t) => t.toFixed(0)).join(', ')} ms after navigation ` +
                `(median ${times[2].toFixed(0)} ms)`);
    // On localhost the page, the script and the module arrive at once: what is left is
    // compiling and the first frame, well under a second on any machine that runs these tests.
    assert.ok(times[2] < 1500, `median first frame ${times[2].toFixed(0)} ms`);
    assert.ok(times[4] < 4000, `slowest first frame ${times[4].toFixed(0)} ms`);
  });
});

// The script the page started: the SIMD build's or the plain one's.
const gameScript = (page) => page.evaluate(() => /orbelune(-simd)?\.js/.exec(document.querySelector('script[src*="orbelune"]').src)[0]);

describe('the same game as the headless build', () => {
  const cases = [
    { seed: 5, frames: 90 },                      // the splash
    { seed: 5, frames: 200 },                     // the language scene
    { seed: 11, frames: 150, scene: 'r_inicio' }, // a run under way: turning planet, blocks
    { seed: 3, frames: 60, scene: 'Men_' },
    { seed: 8, frames: 0, scene: 'r_inicio' },    // drawn without a step
  ];
  // Both builds of the page: with WebAssembly SIMD (what this Chromium gets) and the plain
  // one that browsers without it get (?simd=0).
  const builds = [{ query: '', script: 'orbelune-simd.js' }, { query: '&simd=0', script: 'orbelune.js' }];
  for (const b of builds)
  for (const c of cases) {
    it(`frame ${c.frames} with seed ${c.seed}${c.scene ? ' in ' + c.scene : ''} is the same picture (${b.script})`, async () => {
      const query = `?seed=${c.seed}&frames=${c.frames}` + (c.scene ? `&scene=${c.scene}` : '') + b.query;
      const { context, page } = await open(query);
      assert.equal(await gameScript(page), b.script, 'the build the page started');
      await page.waitForFunction((n) => orb.frame() >= n, c.frames);
      await sleep(100);  // stays there
      assert.equal(await frame(page), c.frames);
      const ref = headless(c);
      assert.equal(await page.evaluate(() => orb.scene()), ref.state.scene);
      const fb = await pagePixels(page, 'framebuffer');
      assert.equal(firstDifference(fb, ref.rgba), null, 'framebuffer against the headless screenshot');
      assert.equal(firstDifference(await pagePixels(page, 'canvas'), fb), null, 'canvas against the framebuffer');
      await done(context, page);
    });
  }
});

describe('a browser without WebAssembly SIMD', () => {
  // What such a browser says of a module with a SIMD instruction (the value type v128, 0x7b,
  // in its types): not valid. Every other module validates as before.
  const noSimd = () => {
    const validate = WebAssembly.validate;
    WebAssembly.validate = (bytes) => !new Uint8Array(bytes.buffer || bytes).includes(0x7b) && validate(bytes);
  };
  const cases = [
    { name: 'has no SIMD', init: noSimd },
    // An offline copy kept before the browser had it holds only the plain build.
    { name: 'cannot download the SIMD build', route: (pg) => pg.route(/orbelune-simd\.(js|wasm)/, (r) => r.fulfill({ status: 404, body: 'not found' })) },
  ];
  for (const c of cases) {
    it(`starts the plain build where the browser ${c.name}`, async () => {
      const { context, page } = await open('?seed=5', { init: c.init, route: c.route, wait: false });
      await page.waitForFunction(() => window.orb !== undefined && orb.frame() > 2);
      assert.equal(await gameScript(page), 'orbelune.js');
      assert.equal(await page.evaluate(() => document.documentElement.classList.contains('failed')), false);
      // The missing file's own console line is expected; nothing else.
      if (c.route) page.errors.splice(0, page.errors.length, ...page.errors.filter((e) => !/404/.test(e)));
      await done(context, page);
    });
  }
});

describe('touch and mouse', () => {
  const cases = [
    { name: 'a tap on a phone', device: PHONE, act: (page, p) => page.touchscreen.tap(p.x, p.y) },
    { name: 'a mouse click on a desktop browser', device: DESKTOP, act: (page, p) => page.mouse.click(p.x, p.y) },
  ];
  for (const c of cases) {
    it(`${c.name} in the run is one press, one release and exactly one jump`, async () => {
      const { context, page } = await open('?scene=r_inicio&seed=5&frames=20', { device: c.device });
      await page.waitForFunction(() => orb.frame() >= 20);
      const before = await state(page);
      assert.ok(before.animal, 'the run has its animal');
      assert.equal(before.animal.doblesalto, 0, 'the animal stands on the planet before the tap');
      assert.equal(await page.evaluate(() => orb.audio()), 'none', 'no sound before the first touch');

      await c.act(page, await pageAt(page, 240, 640));
      await sleep(100);
      await runTo(page, 21);  // the tap is delivered at the start of frame 21
      const taps = () => page.evaluate(() => { const d = orb.delivered(); return { press: d.press, release: d.release }; });
      assert.deepEqual(await taps(), { press: 1, release: 1 });
      const jumped = await state(page);
      assert.equal(jumped.animal.doblesalto, 1, 'one jump, not a double jump');
      assert.ok(jumped.animal.vspeed < 0, 'the animal rises');
      assert.equal(await page.evaluate(() => orb.audio()), 'running', 'sound starts with the first touch');

      // Through the whole jump the count never reaches a second jump, and the animal lands.
      let landed = false, f = 21;
      while (!landed && f < 90) {
        await runTo(page, ++f);
        const s = await state(page);
        if (!s.animal) break;
        assert.ok(s.animal.doblesalto <= 1, `frame ${f}: doblesalto ${s.animal.doblesalto}`);
        landed = s.animal.doblesalto === 0;
      }
      assert.ok(landed, 'the animal lands again');
      assert.deepEqual(await taps(), { press: 1, release: 1 });

      // The same tap in the headless build leaves the animal in the same place.
      const here = await state(page);
      const ref = headless({ seed: 5, frames: f, scene: 'r_inicio', input: '21 press 240 640\n21 release 240 640\n' });
      const refAnimal = ref.state.entities.find((e) => e.kind === 'personaje');
      assert.deepEqual(here.animal && [here.animal.x, here.animal.y], refAnimal && [refAnimal.x, refAnimal.y]);
      await done(context, page);
    });
  }

  it('plays the game\'s sounds through Web Audio from the first touch on', async () => {
    // Sound switched on in the save, as the settings screen leaves it.
    const init = () => localStorage.setItem('kova.vrn', '[conf]\nsonido="1"\n');
    const { context, page } = await open('?scene=r_inicio&seed=5&frames=20', { init });
    await page.waitForFunction(() => orb.frame() >= 20);
    assert.equal(await page.evaluate(() => orb.samplesPlayed()), 0);
    const p = await pageAt(page, 240, 640);
    await page.touchscreen.tap(p.x, p.y);  // a jump, which makes its sound
    await sleep(100);
    await runTo(page, 30);
    assert.equal(await page.evaluate(() => orb.audio()), 'running');
    assert.ok((await page.evaluate(() => orb.samplesPlayed())) > 0, 'the jump was heard');
    await done(context, page);
  });

  it('Escape and the browser back are the back key', async () => {
    const { context, page } = await open('?seed=5&frames=10');
    await page.waitForFunction(() => orb.frame() >= 10);
    const url = page.url();
    await page.keyboard.press('Escape');
    await runTo(page, 11);
    assert.equal((await page.evaluate(() => orb.delivered())).key, 1);
    await page.evaluate(() => history.back());
    await sleep(200);
    await runTo(page, 12);
    assert.equal((await page.evaluate(() => orb.delivered())).key, 2);
    assert.equal(page.url(), url, 'the back stays in the game');
    await done(context, page);
  });
});

describe('recording a session', () => {
  it('?record=1 downloads the session, and the headless build replays it exactly', async () => {
    const { context, page } = await open('?record=1&seed=5&scene=r_inicio&frames=20');
    await page.waitForFunction(() => orb.frame() >= 20);
    const control = page.locator('#record');
    assert.ok(await control.isVisible(), 'the page shows its download control');

    const p = await pageAt(page, 240, 640);
    await page.touchscreen.tap(p.x, p.y);  // a jump at frame 21
    await sleep(100);
    await runTo(page, 21);
    await page.touchscreen.tap(p.x + 40, p.y - 300);
    await sleep(100);
    await runTo(page, 75);

    // A tap on the control is the page's: it downloads, and the game never hears of it.
    const box = await control.boundingBox();
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2),
    ]);
    await sleep(100);
    assert.equal((await page.evaluate(() => orb.delivered())).press, 2, 'two taps reached the game');
    const text = fs.readFileSync(await download.path(), 'utf8');
    assert.match(text, /^# Orbelune session: seed 5, scene r_inicio$/m);
    assert.match(text, /^21 press /m);
    const closing = /^# end at frame (\d+): orbelune --headless --seed 5 --scene r_inicio --frames \1 --input FILE --games-service local$/m.exec(text);
    assert.ok(closing, `the closing line gives the replay command:\n${text}`);
    assert.equal(Number(closing[1]), 75);

    const here = await state(page);
    const fb = await pagePixels(page, 'framebuffer');
    const ref = headless({ seed: 5, frames: 75, scene: 'r_inicio', input: text });
    // The game's state uses one maths of its own on every build: the same to the last bit.
    assert.deepEqual(here, ref.state, 'the replay ends in the same state');
    assert.equal(firstDifference(fb, ref.rgba), null, 'and draws the same picture');
    await done(context, page);
  });

  it('shows no control on a page that does not record', async () => {
    const { context, page } = await open('?seed=5&frames=5');
    await page.waitForFunction(() => orb.frame() >= 5);
    assert.equal(await page.locator('#record').isVisible(), false);
    await done(context, page);
  });
});

describe('the page on the screen', () => {
  // The view is enlarged by the largest whole factor that fits the device's pixels (zoom),
  // with nearest neighbour, and smoothed from there to its size (sharp-bilinear); a view
  // that fits by a whole factor is shown as it is, crisp.
  const cases = [
    { name: 'a phone in portrait (2.25 device pixels an art pixel)', device: PHONE, zoom: 2, rendering: 'auto' },
    { name: 'a short wide phone', device: { ...PHONE, viewport: { width: 400, height: 560 } }, zoom: 1, rendering: 'auto' },
    { name: 'a phone at exactly twice the view', device: { ...PHONE, viewport: { width: 480, height: 800 }, deviceScaleFactor: 2 }, zoom: 2, rendering: 'pixelated' },
    { name: 'a large desktop window (1.35)', device: { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1 }, zoom: 1, rendering: 'auto' },
    { name: 'a small desktop window', device: DESKTOP, zoom: 1, rendering: 'auto' },
  ];
  for (const c of cases) {
    it(`fills ${c.name} with the portrait view, letterboxed, enlarged ${c.zoom}x then ${c.rendering}`, async () => {
      const { context, page } = await open('?seed=5&frames=5', { device: c.device });
      const m = await page.evaluate(() => {
        const el = document.getElementById('screen');
        const b = el.getBoundingClientRect();
        const cs = getComputedStyle(el);
        const root = getComputedStyle(document.documentElement);
        const body = getComputedStyle(document.body);
        return {
          vw: innerWidth, vh: innerHeight, left: b.left, top: b.top, width: b.width, height: b.height,
          rendering: cs.imageRendering, touch: body.touchAction, canvasTouch: cs.touchAction,
          overscroll: root.overscrollBehaviorY, select: body.userSelect || body.webkitUserSelect,
          scrollable: document.scrollingElement.scrollHeight > innerHeight,
          canvasWidth: el.width, canvasHeight: el.height, zoom: orb.zoom(),
        };
      });
      assert.equal(m.zoom, c.zoom);
      assert.deepEqual([m.canvasWidth, m.canvasHeight], [W * c.zoom, H * c.zoom]);
      assert.ok(Math.abs(m.width / m.height - W / H) < 0.005, `aspect ${m.width}x${m.height}`);
      assert.ok(m.width <= m.vw + 0.5 && m.height <= m.vh + 0.5, 'fits the screen');
      assert.ok(Math.abs(m.width - m.vw) < 0.5 || Math.abs(m.height - m.vh) < 0.5, 'as large as fits');
      assert.ok(Math.abs(m.left - (m.vw - m.width) / 2) < 0.5 && Math.abs(m.top - (m.vh - m.height) / 2) < 0.5, 'centred');
      assert.equal(m.rendering, c.rendering);
      assert.equal(m.touch, 'none');
      assert.equal(m.canvasTouch, 'none');
      assert.equal(m.overscroll, 'none');
      assert.equal(m.select, 'none');
      assert.equal(m.scrollable, false);
      // The enlarged canvas still shows exactly the game's picture.
      await page.waitForFunction(() => orb.frame() >= 5);
      assert.equal(firstDifference(await pagePixels(page, 'canvas'), await pagePixels(page, 'framebuffer')), null);
      await done(context, page);
    });
  }
});

describe('the save in local storage', () => {
  it('keeps the language chosen across a reload', async () => {
    const { context, page } = await open('?seed=5');
    await page.waitForFunction(() => orb.scene() === 'idioma');
    const readSave = () => page.evaluate(() => localStorage.getItem('kova.vrn') || '');
    const languageIn = (text) => {
      const m = /\[Juego\][^[]*?\bIdioma\s*=\s*"?(\d+)/.exec(text);
      return m ? Number(m[1]) : 0;
    };
    await tapFirstFlag(page);
    await page.waitForFunction(() => /Idioma\s*=\s*"?[1-9]/.test(localStorage.getItem('kova.vrn') || ''));
    const chosen = languageIn(await readSave());
    assert.ok(chosen === 1 || chosen === 2, `language ${chosen} stored`);
    // The page speaks the language chosen.
    await page.waitForFunction((n) => document.documentElement.lang === (n === 2 ? 'en' : 'es'), chosen);

    await page.reload();
    await page.waitForFunction(() => window.orb !== undefined);
    // With a language stored the start-up goes past the language scene to the main menu.
    await page.waitForFunction(() => orb.scene() !== 'start');
    assert.equal(await page.evaluate(() => orb.scene()), 'Men_');
    assert.equal((await state(page)).state.idiomas, chosen);
    assert.equal(languageIn(await readSave()), chosen);
    await done(context, page);
  });
});

describe('frame timing', () => {
  // A stand-in display: refreshes happen only when the test calls __refresh(n, period,
  // jitter), with timestamps it chooses (__pause(ms) lets time pass with no refresh), so the
  // game's pace can be checked exactly at any rate. Returns the frames each refresh stepped.
  const fakeDisplay = () => {
    let queue = [], t = 1000, k = 0;
    window.requestAnimationFrame = (cb) => { queue.push(cb); return queue.length; };
    window.cancelAnimationFrame = () => {};
    window.__pause = (ms) => { t += ms; };
    window.__refresh = (n, period, jitter) => {
      const steps = [];
      for (let i = 0; i < n; ++i) {
        t += period + (k++ % 2 ? jitter : -jitter);
        const before = orb.frame();
        const q = queue;
        queue = [];
        for (const cb of q) cb(t);
        steps.push(orb.frame() - before);
      }
      return steps;
    };
  };
  const refresh = (page, n, hz = 60, jitter = 0) =>
    page.evaluate(({ n, p, j }) => __refresh(n, p, j), { n, p: 1000 / hz, j: jitter });
  const sum = (steps) => steps.reduce((a, b) => a + b, 0);

  const rates = [
    { hz: 30, jitter: 0, each: 2 },
    { hz: 60, jitter: 1.5, each: 1 },
    { hz: 90, jitter: 0 },
    { hz: 120, jitter: 0.5 },
    { hz: 144, jitter: 0 },
    { hz: 240, jitter: 0.3 },
  ];
  for (const r of rates) {
    it(`steps 60 game frames a second on a ${r.hz} Hz display`, async () => {
      const { context, page } = await open('?seed=5', { init: fakeDisplay });
      await refresh(page, 1);  // the first after the page's own first frame, on the test's timestamps
      const steps = await refresh(page, 3 * r.hz, r.hz, r.jitter);
      assert.ok(Math.abs(sum(steps) - 180) <= 1, `${sum(steps)} frames in 3 s`);
      assert.ok(Math.max(...steps) <= Math.ceil(60 / r.hz), `at most ${Math.ceil(60 / r.hz)} frames a refresh`);
      if (r.each) assert.ok(steps.every((s) => s === r.each), `${r.each} frame(s) every refresh: ${steps}`);
      await done(context, page);
    });
  }

  // Each way a phone or desktop browser says the player has gone, and is back.
  const away = [
    { name: 'hidden (switching apps)', leave: 'hide', come: 'show' },
    { name: 'blurred (another window in front)', leave: 'blur', come: 'focus' },
    { name: 'left (page hidden for the back-forward cache)', leave: 'pagehide', come: 'pageshow' },
  ];
  const signal = (page, what) => page.evaluate((w) => {
    if (w === 'hide' || w === 'show') {
      const vis = w === 'hide' ? 'hidden' : 'visible';
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => vis });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => vis === 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    } else {
      window.dispatchEvent(new Event(w));
    }
  }, what);
  for (const a of away) {
    it(`stops while ${a.name}, and takes no burst of frames when the player is back`, async () => {
      const { context, page } = await open('?seed=5', { init: fakeDisplay });
      await refresh(page, 31);
      await signal(page, a.leave);
      // Some browsers keep refreshing a page that is away; the game must not move either way.
      assert.equal(sum(await refresh(page, 60)), 0, 'no frames while away');
      await page.evaluate(() => __pause(2000));
      await signal(page, a.come);
      // The first refresh back steps a frame at once (a fresh picture, not the time away).
      assert.deepEqual(await refresh(page, 3), [1, 1, 1], 'back at the normal pace at once');
      await done(context, page);
    });
  }

  it('in real time: hidden for two seconds, the game advances a few frames at most', async () => {
    const { context, page } = await open('?seed=5');
    await page.waitForFunction(() => orb.frame() >= 20);
    await signal(page, 'hide');
    const f0 = await frame(page);
    await sleep(2000);
    const f1 = await frame(page);
    assert.ok(f1 - f0 <= 1, `hidden for 2 s the game went from frame ${f0} to ${f1}`);
    await signal(page, 'show');
    await twoRefreshes(page);
    const f2 = await frame(page);
    assert.ok(f2 - f1 <= 5, `coming back it went from frame ${f1} to ${f2}`);
    await sleep(500);
    assert.ok((await frame(page)) - f2 >= 10, 'and then plays on');
    await done(context, page);
  });

  it('takes no burst of frames after the display stalled (window minimised)', async () => {
    const { context, page } = await open('?seed=5');
    await page.waitForFunction(() => orb.frame() >= 20);
    const cdp = await context.newCDPSession(page);
    const { windowId } = await cdp.send('Browser.getWindowForTarget');
    await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
    // The browser takes a moment to slow a minimised window's refresh (to once a second);
    // from then on each refresh would owe a second of frames.
    await sleep(500);
    const f0 = await frame(page);
    await sleep(2500);
    const f1 = await frame(page);
    assert.ok(f1 - f0 <= 1, `minimised, the game went from frame ${f0} to ${f1}`);
    await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
    await twoRefreshes(page);
    const f2 = await frame(page);
    // Two refreshes take at most two capped catch-ups, not the 120 frames of the stall.
    assert.ok(f2 - f1 <= 8, `after the stall it went from frame ${f1} to ${f2}`);
    await done(context, page);
  });
});

describe('the web app', () => {
  it('is installable: a portrait full-screen manifest with icons drawn from the game', async () => {
    const manifest = JSON.parse(fs.readFileSync(path.join(ROOT, 'manifest.webmanifest'), 'utf8'));
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'portrait');
    const sizes = manifest.icons.map((i) => i.sizes);
    assert.ok(sizes.includes('192x192') && sizes.includes('512x512'));
    const maskable = manifest.icons.find((i) => i.purpose === 'maskable');
    assert.ok(maskable, 'a maskable icon for launchers that cut icons to their shape');
    for (const icon of manifest.icons) {
      const img = decodePng(fs.readFileSync(path.join(ROOT, icon.src.replace(/\?.*$/, ''))));
      assert.equal(`${img.width}x${img.height}`, icon.sizes);
      const colours = new Set();
      for (let i = 0; i < img.rgba.length; i += 4) colours.add(img.rgba.readUInt32BE(i));
      assert.ok(colours.size >= 8, `${icon.src} has art in it (${colours.size} colours)`);
      if (icon === maskable) {
        // Full bleed: the sky reaches every edge, and the art keeps inside the central
        // circle of 80% that every mask shape leaves.
        const px = (x, y) => img.rgba.readUInt32BE((y * img.width + x) * 4);
        const sky = px(0, 0);
        const n = img.width, r = 0.4 * n;
        for (let y = 0; y < n; ++y)
          for (let x = 0; x < n; ++x)
            if (Math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) > r) assert.equal(px(x, y), sky, `art outside the safe zone at ${x},${y}`);
      }
    }
  });

  it('starts with no network after the first visit', async () => {
    const { context, page } = await open('?seed=5', { serviceWorkers: 'allow' });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    await page.goto(base + '?seed=6');
    await page.waitForFunction(() => window.orb !== undefined && orb.frame() > 5);
    assert.equal(await page.evaluate(() => orb.scene()), 'start');
    await done(context, page);
  });

  it('downloads under 1 MB, under 400 KB compressed, with either build', () => {
    for (const game of ['orbelune', 'orbelune-simd']) {
      let raw = 0, packed = 0;
      for (const f of ['index.html', `${game}.js`, `${game}.wasm`]) {
        const data = fs.readFileSync(path.join(ROOT, f));
        raw += data.length;
        packed += zlib.gzipSync(data, { level: 9 }).length;
      }
      console.log(`download with ${game}: ${(raw / 1024).toFixed(1)} KiB raw, ${(packed / 1024).toFixed(1)} KiB gzipped`);
      assert.ok(raw < 1000 * 1000, `${game}: ${raw} bytes`);
      assert.ok(packed < 400 * 1000, `${game}: ${packed} bytes gzipped`);
    }
  });
});

// --- Real touch events: the browser's own input pipeline, as a finger makes them ---
async function touch(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 4, radiusY: 4, force: 1 })),
  });
  return {
    start: (points) => send('touchStart', points),
    move: (points) => send('touchMove', points),
    end: (points) => send('touchEnd', points),
  };
}

const delivered = (page) => page.evaluate(() => orb.delivered());

describe('gestures on a phone', () => {
  it('a quick double tap is a double jump, never a zoom', async () => {
    const { context, page } = await open('?scene=r_inicio&seed=5');
    await page.waitForFunction(() => orb.frame() >= 20);
    const p = await pageAt(page, 240, 640);
    const t = await touch(page);
    await t.start([p]); await t.end([]);
    await sleep(120);
    await t.start([p]); await t.end([]);
    await page.waitForFunction(() => orb.delivered().release >= 2);
    await page.waitForFunction(() => { const a = orb.state().animal; return a && a.doblesalto === 2; });
    assert.deepEqual(await delivered(page), { press: 2, move: 0, release: 2, key: 0 });
    assert.equal(await page.evaluate(() => visualViewport.scale), 1, 'the page did not zoom');
    await done(context, page);
  });

  it('a swipe down from the top edge reaches the game and never pulls to refresh or scrolls', async () => {
    const { context, page } = await open('?seed=5');
    await page.evaluate(() => { window.__stillHere = true; });
    const t = await touch(page);
    await t.start([{ x: 200, y: 1 }]);
    for (let y = 20; y <= 600; y += 40) { await t.move([{ x: 200, y }]); await sleep(8); }
    await t.end([]);
    await sleep(600);  // a pull-to-refresh would reload the page in this time
    assert.equal(await page.evaluate(() => window.__stillHere === true), true, 'the page was not reloaded');
    assert.equal(await page.evaluate(() => scrollY + visualViewport.offsetTop), 0, 'nothing scrolled');
    const d = await delivered(page);
    assert.equal(d.press, 1);
    assert.equal(d.release, 1);
    assert.ok(d.move >= 5, `${d.move} moves reached the game`);
    await done(context, page);
  });

  it('a long press is one press and one release: no menu, no selection', async () => {
    const { context, page } = await open('?seed=5', {
      init: () => {
        window.__menus = 0;
        // After every listener has had its say, a menu that was not cancelled would open.
        window.addEventListener('contextmenu', (e) => setTimeout(() => { if (!e.defaultPrevented) ++window.__menus; }));
      },
    });
    const p = await pageAt(page, 240, 400);
    const t = await touch(page);
    await t.start([p]);
    await sleep(1200);
    await t.end([]);
    await page.waitForFunction(() => orb.delivered().release >= 1);
    assert.equal(await page.evaluate(() => window.__menus), 0, 'no context menu');
    assert.equal(await page.evaluate(() => String(getSelection())), '', 'nothing selected');
    const d = await delivered(page);
    assert.deepEqual([d.press, d.release], [1, 1]);
    await done(context, page);
  });

  it('a second finger takes the pointer over: its press, move and lift are heard, the first finger\'s no more', async () => {
    const { context, page } = await open('?scene=r_inicio&seed=5');
    await page.waitForFunction(() => orb.frame() >= 20);
    const a = { ...(await pageAt(page, 120, 640)), id: 1 };
    const b = { ...(await pageAt(page, 360, 300)), id: 2 };
    const t = await touch(page);
    await t.start([a]);
    await sleep(50);
    await t.start([a, b]);
    const lower = { ...b, y: b.y + 200 };
    await t.move([a, lower]);
    await sleep(50);
    await t.end([lower]);  // the second finger lifts (a touch end names the points that lift)
    await sleep(50);
    const moved = { ...a, y: a.y + 50 };
    await t.move([moved]);
    await t.end([moved]);  // then the first
    await page.waitForFunction(() => orb.delivered().release >= 1);
    await sleep(100);
    const d = await delivered(page);
    assert.deepEqual([d.press, d.release], [2, 1], 'a press of each finger, and the second finger\'s release');
    assert.equal(d.move, 1, 'the second finger\'s move alone');
    await done(context, page);
  });
});

describe('pause', () => {
  const hide = (page, hidden) => page.evaluate((h) => {
    const vis = h ? 'hidden' : 'visible';
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => vis });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const cases = [
    { name: 'hidden (another app in front)', leave: (page) => hide(page, true), back: (page) => hide(page, false) },
    { name: 'blurred (another window in front)', leave: (page) => page.evaluate(() => window.dispatchEvent(new Event('blur'))),
      back: (page) => page.evaluate(() => window.dispatchEvent(new Event('focus'))) },
  ];
  for (const c of cases) {
    it(`a run left ${c.name} waits paused; the tap that continues is not a jump`, async () => {
      const { context, page } = await open('?scene=r_inicio&seed=5');
      await page.waitForFunction(() => orb.frame() >= 30);
      const save = () => page.evaluate(() => localStorage.getItem('kova.vrn'));
      await c.leave(page);
      const f0 = await frame(page);
      const saved = await save();
      await c.back(page);
      assert.equal(await page.evaluate(() => orb.paused()), true, 'paused on coming back');
      assert.ok(await page.locator('#paused').isVisible(), 'the paused veil is over the last picture');
      await sleep(700);
      assert.equal(await frame(page), f0, 'no game frame runs while paused');
      assert.equal(await save(), saved, 'the save is untouched while paused');
      await shot(page, 'web_paused.png');

      const p = await pageAt(page, 240, 640);
      await page.touchscreen.tap(p.x, p.y);
      await page.waitForFunction(() => !orb.paused());
      assert.equal(await page.locator('#paused').isVisible(), false);
      await page.waitForFunction((f) => orb.frame() >= f + 10, f0);
      assert.deepEqual(await delivered(page), { press: 0, move: 0, release: 0, key: 0 }, 'the game never heard that tap');
      assert.equal((await state(page)).animal.doblesalto, 0, 'no jump');
      // From then on a tap is a jump again.
      await page.touchscreen.tap(p.x, p.y);
      await page.waitForFunction(() => orb.state().animal.doblesalto === 1);
      await done(context, page);
    });
  }

  it('a menu left and come back to plays on without a pause', async () => {
    const { context, page } = await open('?scene=Men_&seed=5');
    await page.waitForFunction(() => orb.frame() >= 10);
    await hide(page, true);
    await hide(page, false);
    assert.equal(await page.evaluate(() => orb.paused()), false);
    const f = await frame(page);
    await page.waitForFunction((n) => orb.frame() >= n + 10, f);
    await done(context, page);
  });
});

describe('frame timing on jittery displays', () => {
  // A stand-in display whose refresh timestamps sit on a 60 Hz grid, each off it by a seeded
  // jitter: returns how many refreshes stepped other than exactly one frame.
  const jitterDisplay = () => {
    let queue = [];
    window.requestAnimationFrame = (cb) => { queue.push(cb); return queue.length; };
    window.cancelAnimationFrame = () => {};
    window.__jitter = (kind, seed, n, phase) => {
      let x = seed >>> 0;
      const rand = () => { x = (x * 1664525 + 1013904223) >>> 0; return (x + 0.5) / 4294967296; };
      const noise = () => kind === 'uniform3' ? (rand() * 2 - 1) * 3
        : (kind === 'sigma1' ? 1 : 2) * Math.sqrt(-2 * Math.log(rand())) * Math.cos(2 * Math.PI * rand());
      const start = 5000 + phase;
      let off = 0;
      for (let i = 0; i <= n; ++i) {
        const before = orb.frame();
        const q = queue;
        queue = [];
        for (const cb of q) cb(start + i * (1000 / 60) + noise());
        if (i > 0 && orb.frame() - before !== 1) ++off;
      }
      return off;
    };
  };
  for (const kind of ['sigma1', 'sigma2', 'uniform3']) {
    it(`steps one frame per refresh at 60 Hz with ${kind} jitter (at most 1% off, 5 phases)`, async () => {
      const { context, page } = await open('?seed=5&scene=Men_', { init: jitterDisplay });
      const n = 400;
      for (let phase = 0; phase < 5; ++phase) {
        const off = await page.evaluate(({ kind, phase, n }) => __jitter(kind, 77 + phase * 31, n, phase * 3.3), { kind, phase, n });
        assert.ok(off <= n / 100, `phase ${phase}: ${off} of ${n} refreshes off by a step`);
        // The next phase starts the clock again, as a page coming back does.
        await page.evaluate(() => { _orb_set_active(0); _orb_set_active(1); });
      }
      await done(context, page);
    });
  }
});

describe('a phone held sideways', () => {
  it('shows a hint to turn it, and the game waits until it is upright again', async () => {
    const sideways = { ...PHONE, viewport: { width: PHONE.viewport.height, height: PHONE.viewport.width } };
    const { context, page } = await open('?seed=5&scene=Men_', { device: sideways });
    assert.ok(await page.locator('#turn').isVisible(), 'the hint is up');
    assert.match(await page.locator('#turn').innerText(), /turn|gira/i);
    await shot(page, 'web_landscape.png');
    const f = await frame(page);
    await sleep(400);
    assert.ok((await frame(page)) - f <= 1, 'the game waits sideways');
    await page.setViewportSize(PHONE.viewport);
    await page.waitForFunction(() => document.getElementById('turn').hidden);
    await page.waitForFunction((n) => orb.frame() >= n + 10, f);
    await done(context, page);
  });

  it('a tall phone gets bars in the scene\'s own colour, not black', async () => {
    const tall = { ...PHONE, viewport: { width: 360, height: 800 } };
    const { context, page } = await open('?seed=5&scene=Men_&frames=30', { device: tall });
    await page.waitForFunction(() => orb.frame() >= 30);
    const bars = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    const fb = await pagePixels(page, 'framebuffer');
    // The scene's background is what the game clears to: its top-left pixel in the menu.
    const bg = `rgb(${fb[0]}, ${fb[1]}, ${fb[2]})`;
    assert.notEqual(bars, 'rgb(0, 0, 0)');
    assert.equal(bars, bg);
    await shot(page, 'web_tall_phone.png');
    await done(context, page);
  });
});

describe('a phone without a back key', () => {
  it('an installed app shows its own back control, which is the back key and not a tap', async () => {
    const standalone = () => {
      const real = window.matchMedia.bind(window);
      window.matchMedia = (q) => (/display-mode:\s*(standalone|fullscreen)/.test(q)
        ? { matches: true, media: q, addEventListener() {}, removeEventListener() {} } : real(q));
    };
    const { context, page } = await open('?seed=5&frames=10', { init: standalone });
    const back = page.locator('#back');
    assert.ok(await back.isVisible(), 'the back control is up');
    assert.ok(await back.getAttribute('aria-label'));
    const box = await back.boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await runTo(page, 11);
    assert.deepEqual(await delivered(page), { press: 0, move: 0, release: 0, key: 1 });
    await done(context, page);
  });

  it('a browser tab (with its own back) shows none', async () => {
    const { context, page } = await open('?seed=5&frames=5');
    assert.equal(await page.locator('#back').isVisible(), false);
    await done(context, page);
  });
});

describe('storage that fails', () => {
  const progress = '[Juego]\nIdioma="2"\n';
  it('an unreadable save is never written over; the page says so once', async () => {
    const init = (text) => {
      localStorage.setItem('kova.vrn', text);
      const realGet = Storage.prototype.getItem;
      window.__stored = () => realGet.call(localStorage, 'kova.vrn');
      Storage.prototype.getItem = function () { throw new DOMException('denied', 'SecurityError'); };
    };
    const { context, page } = await open('?seed=5', { init: [init, progress] });
    // The game starts fresh (it cannot know the language) and plays on in memory.
    await page.waitForFunction(() => orb.scene() === 'idioma');
    await tapFirstFlag(page);
    await page.waitForFunction(() => orb.scene() !== 'idioma');
    assert.ok((await state(page)).state.idiomas > 0, 'the choice holds for the session');
    assert.equal(await page.evaluate(() => __stored()), progress, 'the stored progress is untouched');
    const note = page.locator('#storage');
    assert.ok(await note.isVisible(), 'the page says progress is not kept');
    assert.equal(await page.evaluate(() => orb.storageTrouble()), 1);
    assert.equal(await page.locator('#storage').count(), 1, 'said once');
    await done(context, page);
  });

  it('a save that cannot be written keeps every value for the session', async () => {
    const init = () => {
      Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };
    };
    const { context, page } = await open('?seed=5', { init });
    await page.waitForFunction(() => orb.scene() === 'idioma');
    await tapFirstFlag(page);
    await page.waitForFunction(() => orb.scene() !== 'idioma');
    const chosen = (await state(page)).state.idiomas;
    // What the game reads back of its save for the rest of the session is what it wrote.
    assert.match(await page.evaluate(() => orb.save()), new RegExp(`Idioma\\s*=\\s*"?${chosen}`));
    assert.equal(await page.evaluate(() => localStorage.getItem('kova.vrn')), null, 'nothing could be stored');
    assert.equal(await page.evaluate(() => orb.storageTrouble()), 2);
    assert.ok(await page.locator('#storage').isVisible());
    await shot(page, 'web_storage_note.png');
    await done(context, page);
  });
});

describe('start-up failures', () => {
  // A module the script cannot link: it asks for an import the script does not have.
  const unlinkable = Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0,
    1, 4, 1, 0x60, 0, 0,                                   // type 0: () -> ()
    2, 8, 1, 1, 0x61, 2, 0x7a, 0x7a, 0, 0]);               // import a.zz: func of type 0
  // A browser that will not link the game's own module, until the test lets it (the flag
  // lives in the tab's session, so the retry's new page sees it).
  const noLink = () => {
    if (sessionStorage.getItem('test-links') === '1') return;
    const refuse = () => Promise.reject(new WebAssembly.LinkError('WebAssembly.instantiate(): Import #0 "a" "zz": function import requires a callable'));
    WebAssembly.instantiate = refuse;
    WebAssembly.instantiateStreaming = refuse;
  };
  const cases = [
    { name: 'the module is missing (404)', file: /orbelune(-simd)?\.wasm/, reply: { status: 404, body: 'not found' }, says: /could not be downloaded/ },
    { name: 'the script is missing (404)', file: /orbelune(-simd)?\.js/, reply: { status: 404, body: 'not found' }, says: /could not be downloaded/ },
    // Another build's module under this build's name is fetched again past every cache, and
    // said only when that brings no better.
    { name: 'the module is another build\'s', file: /orbelune(-simd)?\.wasm/, reply: { status: 200, contentType: 'application/wasm', body: unlinkable },
      says: /only partly arrived/ },
    { name: 'the module does not link', init: noLink, says: /could not start/ },
  ];
  for (const c of cases) {
    it(`${c.name}: a clear message and a retry that starts the game`, async () => {
      let failing = true;
      const { context, page } = await open('?seed=5', {
        wait: false,
        init: c.init,
        route: c.file && ((pg) => pg.route(c.file, (r) => (failing ? r.fulfill(c.reply) : r.continue()))),
      });
      await page.locator('#failure').waitFor({ state: 'visible' });
      assert.match(await page.locator('#failure-text').innerText(), c.says);
      assert.equal(await page.locator('#loading').isVisible(), false, 'the loading ring gives way to the message');
      if (c.name.includes('link')) await shot(page, 'web_start_failure.png');
      failing = false;
      if (c.init) await page.evaluate(() => sessionStorage.setItem('test-links', '1'));
      await page.locator('#retry').tap();
      await page.waitForFunction(() => window.orb !== undefined && orb.frame() > 2);
      assert.equal(await page.locator('#failure').isVisible(), false);
      // The failure's own console lines are expected; the retried start has none.
      page.errors.length = 0;
      await done(context, page);
    });
  }

  it('shows a loading ring until the first picture', async () => {
    let release;
    const gate = new Promise((r) => { release = r; });
    const { context, page } = await open('?seed=5', {
      wait: false,
      route: (pg) => pg.route(/orbelune(-simd)?\.wasm/, async (r) => { await gate; await r.continue(); }),
    });
    await page.locator('#loading').waitFor({ state: 'visible' });
    assert.match(await page.locator('#loading').innerText(), /Orbelune/);
    await shot(page, 'web_loading.png');
    release();
    await page.waitForFunction(() => window.orb !== undefined);
    await page.locator('#loading').waitFor({ state: 'hidden' });
    await done(context, page);
  });
});

describe('sharing a score', () => {
  // The page's share sheet and new tabs, replaced by stand-ins that remember what they got.
  const standIns = (withSheet) => {
    window.__opened = [];
    window.__shared = [];
    window.open = (...args) => { window.__opened.push(args); return null; };
    if (withSheet) {
      navigator.share = (data) => { window.__shared.push(data); return Promise.resolve(); };
      navigator.canShare = () => true;
    } else {
      delete Navigator.prototype.share;
      delete Navigator.prototype.canShare;
    }
  };
  // The run of seed 5 ends by itself before frame 300; then the share button is tapped.
  async function shareAfterTheRun(withSheet) {
    const { context, page } = await open('?scene=r_inicio&seed=5&frames=300', { init: [standIns, withSheet] });
    await page.waitForFunction(() => orb.frame() >= 300);
    const button = (await state(page)).entities.find((e) => e.kind === 'sharet');
    assert.ok(button, 'the game-over screen has its share button');
    const [l, t, r, b] = button.bbox;
    const mid = [(l + r) / 2, (t + b) / 2];
    const at = await pageAt(page, mid[0], mid[1]);
    await page.touchscreen.tap(at.x, at.y);
    await sleep(100);
    await runTo(page, 302);
    const got = await page.evaluate(() => ({ opened: window.__opened, shared: window.__shared }));
    const ref = headless({ seed: 5, frames: 302, scene: 'r_inicio',
                           input: `301 press ${mid[0]} ${mid[1]}\n301 release ${mid[0]} ${mid[1]}\n` });
    return { context, page, got, address: ref.state.last_url, score: ref.state.state.puntos };
  }

  it('opens the phone\'s share sheet with the message, the hashtag and the picture', async () => {
    const { context, page, got, address, score } = await shareAfterTheRun(true);
    assert.ok(address.includes('/intent/tweet?text='), address);
    assert.deepEqual(got.opened, [], 'no tab besides the sheet');
    assert.equal(got.shared.length, 1);
    assert.equal(got.shared[0].text, `@OrbeluneGame I've just got ${score} points on #Orbelune`);
    assert.equal(got.shared[0].url, new URL(address).searchParams.get('url'));
    await done(context, page);
  });

  it('without a share sheet opens the address in a new tab of its own', async () => {
    const { context, page, got, address } = await shareAfterTheRun(false);
    assert.deepEqual(got.opened, [[address, '_blank', 'noopener']]);
    await done(context, page);
  });
});

describe('the page for everyone', () => {
  it('names its canvas and follows the player\'s wish for less motion', async () => {
    const { context, page } = await open('?seed=5&frames=5');
    const name = await page.evaluate(() => document.getElementById('screen').getAttribute('aria-label'));
    assert.ok(name && /Orbelune/.test(name), `the canvas is named: ${name}`);
    assert.equal(await page.evaluate(() => document.getElementById('screen').getAttribute('role')), 'img');
    assert.equal(await page.evaluate(() => orb.stillView()), false, 'the view shakes by default');
    // The player turns on reduced motion while the page is open: the shake stops at once.
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.waitForFunction(() => orb.stillView());
    await done(context, page);
  });

  it('a player who prefers reduced motion gets a still view from the start', async () => {
    const { context, page } = await open('?seed=5&frames=5', { device: { ...PHONE, reducedMotion: 'reduce' } });
    assert.equal(await page.evaluate(() => orb.stillView()), true);
    await done(context, page);
  });
});

describe('updates', () => {
  // A host that lets browsers keep every file for ten minutes, as most static hosts do.
  const releaseOf = (dir) => /\?v=([0-9a-f]+)/.exec(fs.readFileSync(path.join(dir, 'index.html'), 'utf8'))[1];

  it('a returning player gets the new release within two visits, and never a mix', async () => {
    const log = [];
    const host = await serve({ root: ROOT, host: '127.0.0.1', port: 0, cacheControl: 'max-age=600', log });
    const at = `http://127.0.0.1:${host.address().port}/`;
    try {
      const first = releaseOf(ROOT), next = releaseOf(ROOT_NEXT);
      assert.notEqual(first, next);
      const visit = async (page) => {
        await page.goto(at + '?seed=5');
        await page.waitForFunction(() => window.orb !== undefined && orb.frame() > 2);
        const v = await page.evaluate(() => ({
          page: /\?v=([0-9a-f]+)/.exec(document.querySelector('script[src*="orbelune"]').src)[1],
          module: orb.release(),
          failed: document.documentElement.classList.contains('failed'),
        }));
        assert.equal(v.failed, false, 'the game started');
        return v;
      };
      const { context, page } = await open('', { serviceWorkers: 'allow', at, wait: false });
      const v1 = await visit(page);
      assert.deepEqual([v1.page, v1.module], [first, '1']);
      await page.evaluate(() => navigator.serviceWorker.ready);

      host.setRoot(ROOT_NEXT);  // the new release goes up
      const seen = [];
      for (let i = 0; i < 2; ++i) {
        const v = await visit(page);
        seen.push(v);
        // The page and its module are always one release: the old one or the new one.
        assert.ok((v.page === first && v.module === '1') || (v.page === next && v.module === '2'), JSON.stringify(v));
        // The new worker installs in the background, and removes the old copy once it is in
        // charge; a player would come back some time later.
        if (i === 0) {
          await page.evaluate((name) => new Promise((r) => {
            const check = () => caches.keys().then((k) => (k.length === 1 && k[0] === name ? r() : setTimeout(check, 50)));
            check();
          }), `orbelune-${next}`);
        }
      }
      assert.deepEqual([seen[1].page, seen[1].module], [next, '2'], `the visits saw ${JSON.stringify(seen)}`);
      await done(context, page);
    } finally {
      host.close();
    }
  });

  it('the first visit downloads each file once', async () => {
    const log = [];
    const host = await serve({ root: ROOT, host: '127.0.0.1', port: 0, log });
    const at = `http://127.0.0.1:${host.address().port}/`;
    try {
      const { context, page } = await open('', { serviceWorkers: 'allow', at });
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.evaluate(() => caches.keys().then((k) => caches.open(k[0])).then((c) => c.keys()).then((r) => r.length))
        .then((n) => assert.equal(n, 7, 'the worker keeps all seven files'));
      await sleep(300);
      const count = {};
      for (const r of log) {
        const key = r.path === '/index.html' ? '/' : r.path;
        count[key] = (count[key] || 0) + 1;
      }
      const twice = Object.entries(count).filter(([, n]) => n > 1);
      assert.deepEqual(twice, [], `downloaded more than once: ${JSON.stringify(count)}`);
      let raw = 0;
      for (const r of log) raw += r.bytes;
      console.log(`first visit: ${log.length} files, ${(raw / 1024).toFixed(1)} KiB as sent`);
      await done(context, page);
    } finally {
      host.close();
    }
  });
});

// --- The game's own frame on a slow phone: a measurement, logged, never a pass or fail ---
// The cheapest phones run our WebAssembly several times slower than a desktop does. Chromium
// slows its own processor down for the page (the DevTools CPU throttle), and the page times
// each game frame (step and draw) itself; the figures are printed and written to
// ORB_SCRATCH/frame-times.json. The run is the busy-frame benchmark's crowd at level 50.
describe('the frame on a slow phone', () => {
  // Experience of level 50, a thousand omniblocks, some pixels: the benchmark's save.
  const level50 = () => localStorage.setItem('kova.vrn',
    '[exp]\ntot="NDU0NDIwMTU="\ntom=1\n[pixeles]\nomni="MTAwMA=="\nazul="NTA="\n');
  // Served cross-origin isolated, the page's clock reads to a few microseconds instead of
  // Chromium's coarse tenth of a millisecond.
  const isolated = (page) => page.route('**/*', async (route) => {
    const r = await route.fetch();
    const headers = { ...r.headers(), 'cross-origin-opener-policy': 'same-origin', 'cross-origin-embedder-policy': 'require-corp' };
    delete headers['content-encoding'];
    delete headers['content-length'];
    await route.fulfill({ response: r, headers });
  });
  const flyers = (counts) => Object.entries(counts)
    .filter(([k]) => /^(a_esquivar|a_glitch|margarita|cohete)/.test(k))
    .reduce((n, [, c]) => n + c, 0);
  const figures = (ms) => {
    const s = [...ms].sort((a, b) => a - b);
    const at = (q) => s[Math.min(s.length - 1, Math.ceil(q * s.length) - 1)];
    const mean = s.reduce((a, b) => a + b, 0) / s.length;
    return { frames: s.length, median_ms: at(0.5), p99_ms: at(0.99), worst_ms: s[s.length - 1], mean_ms: mean };
  };

  it('times step + draw of a crowded run at level 50, unthrottled and with the processor 6x slower', async () => {
    const { context, page } = await open('?seed=7&scene=r_inicio&crowd=1', { init: level50, route: isolated });
    await page.waitForFunction(() => orb.frame() >= 30);
    const cdp = await context.newCDPSession(page);
    const t = await touch(page);
    const finger = await pageAt(page, 240, 640);
    const result = {
      page: 'seed 7, r_inicio at level 50, kept crowded (?crowd=1)',
      isolated: await page.evaluate(() => crossOriginIsolated),
      browser: browser.version(),
      runs: [],
    };
    for (const { rate, frames } of [{ rate: 1, frames: 600 }, { rate: 6, frames: 900 }]) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      await sleep(1000);  // the throttle settles in, and the crowd with it
      const since = await page.evaluate(() => orb.framesTimed());
      const until = Date.now() + 60000;
      // Played as a player would: a tap (a jump) now and then.
      while ((await page.evaluate(() => orb.framesTimed())) - since < frames && Date.now() < until) {
        await t.start([finger]); await t.end([]);
        await sleep(400);
      }
      const ms = (await page.evaluate((s) => orb.frameTimes(s), since)).slice(0, frames);
      const st = await state(page);
      assert.ok(ms.length >= frames / 2, `${ms.length} frames timed at ${rate}x`);
      assert.ok(ms.every((v) => Number.isFinite(v) && v >= 0), `every frame time is a time: ${ms.filter((v) => !Number.isFinite(v) || v < 0)}`);
      assert.ok(st.scene === 'r_inicio' && flyers(st.counts) >= 50, `the run stayed crowded: ${st.scene}, ${flyers(st.counts)} in flight`);
      const f = { cpu_slowdown: rate, ...figures(ms), times_ms: ms };
      result.runs.push(f);
      console.log(`crowded run, processor ${rate === 1 ? 'at full speed' : `${rate}x slower`}: ${f.frames} frames, step + draw median ${f.median_ms.toFixed(2)} ms, ` +
                  `p99 ${f.p99_ms.toFixed(2)} ms, worst ${f.worst_ms.toFixed(2)} ms`);
    }
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const out = path.join(env('ORB_SCRATCH'), 'frame-times.json');
    fs.writeFileSync(out, JSON.stringify(result, null, 1) + '\n');
    console.log(`frame times written to ${out}${result.isolated ? '' : ' (page clock coarse: not cross-origin isolated)'}`);
    await done(context, page);
  });
});

// --- Two thumbs, and a finger that drifts as it lifts ---
describe('natural touches', () => {
  // The run's animal once the game has stepped to frame f.
  const animalAt = async (page, f) => { await runTo(page, f); return (await state(page)).animal; };

  it('a second thumb landing before the first lifts is the second jump, and the first thumb\'s lift is nothing', async () => {
    const { context, page } = await open('?scene=r_inicio&seed=5&frames=20');
    await page.waitForFunction(() => orb.frame() >= 20);
    assert.equal((await state(page)).animal.doblesalto, 0, 'the animal stands on the planet');
    // The first thumb low on the screen, the second higher up: were the first thumb's lift
    // taken for the second's, it would be a swipe down.
    const a = { ...(await pageAt(page, 120, 700)), id: 1 };
    const b = { ...(await pageAt(page, 360, 300)), id: 2 };
    const t = await touch(page);
    await t.start([a]);
    await sleep(50);
    assert.equal((await animalAt(page, 21)).doblesalto, 1, 'the first thumb jumps');
    await t.start([a, b]);
    await sleep(50);
    assert.equal((await animalAt(page, 22)).doblesalto, 2, 'the second thumb, while the first is down, jumps again');
    await t.end([b]);  // the second thumb lifts (a touch end names the points that lift)
    await sleep(50);
    await runTo(page, 23);
    assert.deepEqual(await delivered(page), { press: 2, move: 0, release: 1, key: 0 }, 'the second thumb\'s release');
    await t.end([a]);  // then the first
    await sleep(50);
    const here = await animalAt(page, 40);
    assert.deepEqual(await delivered(page), { press: 2, move: 0, release: 1, key: 0 }, 'the first thumb\'s lift is not heard');
    const ref = headless({ seed: 5, frames: 40, scene: 'r_inicio',
                           input: '21 press 120 700\n22 press 360 300\n23 release 360 300\n' });
    const refAnimal = ref.state.entities.find((e) => e.kind === 'personaje');
    assert.deepEqual([here.x, here.y], [refAnimal.x, refAnimal.y], 'the flight of a plain double jump');
    await done(context, page);
  });

  // A finger that moves `drift` CSS pixels down, within its first frame or as it lifts. An art
  // pixel is 3 view units, 2.6 CSS pixels on this phone: a drift of 2 is less than one.
  it('a finger that drifts less than an art pixel is a tap, in its first frame or as it lifts; a swipe still drops', async () => {
    const cases = [
      { name: 'drifts as it lifts', drift: 2, early: false, drops: false },
      { name: 'drifts within its first frame', drift: 2, early: true, drops: false },
      { name: 'a real swipe down', drift: 40, early: false, drops: true },
    ];
    // The flight of the headless build's plain tap in the same frames.
    const ref = headless({ seed: 5, frames: 32, scene: 'r_inicio', input: '21 press 240 640\n22 release 240 640\n' });
    const jump = ref.state.entities.find((e) => e.kind === 'personaje');
    for (const c of cases) {
      const { context, page } = await open('?scene=r_inicio&seed=5&frames=20');
      await page.waitForFunction(() => orb.frame() >= 20);
      const p = { ...(await pageAt(page, 240, 640)), id: 1 };
      const lower = { ...p, y: p.y + c.drift };
      const t = await touch(page);
      await t.start([p]);
      if (c.early) await t.move([lower]);
      await sleep(50);
      await runTo(page, 21);
      if (!c.early) await t.move([lower]);
      await t.end([]);
      await sleep(50);
      await runTo(page, 22);
      const d = await delivered(page);
      assert.deepEqual([d.press, d.release], [1, 1], c.name);
      assert.ok(d.move >= 1, `${c.name}: the drift reached the game`);
      const here = await animalAt(page, 32);
      if (c.drops) assert.ok(here.y > jump.y + 20, `${c.name}: dropped, at ${here.y} against a jump's ${jump.y}`);
      else assert.deepEqual([here.x, here.y], [jump.x, jump.y], `${c.name}: the flight of a plain jump`);
      await done(context, page);
    }
  });
});

// --- The page's own words in the game's language ---
describe('the page\'s messages in the game\'s language', () => {
  const saves = [
    { name: 'a first visit (no language yet)', save: null, lang: 'en' },
    { name: 'an English save', save: '[Juego]\nIdioma="2"\nTutorial="1"\n', lang: 'en' },
    { name: 'a Spanish save', save: '[Juego]\nIdioma="1"\nTutorial="1"\n', lang: 'es' },
  ];
  const words = {
    es: { paused: 'Pausa', resume: 'Toca para seguir', turn: 'Gira el teléfono', retry: 'Reintentar',
          fetch: /^No se pudo descargar el juego/, unwritable: /^No se puede guardar/ },
    en: { paused: 'Paused', resume: 'Tap to continue', turn: 'Turn your phone', retry: 'Try again',
          fetch: /^The game could not be downloaded/, unwritable: /^Progress cannot be saved/ },
  };
  const withSave = (text) => { if (text !== null) localStorage.setItem('kova.vrn', text); };
  const hide = (page, hidden) => page.evaluate((h) => {
    const vis = h ? 'hidden' : 'visible';
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => vis });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  // The browser's own language is the other one: the page must follow the save, not it.
  for (const s of saves) {
    const w = words[s.lang];
    const device = { ...PHONE, locale: s.lang === 'es' ? 'en-US' : 'es-ES' };
    it(`${s.name}: the pause veil, the turn-the-phone hint, a failed start and the storage note`, async () => {
      {
        const { context, page } = await open('?scene=r_inicio&seed=5', { init: [withSave, s.save], device });
        await page.waitForFunction(() => orb.frame() >= 30);
        assert.equal(await page.evaluate(() => document.documentElement.lang), s.lang);
        await hide(page, true);
        await hide(page, false);
        assert.ok(await page.locator('#paused').isVisible());
        assert.equal(await page.locator('#paused .title').innerText(), w.paused);
        assert.equal(await page.locator('#paused .hint').innerText(), w.resume);
        await page.setViewportSize({ width: PHONE.viewport.height, height: PHONE.viewport.width });
        await page.locator('#turn').waitFor({ state: 'visible' });
        assert.equal(await page.locator('#turn-text').innerText(), w.turn);
        await done(context, page);
      }
      {
        const { context, page } = await open('?seed=5', {
          wait: false, init: [withSave, s.save], device,
          route: (pg) => pg.route(/orbelune(-simd)?\.wasm/, (r) => r.fulfill({ status: 404, body: 'not found' })),
        });
        await page.locator('#failure').waitFor({ state: 'visible' });
        assert.match(await page.locator('#failure-text').innerText(), w.fetch);
        assert.equal(await page.locator('#retry').innerText(), w.retry);
        page.errors.length = 0;  // the failure's own console lines
        await done(context, page);
      }
      {
        const full = (text) => {
          if (text !== null) localStorage.setItem('kova.vrn', text);
          Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };
        };
        // The options screen writes as it opens (its switch unlocks the fox).
        const { context, page } = await open('?seed=5&scene=config', { init: [full, s.save], device });
        await page.waitForFunction(() => orb.storageTrouble() === 2);
        assert.match(await page.locator('#storage').innerText(), w.unwritable);
        await done(context, page);
      }
    });
  }

  it('a language switched in the options relabels the page at once', async () => {
    const { context, page } = await open('?seed=5&scene=config', { init: [withSave, saves[2].save] });
    await page.waitForFunction(() => orb.frame() >= 10);
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'es');
    assert.equal(await page.locator('#turn-text').textContent(), words.es.turn);
    const enes = (await state(page)).entities.find((e) => e.kind === 'enes');
    assert.ok(enes, 'the options show the language switch');
    const [l, t, r, b] = enes.bbox;
    const p = await pageAt(page, (l + r) / 2, (t + b) / 2);
    await page.touchscreen.tap(p.x, p.y);
    await page.waitForFunction(() => orb.state().state.idiomas === 2);
    await page.waitForFunction(() => document.documentElement.lang === 'en');
    assert.equal(await page.locator('#turn-text').textContent(), words.en.turn);
    await done(context, page);
  });
});

// --- Tablets and notched phones: the view clear of the safe areas ---
describe('the view inside the safe area', () => {
  const tablet = { viewport: { width: 820, height: 1180 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
  const cases = [
    { name: 'a tablet held upright (status bar and home indicator)', device: tablet, insets: { top: 24, bottom: 20 } },
    { name: 'a tablet held sideways', device: { ...tablet, viewport: { width: 1180, height: 820 } },
      insets: { top: 24, bottom: 20, left: 0, right: 0 } },
    { name: 'a tablet with rounded corners all round', device: tablet, insets: { top: 32, bottom: 32, left: 20, right: 20 } },
    { name: 'a notched phone', device: PHONE, insets: { top: 48, bottom: 24 } },
  ];
  it('on tablets and notched phones the whole view stays inside, as large as fits there', async () => {
    for (const c of cases) {
      const insets = { top: 0, bottom: 0, left: 0, right: 0, ...c.insets };
      const { context, page } = await open('?seed=5&scene=Men_&frames=10', {
        device: c.device,
        route: async (pg) => {
          const cdp = await pg.context().newCDPSession(pg);
          await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
        },
      });
      await page.waitForFunction(() => orb.frame() >= 10);
      const got = await page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        const probe = document.createElement('div');
        probe.style.cssText = 'position:fixed;padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
                              'env(safe-area-inset-bottom) env(safe-area-inset-left)';
        document.body.appendChild(probe);
        const cs = getComputedStyle(probe);
        const inset = { top: parseFloat(cs.paddingTop), right: parseFloat(cs.paddingRight),
                        bottom: parseFloat(cs.paddingBottom), left: parseFloat(cs.paddingLeft) };
        probe.remove();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, vw: innerWidth, vh: innerHeight, inset };
      });
      assert.deepEqual(got.inset, insets, `${c.name}: the browser gives the page these insets`);
      const e = 0.01;
      assert.ok(got.top >= insets.top - e && got.left >= insets.left - e, `${c.name}: top left ${got.left}, ${got.top}`);
      assert.ok(got.bottom <= got.vh - insets.bottom + e && got.right <= got.vw - insets.right + e,
                `${c.name}: bottom right ${got.right}, ${got.bottom} of ${got.vw}x${got.vh}`);
      // As large as the safe area lets it be.
      const fits = Math.min((got.vw - insets.left - insets.right) / W, (got.vh - insets.top - insets.bottom) / H);
      assert.ok(Math.abs(got.right - got.left - W * fits) < 0.5, `${c.name}: width ${got.right - got.left} for ${W * fits}`);
      assert.ok(Math.abs(got.bottom - got.top - H * fits) < 0.5, `${c.name}: height ${got.bottom - got.top} for ${H * fits}`);
      await done(context, page);
    }
  });
});

// --- Pages of the game sharing one browser's storage: two tabs, or the installed app and a tab ---
describe('two tabs on one save', () => {
  // A page of the game in `context`, whose other pages share its storage and locks. Errors
  // are kept in page.errors, as open() keeps them.
  async function tab(context, query) {
    const page = await context.newPage();
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') page.errors.push(`console: ${m.text()}`); });
    await page.goto(base + query);
    await page.waitForFunction(() => window.orb !== undefined);
    return page;
  }
  const twoTabs = () => browser.newContext({ ...PHONE, serviceWorkers: 'block' });
  async function closeAll(context, pages) {
    const errors = pages.flatMap((p) => p.errors);
    await context.close();
    assert.deepEqual(errors, [], 'no errors in the pages or their consoles');
  }
  const stored = (page) => page.evaluate(() => localStorage.getItem('kova.vrn'));
  const sessionSave = (page) => page.evaluate(() => orb.save());
  // Every key of an INI text, as "section/key" -> value.
  const keysOf = (text) => {
    const out = {};
    let section = '';
    for (const line of (text || '').split('\n')) {
      const h = /^\[(.*)\]$/.exec(line);
      if (h) section = h[1];
      const kv = /^([^=]+)="(.*)"$/.exec(line);
      if (kv) out[`${section}/${kv[1]}`] = kv[2];
    }
    return out;
  };
  const b64 = (n) => Buffer.from(String(n)).toString('base64');
  const note = (page) => page.evaluate(() => {
    const el = document.getElementById('storage');
    return el.hidden ? null : el.textContent;
  });
  const ANOTHER = /another tab or window: this one plays without saving|otra pestaña o ventana: aquí se juega sin guardar/;
  // A tap on the middle of the first visible entity of `kind`.
  async function tapOn(page, kind) {
    const e = (await state(page)).entities.find((x) => x.kind === kind && x.bbox && x.visible);
    assert.ok(e, `${kind} is on the screen`);
    const [l, t, r, b] = e.bbox;
    const p = await pageAt(page, (l + r) / 2, (t + b) / 2);
    await page.touchscreen.tap(p.x, p.y);
  }
  // The run of seed 5 is booked (its game-over controls up) by frame 300.
  const booked = (page) => page.waitForFunction(() => orb.state().entities.some((e) => e.kind === 'goto_menu'), null, { timeout: 30000 });

  it('the first tab saves; one opened after plays without saving, says so, and never erases the first one\'s progress', async () => {
    const context = await twoTabs();
    const a = await tab(context, '?scene=r_inicio&seed=5');
    await booked(a);
    assert.equal(await a.evaluate(() => orb.saving()), true, 'the first tab writes');
    const first = await stored(a);
    assert.equal(keysOf(first)['kova/muertes'], b64(1), 'its run is booked in the save');
    assert.equal(await note(a), null, 'and it says nothing');

    const b = await tab(context, '?scene=r_inicio&seed=6');
    assert.equal(await b.evaluate(() => orb.saving()), false, 'the second does not write');
    assert.match(await note(b) || '', ANOTHER);
    await shot(b, 'web_another_tab.png');
    await booked(b);
    // It played on from the first tab's save, in its own memory only.
    assert.equal(keysOf(await sessionSave(b))['kova/muertes'], b64(2));
    assert.equal(await stored(b), first, 'the second tab stored nothing');

    // The first tab plays its next run: a tap away from the buttons of the game-over screen.
    const p = await pageAt(a, 240, 400);
    await a.touchscreen.tap(p.x, p.y);
    await a.waitForFunction(() => /muertes="Mg=="/.test(localStorage.getItem('kova.vrn')), null, { timeout: 30000 });
    await sleep(300);
    const last = await stored(a);
    assert.equal(last, await sessionSave(a), 'what is stored is the first tab\'s progress, whole');
    assert.equal(keysOf(last)['kova/tp'], b64(1), 'its second game counted once');
    assert.notEqual(await sessionSave(b), last);
    await closeAll(context, [a, b]);
  });

  it('the line of the tab that does not save speaks the game\'s language', async () => {
    for (const c of [{ save: '[Juego]\nIdioma="1"\n', says: 'El juego está abierto en otra pestaña o ventana: aquí se juega sin guardar.' },
                     { save: '[Juego]\nIdioma="2"\n', says: 'The game is open in another tab or window: this one plays without saving.' }]) {
      const context = await twoTabs();
      await context.addInitScript((save) => { if (!localStorage.getItem('kova.vrn')) localStorage.setItem('kova.vrn', save); }, c.save);
      const a = await tab(context, '?scene=Men_&seed=5');
      const b = await tab(context, '?scene=Men_&seed=5');
      assert.equal(await note(a), null);
      assert.equal(await note(b), c.says);
      await closeAll(context, [a, b]);
    }
  });

  // The writer closes: the other tab writes from then on, on top of everything it stored.
  const handovers = [
    { name: 'it starts again when the first stored progress after it opened, then saves on top of it',
      a: '?scene=r_inicio&seed=5', b: '?seed=6', writesAfter: true },
    { name: 'it goes on where it is, storing what it played meanwhile, when nothing was stored since it opened',
      a: '?scene=r_inicio&seed=5&frames=330', b: '?scene=config&seed=6', writesAfter: false },
  ];
  for (const h of handovers) {
    it(`closing the tab that saves hands the save to the other: ${h.name}`, async () => {
      const context = await twoTabs();
      const a = await tab(context, h.a);
      await booked(a);
      if (!h.writesAfter) await a.waitForFunction(() => orb.frame() >= 330);
      const b = await tab(context, h.b);
      await b.evaluate(() => { window.__samePage = true; });
      assert.equal(await b.evaluate(() => orb.saving()), false);
      if (h.writesAfter) {
        // The first tab counts its next game: the second tab's copy is now older than the save.
        const p = await pageAt(a, 240, 400);
        await a.touchscreen.tap(p.x, p.y);
        await a.waitForFunction(() => /\btp="MQ=="/.test(localStorage.getItem('kova.vrn')));
      } else {
        // The second tab switches the sound on, in its memory only.
        await b.waitForFunction(() => orb.scene() === 'config');
        await tapOn(b, 'music');
        await b.waitForFunction(() => orb.state().state.sonido === true);
        assert.equal(keysOf(await stored(b))['conf/sonido'], undefined, 'not stored while the first tab writes');
      }
      await a.evaluate(() => orb.stopAt(orb.frame()));  // nothing more from the first tab
      await sleep(200);
      const first = await sessionSave(a);
      assert.equal(await stored(a), first);

      const reloaded = h.writesAfter ? b.waitForEvent('load') : null;
      await a.close();
      if (reloaded) {
        await reloaded;
        await b.waitForFunction(() => window.orb !== undefined);
      }
      await b.waitForFunction(() => orb.saving());
      assert.equal(await b.evaluate(() => window.__samePage === true), !h.writesAfter,
                   h.writesAfter ? 'the tab started again' : 'the tab went on without starting again');
      assert.equal(await note(b), null, 'and no longer says it does not save');

      if (h.writesAfter) {
        // Its first progress after the handover: the language, on the screen that asks for it.
        await b.waitForFunction(() => orb.scene() === 'idioma', null, { timeout: 10000 });
        await tapFirstFlag(b);
        await b.waitForFunction(() => /Idioma="[12]"/.test(localStorage.getItem('kova.vrn')));
      } else {
        await b.waitForFunction(() => /sonido="1"/.test(localStorage.getItem('kova.vrn')));
      }
      const now = keysOf(await stored(b));
      for (const [k, v] of Object.entries(keysOf(first)))
        assert.equal(now[k], v, `${k} as the first tab left it`);
      assert.equal(await stored(b), await sessionSave(b));
      await closeAll(context, [a, b]);
    });
  }

  it('the tab that saves, reloaded, saves again, while an older tab in the middle of a run lets the save go', async () => {
    const context = await twoTabs();
    const a = await tab(context, '?scene=r_inicio&seed=5');
    await booked(a);
    const b = await tab(context, '?scene=r_inicio&seed=6');
    assert.equal(await b.evaluate(() => orb.saving()), false);
    // The first tab counts its next game, so the second one's copy is older than the save.
    const p = await pageAt(a, 240, 400);
    await a.touchscreen.tap(p.x, p.y);
    await a.waitForFunction(() => /\btp="MQ=="/.test(localStorage.getItem('kova.vrn')));
    await a.evaluate(() => orb.stopAt(orb.frame()));
    await sleep(200);
    const first = await stored(a);

    await a.goto(base + '?scene=r_inicio&seed=5&frames=1');  // as a reload, stopped at once
    await a.waitForFunction(() => window.orb !== undefined);
    await sleep(500);
    assert.equal(await a.evaluate(() => orb.saving()), true, 'the reloaded tab writes');
    assert.equal(await note(a), null);
    assert.equal(await b.evaluate(() => orb.saving()), false, 'the older tab, still in its run, does not');
    assert.equal(await b.evaluate(() => orb.scene()), 'r_inicio');
    // The reloaded tab plays on from everything it stored.
    const now = keysOf(await sessionSave(a));
    for (const [k, v] of Object.entries(keysOf(first))) assert.equal(now[k], v, k);
    await closeAll(context, [a, b]);
  });

  it('a browser without Web Locks lets both tabs save, each only what it changed', async () => {
    const context = await twoTabs();
    await context.addInitScript(() => { delete Navigator.prototype.locks; });
    // The second tab opens first, so its copy misses everything the first stores after.
    const b = await tab(context, '?scene=config&seed=6');
    const a = await tab(context, '?scene=r_inicio&seed=5&frames=330');
    await a.waitForFunction(() => orb.frame() >= 330);
    const first = keysOf(await stored(a));
    assert.equal(first['kova/muertes'], b64(1));
    assert.equal(await a.evaluate(() => orb.saving()), true);
    assert.equal(await b.evaluate(() => orb.saving()), true);
    assert.equal(await note(b), null, 'neither says it does not save');

    // Headless Chromium draws a tab behind another only while the one in front does.
    await b.bringToFront();
    await tapOn(b, 'music');
    await b.waitForFunction(() => /sonido="1"/.test(localStorage.getItem('kova.vrn')));
    const now = keysOf(await stored(b));
    for (const [k, v] of Object.entries(first)) assert.equal(now[k], v, `${k} as the first tab left it`);
    await closeAll(context, [a, b]);
  });
});

// --- The stored texts as they are, NULs included ---
describe('a save with a NUL in it', () => {
  const SAVE = '[kova]\ntotalpuntos="MTA\0w"\n[Juego]\nIdioma="2"\nTutorial="1"\n[pixeles]\nomni="MTI="\n[exp]\ntot="NTA="\n';
  const SERVICES = '[profile]\nsigned_in="1"\n[achievements]\n1="1700000000 orbelune.logro_\0x"\n' +
                   '2="1700000001 orbelune.logro_animal_1"\n[scores]\n1="42 1700000002 orbelune.record_puntos"\n';

  it('keeps every key after the NUL across writes, and reads the damaged value as the desktop does', async () => {
    const init = ([save, services]) => {
      if (sessionStorage.getItem('put')) return;
      sessionStorage.setItem('put', '1');
      localStorage.setItem('kova.vrn', save);
      localStorage.setItem('orbelune.services', services);
    };
    const { context, page } = await open('?seed=5&frames=200', { init: [init, [SAVE, SERVICES]] });
    await page.waitForFunction(() => orb.frame() >= 200);
    await sleep(100);
    const got = await page.evaluate(() => ({
      save: localStorage.getItem('kova.vrn'), services: localStorage.getItem('orbelune.services'),
      session: orb.save(), state: orb.state().state,
    }));
    // The native game on the same two files, through the desktop's store.
    const dir = fs.mkdtempSync(path.join(SCRATCH, 'nul-'));
    fs.writeFileSync(path.join(dir, 'kova.vrn'), SAVE);
    fs.writeFileSync(path.join(dir, 'services.ini'), SERVICES);
    const json = path.join(dir, 'state.json');
    execFileSync(HEADLESS, ['--headless', '--seed', '5', '--frames', '200', '--save-dir', dir, '--games-service', 'local',
                            '--state', json], { stdio: ['ignore', 'ignore', 'inherit'] });
    const desktop = {
      save: fs.readFileSync(path.join(dir, 'kova.vrn'), 'latin1'),
      services: fs.readFileSync(path.join(dir, 'services.ini'), 'latin1'),
      state: JSON.parse(fs.readFileSync(json, 'utf8')).state,
    };
    assert.ok(/tom="1"/.test(got.save), 'the game has written the save since it started');
    assert.ok(got.save.includes('totalpuntos="MTA\0w"\n[Juego]\nIdioma="2"'), 'the NUL and the keys after it are kept');
    assert.equal(got.save, desktop.save, 'the save is what the desktop leaves');
    assert.equal(got.session, got.save);
    assert.equal(got.services, desktop.services, 'the service\'s records are what the desktop leaves');
    assert.ok(got.services.includes('orbelune.record_puntos'), 'the records after the damaged one are kept');
    assert.deepEqual(got.state, desktop.state, 'the game reads the damaged value as the desktop does');
    assert.equal(got.state.idiomas, 2);
    await done(context, page);
  });
});

// --- The games service's records failing to read are not the save failing ---
describe('the games service\'s key that cannot be read', () => {
  const RECORDS = '[profile]\nsigned_in="1"\n[achievements]\n1="1700000001 orbelune.logro_animal_1"\n';
  const cases = [
    { name: 'once', fails: 1, says: null },
    { name: 'every time', fails: 1e9, says: /Achievements cannot be saved|No se pueden guardar los logros/ },
  ];
  for (const c of cases) {
    it(`${c.name}: the session still saves, never says it does not, and the records stay as they were`, async () => {
      const init = ([records, fails]) => {
        localStorage.setItem('orbelune.services', records);
        const realGet = Storage.prototype.getItem;
        window.__records = () => realGet.call(localStorage, 'orbelune.services');
        let left = fails;
        Storage.prototype.getItem = function (key) {
          if (key === 'orbelune.services' && left > 0) {
            --left;
            throw new DOMException('denied', 'SecurityError');
          }
          return realGet.call(this, key);
        };
      };
      const { context, page } = await open('?seed=5', { init: [init, [RECORDS, c.fails]] });
      await page.waitForFunction(() => orb.scene() === 'idioma');
      await tapFirstFlag(page);
      await page.waitForFunction(() => /Idioma="[12]"/.test(localStorage.getItem('kova.vrn') || ''));
      assert.equal(await page.evaluate(() => orb.storageTrouble()), 0, 'the save is not said to fail');
      assert.equal(await page.evaluate(() => orb.saving()), true);
      const shown = await page.evaluate(() => {
        const el = document.getElementById('storage');
        return el.hidden ? null : el.textContent;
      });
      if (c.says) assert.match(shown || '', c.says);
      else assert.equal(shown, null, 'nothing to say');
      assert.doesNotMatch(shown || '', /not saved|no se guarda/);
      assert.equal(await page.evaluate(() => __records()), RECORDS, 'the records are untouched');
      await done(context, page);
    });
  }
});

describe('even frames on fast and jittery displays', () => {
  // A scripted display, put in before the page's own script: refreshes come only when the
  // test asks, on a grid of the rate it chooses, each timestamp off the grid by a seeded
  // jitter and rounded to 0.1 ms as Chromium reports them. It notes when the game drew its
  // first frame (the page's hooks appear at that moment), so the first refresh can come a
  // chosen time after it. __display.refresh(n) returns the game's frame after each refresh.
  const scriptedDisplay = () => {
    let queue = [];
    window.requestAnimationFrame = (cb) => { queue.push(cb); return queue.length; };
    window.cancelAnimationFrame = () => {};
    let hooks;
    Object.defineProperty(window, 'orb', {
      configurable: true,
      get: () => hooks,
      set: (v) => { hooks = v; window.__startedAt = performance.now(); },
    });
    let period = 1000 / 60, origin = 0, index = 0, jitter = 0, seed = 1;
    const rand = () => { seed = (seed * 1664525 + 1013904223) >>> 0; return (seed + 0.5) / 4294967296; };
    window.__display = {
      start(hz, firstAfterMs, jitterMs, s) {
        period = 1000 / hz;
        origin = window.__startedAt + firstAfterMs - period;
        index = 0;
        jitter = jitterMs;
        seed = s;
      },
      refresh(n) {
        const frames = [];
        for (let i = 0; i < n; ++i) {
          ++index;
          const t = Math.round((origin + index * period + (rand() * 2 - 1) * jitter) * 10) / 10;
          const q = queue;
          queue = [];
          for (const cb of q) cb(t);
          frames.push(orb.frame());
        }
        return frames;
      },
      // Refreshes that go by unseen (the page hidden), the grid shifted by `shiftMs`.
      skip(n, shiftMs) { index += n; origin += shiftMs; },
    };
  };
  const refreshes = (page, n) => page.evaluate((k) => __display.refresh(k), n);
  const setHidden = (page, hidden) => page.evaluate((h) => {
    const vis = h ? 'hidden' : 'visible';
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => vis });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);

  // How often the frames stepped by each refresh after an anchor (whose frame goes up at the
  // anchor) break the most even cadence of a display of `hz`: 60 Hz steps one frame every
  // refresh, 120 Hz holds every frame 2 refreshes, 90 Hz 2,1,2,1..., 144 Hz 2 or 3 and never
  // 3 twice in a row (2,3,2,2,3...). Counted: a refresh stepping other than 60/hz rounded
  // either way, or two in a row other than twice that; above 60 Hz a frame never shown, a
  // frame held other than hz/60 refreshes rounded either way, or two in a row other than
  // twice that.
  const within = (v, n) => n >= Math.floor(v + 1e-9) && n <= Math.ceil(v - 1e-9);
  const uneven = (steps, hz) => {
    const x = 60 / hz;
    let bad = 0;
    if (x >= 1) {
      steps.forEach((s, i) => { bad += !within(x, s) + (i > 0 && !within(2 * x, steps[i - 1] + s)); });
      return bad;
    }
    const holds = [];
    let shownAt = -1;
    steps.forEach((s, i) => {
      if (s === 0) return;
      bad += s > 1;
      holds.push(i - shownAt);
      shownAt = i;
    });
    holds.forEach((h, i) => { bad += !within(1 / x, h) + (i > 0 && !within(2 / x, holds[i - 1] + h)); });
    return bad;
  };
  const stepsOf = (before, frames) => frames.map((f, i) => f - (i === 0 ? before : frames[i - 1]));
  const sum = (steps) => steps.reduce((a, b) => a + b, 0);

  // 120 Hz with perfectly even timestamps, and 60 Hz with +-1.5 ms of jitter and the first
  // refresh 7.5 ms after the first frame (half a frame off the game's), the two displays the
  // judder was seen on; 90 and 144 Hz, which are no whole multiple of 60, as evenly as they
  // allow. A run is played from the start, then left (the page hidden) and continued with a
  // tap three times, each time back at another part of the display's refresh.
  const displays = [
    { hz: 120, jitter: 0, firstAfter: 4.2 },
    { hz: 60, jitter: 1.5, firstAfter: 7.5 },
    { hz: 90, jitter: 0, firstAfter: 3.1 },
    { hz: 144, jitter: 0, firstAfter: 5.0 },
  ];
  for (const d of displays) {
    it(`keeps every game frame on screen for as many refreshes as the next at ${d.hz} Hz${d.jitter ? ` with +-${d.jitter} ms of jitter` : ''}, from the start and after each pause`, async () => {
      const { context, page } = await open('?scene=r_inicio&seed=5', { init: scriptedDisplay });
      await page.evaluate((c) => __display.start(c.hz, c.firstAfter, c.jitter, 1234), d);
      // Uneven refreshes allowed: none on an even display, 1% on a jittery one.
      const allowed = (n) => (d.jitter ? Math.floor(n / 100) : 0);
      const n = Math.round(4 * d.hz);

      // Every stretch is looked at before anything is asserted, so a failure shows them all.
      const faults = [];
      const look = (what, steps, slack) => {
        const off = uneven(steps, d.hz);
        if (off > allowed(steps.length)) faults.push(`${what}: ${off} uneven refreshes: ${steps.join('')}`);
        const want = steps.length * 60 / d.hz;
        if (Math.abs(sum(steps) - want) > slack) faults.push(`${what}: ${sum(steps)} frames in ${steps.length} refreshes, not ${want}`);
      };

      const drawn = await frame(page);
      const first = await refreshes(page, 1);
      if (first[0] !== drawn) faults.push(`the first refresh stepped ${first[0] - drawn} frames: it shows the frame drawn at the start`);
      look('from the start', stepsOf(first[0], await refreshes(page, n)), 1);

      const p = await pageAt(page, 240, 700);
      for (let pause = 1; pause <= 3; ++pause) {
        await setHidden(page, true);
        await page.evaluate((k) => __display.skip(50 + 23 * k, (0.31 + 0.27 * k) * 1000 / 60), pause);
        await setHidden(page, false);
        assert.equal(await page.evaluate(() => orb.paused()), true, 'the run waits, paused');
        const still = await frame(page);
        assert.deepEqual(await refreshes(page, 30), new Array(30).fill(still), 'nothing steps under the veil');

        await page.touchscreen.tap(p.x, p.y);
        await page.waitForFunction(() => !orb.paused(), null, { polling: 20 });
        const back = await refreshes(page, 1);
        if (back[0] !== still + 1) faults.push(`after pause ${pause}: the first refresh back stepped ${back[0] - still} frames, not one at once`);
        look(`after pause ${pause}`, stepsOf(back[0], await refreshes(page, n)), d.jitter ? 2 : 1);
      }
      assert.deepEqual(faults, []);
      assert.equal((await delivered(page)).press, 0, 'the taps that continued were never the game\'s');
      await done(context, page);
    });
  }
});

// --- Updates that arrive half-way, downloads that stall, SIMD builds that will not do ---
// The build digest a built page names its files by (orbelune.js?v=<digest>).
const buildOf = (dir) => /\?v=([0-9a-f]+)/.exec(fs.readFileSync(path.join(dir, 'index.html'), 'utf8'))[1];

// A host half-way through copying the next release: its page, script and worker are there,
// the modules are still the first release's.
function halfCopied() {
  const dir = fs.mkdtempSync(path.join(SCRATCH, 'half-copied-'));
  fs.cpSync(ROOT_NEXT, dir, { recursive: true });
  for (const f of fs.readdirSync(ROOT).filter((n) => n.endsWith('.wasm'))) fs.copyFileSync(path.join(ROOT, f), path.join(dir, f));
  return dir;
}

// What a visit, a reload or a Try again ended in: the game running (its page's build and its
// module's release) or the page's failure message.
async function outcome(page) {
  await page.waitForFunction(() => document.documentElement.classList.contains('failed') ||
    (window.orb !== undefined && orb.frame() > 2), null, { timeout: 30000 });
  return page.evaluate(() => (document.documentElement.classList.contains('failed')
    ? { failed: document.getElementById('failure-text').textContent }
    : { page: /\?v=([0-9a-f]+)/.exec(document.querySelector('script[src*="orbelune"]').src)[1], module: orb.release() }));
}

// Taps Try again and waits for the page it loads.
async function tryAgain(page) {
  await Promise.all([page.waitForEvent('load'), page.locator('#retry').tap()]);
}

// Lets the page's worker look for a new build and waits until that one has installed or
// been given up.
const workerSettled = (page) => page.evaluate(async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  await reg.update().catch(() => {});
  const w = reg.installing;
  if (!w) return;
  await new Promise((done) => {
    const check = () => (['installed', 'activated', 'redundant'].includes(w.state) ? done() : w.addEventListener('statechange', check, { once: true }));
    check();
  });
});

describe('an update the host has only half copied', () => {
  const A = buildOf(ROOT), B = buildOf(ROOT_NEXT);
  // A host that lets browsers keep every file for a day.
  const caching = (root) => serve({ root, host: '127.0.0.1', port: 0, cacheControl: 'max-age=86400' });

  it('a returning player plays on with the kept release, then gets the whole new one', async () => {
    const host = await caching(ROOT);
    const at = `http://127.0.0.1:${host.address().port}/`;
    try {
      const { context, page } = await open('?seed=5', { serviceWorkers: 'allow', at, wait: false });
      assert.deepEqual(await outcome(page), { page: A, module: '1' });
      await page.evaluate(() => navigator.serviceWorker.ready);

      host.setRoot(halfCopied());
      for (let i = 0; i < 2; ++i) {
        await page.goto(at + '?seed=5');
        assert.deepEqual(await outcome(page), { page: A, module: '1' }, `visit ${i + 1} during the copy`);
        await workerSettled(page);
      }
      assert.deepEqual(await page.evaluate(() => caches.keys()), [`orbelune-${A}`], 'nothing of the half-copied release is kept');

      // The browser's cache still holds the first release's module under the new name, for a day.
      host.setRoot(ROOT_NEXT);
      const seen = [];
      for (let i = 0; i < 2; ++i) {
        await page.goto(at + '?seed=5');
        seen.push(await outcome(page));
        await workerSettled(page);
      }
      assert.deepEqual(seen[1], { page: B, module: '2' }, `the visits saw ${JSON.stringify(seen)}`);
      assert.deepEqual(await page.evaluate(() => caches.keys()), [`orbelune-${B}`]);
      await context.setOffline(true);
      await page.goto(at + '?seed=6');
      assert.deepEqual(await outcome(page), { page: B, module: '2' }, 'the offline copy is the new release');
      await done(context, page);
    } finally {
      host.close();
    }
  });

  it('a first visit during the copy says so, and Try again once it is whole starts the new release', async () => {
    const host = await caching(halfCopied());
    const at = `http://127.0.0.1:${host.address().port}/`;
    try {
      const { context, page } = await open('?seed=5', { serviceWorkers: 'allow', at, wait: false });
      assert.deepEqual(await outcome(page), { failed: 'A new version has only partly arrived.' });
      assert.ok(await page.locator('#retry').isVisible(), 'with a Try again');
      assert.deepEqual(await page.evaluate(() => caches.keys()), [], 'nothing is kept for offline');

      host.setRoot(ROOT_NEXT);
      await tryAgain(page);
      assert.deepEqual(await outcome(page), { page: B, module: '2' });
      await page.evaluate(() => navigator.serviceWorker.ready);
      // A later visit, and one with no network, start the same whole release.
      await page.goto(at + '?seed=6');
      assert.deepEqual(await outcome(page), { page: B, module: '2' });
      await context.setOffline(true);
      await page.goto(at + '?seed=7');
      assert.deepEqual(await outcome(page), { page: B, module: '2' }, 'offline');
      await done(context, page);
    } finally {
      host.close();
    }
  });

  it('over plain http on the local network (no offline copy, no digests of the browser\'s own) as well', async () => {
    // Any address but localhost is plain http's insecure context: a name mapped to this machine.
    const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
    const lan = await chromium.launch({ executablePath: env('ORB_CHROMIUM'),
      args: [...(asRoot ? ['--no-sandbox'] : []), '--host-resolver-rules=MAP orbelune.test 127.0.0.1'] });
    const host = await caching(ROOT);
    const at = `http://orbelune.test:${host.address().port}/`;
    try {
      const context = await lan.newContext({ ...PHONE });
      context.setDefaultTimeout(20000);
      const page = await context.newPage();
      page.errors = [];
      page.on('pageerror', (e) => page.errors.push(e.message));
      page.on('console', (m) => { if (m.type() === 'error') page.errors.push(`console: ${m.text()}`); });
      await page.goto(at + '?seed=5');
      assert.deepEqual(await outcome(page), { page: A, module: '1' });
      assert.deepEqual(await page.evaluate(() => [isSecureContext, !!(window.crypto && crypto.subtle)]), [false, false]);

      host.setRoot(halfCopied());
      await page.reload();
      assert.deepEqual(await outcome(page), { failed: 'A new version has only partly arrived.' });

      host.setRoot(ROOT_NEXT);
      await tryAgain(page);
      assert.deepEqual(await outcome(page), { page: B, module: '2' });
      // A new visit: the browser's cache now holds the new module under its name.
      await page.goto(at + '?seed=6');
      assert.deepEqual(await outcome(page), { page: B, module: '2' });
      await done(context, page);
    } finally {
      host.close();
      await lan.close();
    }
  });
});

describe('a download that stalls', () => {
  // Each player's own host sends the module in four pieces two seconds apart, then nothing
  // more; the two players, one with an English game and one with a Spanish one, wait at once.
  async function stalled({ save, says }) {
    const pieces = [];
    let stalling = true;
    const pace = (rel) => (stalling && /^\/orbelune(-simd)?\.wasm$/.test(rel)
      ? { chunk: 64 * 1024, gapMs: 2000, pieces: 4, onPiece: () => pieces.push(Date.now()) } : null);
    const host = await serve({ root: ROOT, host: '127.0.0.1', port: 0, pace });
    const at = `http://127.0.0.1:${host.address().port}/`;
    try {
      const init = [(text) => { if (text) localStorage.setItem('kova.vrn', text); }, save];
      const { context, page } = await open('?seed=5', { at, wait: false, init });
      await page.locator('#failure').waitFor({ state: 'visible', timeout: 40000 });
      const said = Date.now();
      assert.equal(pieces.length, 4);
      const quiet = said - pieces[3];
      assert.ok(quiet >= 14800 && quiet < 18000, `said ${quiet} ms after the last byte, ${said - pieces[0]} ms after the first`);
      assert.equal(await page.locator('#failure-text').innerText(), says);
      assert.equal(await page.locator('#loading').isVisible(), false, 'the loading ring gives way to the message');
      if (!save) await shot(page, 'web_stalled.png');

      stalling = false;
      await tryAgain(page);
      await page.waitForFunction(() => window.orb !== undefined && orb.frame() > 2);
      await done(context, page);
    } finally {
      host.close();
    }
  }

  it('is said after 15 s without a byte (never while bytes still come), in the game\'s language, with a Try again that starts the game', async () => {
    await Promise.all([
      stalled({ save: null, says: 'The download has stalled. Check the connection.' }),
      stalled({ save: '[Juego]\nIdioma="1"\nTutorial="1"\n', says: 'La descarga se ha detenido. Comprueba la conexión.' }),
    ]);
  });
});

describe('a SIMD build that will not do', () => {
  const simd = fs.readFileSync(path.join(ROOT, 'orbelune-simd.wasm'));
  // A browser that validates the page's small SIMD probe, but whose compiler refuses the SIMD
  // build itself (told by its size); any other module compiles as before.
  const refuses = (size) => {
    const no = () => Promise.reject(new WebAssembly.CompileError('WebAssembly.compile(): invalid SIMD opcode'));
    const sizeOf = (b) => (b instanceof WebAssembly.Module ? -1 : b.byteLength);
    for (const f of ['compile', 'instantiate']) {
      const real = WebAssembly[f];
      WebAssembly[f] = function (b, ...rest) { return sizeOf(b) === size ? no() : real.call(this, b, ...rest); };
    }
    for (const f of ['compileStreaming', 'instantiateStreaming']) {
      const real = WebAssembly[f];
      WebAssembly[f] = function (src, ...rest) {
        return Promise.resolve(src).then((r) => r.clone().arrayBuffer())
          .then((b) => (b.byteLength === size ? no() : real.call(this, src, ...rest)));
      };
    }
  };
  const simdModule = /orbelune-simd\.wasm/;
  const cases = [
    { name: 'is missing (404)', route: (pg) => pg.route(simdModule, (r) => r.fulfill({ status: 404, body: 'not found' })) },
    { name: 'arrived damaged', route: (pg) => pg.route(simdModule, (r) => r.fulfill({ status: 200, contentType: 'application/wasm', body: simd.subarray(0, simd.length >> 1) })) },
    { name: 'does not compile in this browser', init: [refuses, simd.length] },
  ];
  for (const c of cases) {
    it(`a SIMD module that ${c.name} gives way to the plain build, which is also kept for offline`, async () => {
      const { context, page } = await open('?seed=5', { serviceWorkers: 'allow', init: c.init, route: c.route, wait: false });
      await page.waitForFunction(() => window.orb !== undefined && orb.frame() > 2);
      assert.equal(await gameScript(page), 'orbelune.js');
      assert.equal(await page.evaluate(() => document.documentElement.classList.contains('failed')), false);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await context.setOffline(true);
      await page.goto(base + '?seed=6');
      await page.waitForFunction(() => window.orb !== undefined && orb.frame() > 2);
      assert.equal(await gameScript(page), 'orbelune.js', 'offline');
      // The missing file's own console lines are expected, and offline those of the SIMD
      // build, which the copy does not hold; nothing else.
      page.errors.splice(0, page.errors.length, ...page.errors.filter((e) => !/404|net::ERR_FAILED/.test(e)));
      await done(context, page);
    });
  }
});

// --- A long session recorded in the page, replayed by the native build frame by frame ---
// The page records the state's digest after every frame beside the input (?record=1); the
// native runner replays the downloaded session with --digests and the two lists must agree
// on every frame. A browser whose maths rounded one number otherwise than the desktop's would
// part somewhere: the test names the first frame where it does. Played fast (?fast=N) with
// real touches, both builds of the page, several runs each with game overs and a visit of
// the main menu.
describe('a long session recorded in the browser', () => {
  const FRAMES = 7200;  // two minutes of play at 60 frames a second
  // A small generator of the test's own, so each session plays the same way every time.
  const prng = (seed) => () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  // Every `#= F d d ...` line of a session, as a map from frame to digest.
  const digestsOf = (text) => {
    const out = new Map();
    for (const line of text.split('\n')) {
      if (!line.startsWith('#= ')) continue;
      const [first, ...digests] = line.slice(3).trim().split(/ +/);
      digests.forEach((d, i) => out.set(Number(first) + i, d));
    }
    return out;
  };

  // A player of the run: jumps, double jumps and fast drops at random moments, a tap that
  // starts again after a game over, and now and then the game over's way to the main menu and
  // from there into a new run. Returns once the page has played `frames` frames.
  async function play(page, frames, random) {
    const t = await touch(page);
    const at = (vx, vy) => pageAt(page, vx, vy);
    const tap = async (p) => { await t.start([p]); await t.end([]); };
    let deaths = 0, menu = false, next = 30;
    const until = Date.now() + 150000;
    while ((await frame(page)) < frames && Date.now() < until) {
      const now = await frame(page);
      if (now < next) { await sleep(5); continue; }
      const s = await page.evaluate(() => { const st = orb.state(); return { scene: st.scene, alive: !!st.animal }; });
      // Above the planet, clear of every button of the run and of its game over.
      const p = await at(150 + random() * 180, 140 + random() * 160);
      if (s.scene === 'Men_') {
        menu = true;
        await tap(await at(60 + random() * 40, 560 + random() * 40));  // clear of the menu's buttons
      } else if (s.scene !== 'r_inicio') {
        await page.keyboard.press('Escape');  // anywhere else: the back key leads home
      } else if (!s.alive) {
        // Every third look at a game over takes its "Main Menu" button.
        if (++deaths % 3 === 0) await tap(await at(240, 668));
        else await tap(p);
      } else {
        const r = random();
        if (r < 0.55) await tap(p);
        else if (r < 0.75) { await tap(p); await sleep(20 + random() * 60); await tap(p); }
        else {
          await tap(p);
          await sleep(30 + random() * 50);
          await t.start([p]);
          await t.move([{ x: p.x, y: p.y + 30 }]);
          await t.move([{ x: p.x, y: p.y + 70 }]);
          await t.end([]);
        }
      }
      next = (await frame(page)) + 10 + Math.floor(random() * 40);
    }
    return { menu };
  }

  const builds = [{ query: '', script: 'orbelune-simd.js', seed: 21 }, { query: '&simd=0', script: 'orbelune.js', seed: 34 }];
  for (const b of builds) {
    it(`${FRAMES} frames played in the page replay natively with the same state on every frame (${b.script})`, async () => {
      const { context, page } = await open(`?record=1&seed=${b.seed}&scene=r_inicio&fast=8&frames=${FRAMES}${b.query}`);
      assert.equal(await gameScript(page), b.script, 'the build the page started');
      const started = Date.now();
      const played = await play(page, FRAMES, prng(b.seed));
      assert.equal(await frame(page), FRAMES, 'the whole session was played');
      const seconds = (Date.now() - started) / 1000;

      const control = page.locator('#record');
      const box = await control.boundingBox();
      const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2),
      ]);
      const text = fs.readFileSync(await download.path(), 'utf8');
      const here = await state(page);
      const inputs = await delivered(page);
      await done(context, page);

      const closing = new RegExp(`^# end at frame ${FRAMES}: orbelune --headless --seed ${b.seed} --scene r_inicio --frames ${FRAMES} --input FILE --games-service local$`, 'm');
      assert.match(text, closing, 'the closing line gives the replay command');
      const recorded = digestsOf(text);
      assert.equal(recorded.size, FRAMES, 'a digest for every frame');

      const file = path.join(SCRATCH, `long-session-${b.seed}.txt`), out = path.join(SCRATCH, `long-digests-${b.seed}.txt`),
        json = path.join(SCRATCH, `long-state-${b.seed}.json`);
      fs.writeFileSync(file, text);
      const { spawnSync } = require('node:child_process');
      const run = spawnSync(HEADLESS, ['--headless', '--seed', String(b.seed), '--scene', 'r_inicio', '--frames', String(FRAMES),
        '--input', file, '--games-service', 'local', '--digests', out, '--state', json], { encoding: 'utf8' });
      assert.equal(run.status, 0, run.stderr);
      const replayed = digestsOf(fs.readFileSync(out, 'utf8'));
      let parted = null;
      for (let f = 1; f <= FRAMES && parted === null; ++f) if (recorded.get(f) !== replayed.get(f)) parted = f;
      assert.equal(parted, null, `the native replay parts from the browser's session at frame ${parted} ` +
        `(browser ${recorded.get(parted)}, native ${replayed.get(parted)}); the runner said: ${run.stderr}`);
      assert.doesNotMatch(run.stderr, /parts from the recording/, 'and the runner, which checks the same, says nothing');
      assert.deepEqual(JSON.parse(fs.readFileSync(json, 'utf8')), here, 'the replay ends in the very same state');
      // And it was a session worth the name.
      assert.ok(inputs.press >= 60, `a long session of play: ${JSON.stringify(inputs)}`);
      assert.ok(here.state.partidas >= 5, `runs ended and began again: ${here.state.partidas} games`);
      assert.ok(played.menu, 'a game over led to the main menu, and from there into a new run');
      console.log(`${b.script}: ${FRAMES} frames in ${seconds.toFixed(1)} s, ${inputs.press} presses, ` +
                  `${here.state.partidas} games: every frame's state the same natively`);
    });
  }
});
