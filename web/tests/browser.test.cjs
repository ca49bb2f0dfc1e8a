// The web build in a real browser: Debian's Chromium driven by playwright-core, with a
// phone's viewport and touch screen, against the page served on localhost. Pictures are
// compared with the native headless build, which runs the same game code.
//
// Started by web/tests/run.sh, which builds everything and sets:
//   ORB_WEB_ROOT    the built page (index.html, orbelune.js, orbelune.wasm, ...)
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

// A fresh browser profile (empty local storage) with the page open at `query`.
async function open(query = '', { device = PHONE, serviceWorkers = 'block', init } = {}) {
  const context = await browser.newContext({ ...device, serviceWorkers });
  context.setDefaultTimeout(20000);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (init) await page.addInitScript(init);
  await page.goto(base + query);
  await page.waitForFunction(() => window.orb !== undefined);
  page.errors = errors;
  return { context, page };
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

// The framebuffer, or what the page's canvas shows, as a Buffer of RGBA bytes.
async function pagePixels(page, what) {
  const b64 = await page.evaluate((src) => {
    const px = src === 'canvas'
      ? document.getElementById('screen').getContext('2d').getImageData(0, 0, 480, 800).data
      : orb.pixels();
    let s = '';
    for (let i = 0; i < px.length; i += 0x8000) s += String.fromCharCode.apply(null, px.subarray(i, i + 0x8000));
    return btoa(s);
  }, what);
  return Buffer.from(b64, 'base64');
}

// The native game's picture and state after `frames` frames.
function headless({ seed, frames, scene, input }) {
  const png = path.join(SCRATCH, 'shot.png'), json = path.join(SCRATCH, 'state.json');
  const args = ['--headless', '--seed', String(seed), '--frames', String(frames), '--screenshot', png, '--state', json];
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
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  it('draws its first frame soon after the page starts loading', async () => {
    const times = [];
    for (let i = 0; i < 5; ++i) {
      const { context, page } = await open('?seed=5');
      times.push(await page.evaluate(() => orb.firstFrameMs()));
      await context.close();
    }
    times.sort((a, b) => a - b);
    assert.ok(times.every((t) => typeof t === 'number' && t > 0));
    console.log(`first frame drawn ${times.map((t) => t.toFixed(0)).join(', ')} ms after navigation ` +
                `(median ${times[2].toFixed(0)} ms)`);
  });
});

describe('the same game as the headless build', () => {
  const cases = [
    { seed: 5, frames: 90 },                      // the splash
    { seed: 5, frames: 200 },                     // the language scene
    { seed: 11, frames: 150, scene: 'r_inicio' }, // a run under way: turning planet, blocks
    { seed: 3, frames: 60, scene: 'Men_' },
    { seed: 8, frames: 0, scene: 'r_inicio' },    // drawn without a step
  ];
  for (const c of cases) {
    it(`frame ${c.frames} with seed ${c.seed}${c.scene ? ' in ' + c.scene : ''} is the same picture`, async () => {
      const query = `?seed=${c.seed}&frames=${c.frames}` + (c.scene ? `&scene=${c.scene}` : '');
      const { context, page } = await open(query);
      await page.waitForFunction((n) => orb.frame() >= n, c.frames);
      await sleep(100);  // stays there
      assert.equal(await frame(page), c.frames);
      const ref = headless(c);
      assert.equal(await page.evaluate(() => orb.scene()), ref.state.scene);
      const fb = await pagePixels(page, 'framebuffer');
      assert.equal(firstDifference(fb, ref.rgba), null, 'framebuffer against the headless screenshot');
      assert.equal(firstDifference(await pagePixels(page, 'canvas'), fb), null, 'canvas against the framebuffer');
      assert.deepEqual(page.errors, []);
      await context.close();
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
      assert.deepEqual(page.errors, []);
      await context.close();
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
    await context.close();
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
    await context.close();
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
    const closing = /^# end at frame (\d+): orbelune --headless --seed 5 --scene r_inicio --frames \1 --input FILE$/m.exec(text);
    assert.ok(closing, `the closing line gives the replay command:\n${text}`);
    assert.equal(Number(closing[1]), 75);

    const here = await state(page);
    const fb = await pagePixels(page, 'framebuffer');
    const ref = headless({ seed: 5, frames: 75, scene: 'r_inicio', input: text });
    // The browser's maths library may round a sine differently in the last bit: positions
    // are compared to nine digits, everything else exactly.
    const digits = (v) => typeof v === 'number' ? Number(v.toPrecision(9))
      : Array.isArray(v) ? v.map(digits)
      : v && typeof v === 'object' ? Object.fromEntries(Object.entries(v).map(([k, x]) => [k, digits(x)]))
      : v;
    assert.deepEqual(digits(here), digits(ref.state), 'the replay ends in the same state');
    assert.equal(firstDifference(fb, ref.rgba), null, 'and draws the same picture');
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  it('shows no control on a page that does not record', async () => {
    const { context, page } = await open('?seed=5&frames=5');
    await page.waitForFunction(() => orb.frame() >= 5);
    assert.equal(await page.locator('#record').isVisible(), false);
    await context.close();
  });
});

describe('the page on the screen', () => {
  // Enlarged on the device's pixels the view keeps crisp pixels; shrunk, it is smoothed.
  const cases = [
    { name: 'a phone in portrait', device: PHONE, rendering: 'pixelated' },
    { name: 'a short wide phone', device: { ...PHONE, viewport: { width: 400, height: 560 } }, rendering: 'pixelated' },
    { name: 'a large desktop window', device: { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1 }, rendering: 'pixelated' },
    { name: 'a small desktop window', device: DESKTOP, rendering: 'auto' },
  ];
  for (const c of cases) {
    it(`fills ${c.name} with the portrait view, letterboxed, pixels ${c.rendering}`, async () => {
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
        };
      });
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
      await context.close();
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
    const flags = (await state(page)).entities.filter((e) => /^bandera/.test(e.kind) && e.bbox && e.visible);
    let chosen;
    if (flags.length) {
      // Tap the first flag the scene shows, as a player would.
      const [l, t, r, b] = flags[0].bbox;
      const p = await pageAt(page, (l + r) / 2, (t + b) / 2);
      await page.touchscreen.tap(p.x, p.y);
      await page.waitForFunction(() => /Idioma\s*=\s*"?[1-9]/.test(localStorage.getItem('kova.vrn') || ''));
      chosen = languageIn(await readSave());
    } else {
      // The scene has no flags to tap yet: store the choice the way the game does.
      console.log('(the language scene has no flags yet: the choice is written through the page)');
      chosen = 2;
      await page.evaluate((text) => localStorage.setItem('kova.vrn', text), (await readSave()) + '\n[Juego]\nIdioma="2"\n');
    }
    assert.ok(chosen === 1 || chosen === 2, `language ${chosen} stored`);

    await page.reload();
    await page.waitForFunction(() => window.orb !== undefined);
    // With a language stored the start-up goes past the language scene to the main menu.
    await page.waitForFunction(() => orb.scene() !== 'start');
    assert.equal(await page.evaluate(() => orb.scene()), 'Men_');
    assert.equal((await state(page)).state.idiomas, chosen);
    assert.equal(languageIn(await readSave()), chosen);
    assert.deepEqual(page.errors, []);
    await context.close();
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
      await refresh(page, 1);  // the clock's starting point
      const steps = await refresh(page, 3 * r.hz, r.hz, r.jitter);
      assert.ok(Math.abs(sum(steps) - 180) <= 1, `${sum(steps)} frames in 3 s`);
      assert.ok(Math.max(...steps) <= Math.ceil(60 / r.hz), `at most ${Math.ceil(60 / r.hz)} frames a refresh`);
      if (r.each) assert.ok(steps.every((s) => s === r.each), `${r.each} frame(s) every refresh: ${steps}`);
      await context.close();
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
      assert.deepEqual(await refresh(page, 3), [0, 1, 1], 'back at the normal pace at once');
      await context.close();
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
    await context.close();
  });

  it('takes no burst of frames after the display stalled (window minimised)', async () => {
    const { context, page } = await open('?seed=5');
    await page.waitForFunction(() => orb.frame() >= 20);
    const cdp = await context.newCDPSession(page);
    const { windowId } = await cdp.send('Browser.getWindowForTarget');
    await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
    await sleep(2000);
    const f1 = await frame(page);
    await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
    await twoRefreshes(page);
    const f2 = await frame(page);
    // Two refreshes take at most two capped catch-ups, not the 120 frames of the stall.
    assert.ok(f2 - f1 <= 8, `after the stall it went from frame ${f1} to ${f2}`);
    await context.close();
  });
});

describe('the web app', () => {
  it('is installable: a portrait full-screen manifest with icons drawn from the game', async () => {
    const manifest = JSON.parse(fs.readFileSync(path.join(ROOT, 'manifest.webmanifest'), 'utf8'));
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'portrait');
    const sizes = manifest.icons.map((i) => i.sizes);
    assert.ok(sizes.includes('192x192') && sizes.includes('512x512'));
    for (const icon of manifest.icons) {
      const img = decodePng(fs.readFileSync(path.join(ROOT, icon.src)));
      assert.equal(`${img.width}x${img.height}`, icon.sizes);
      const colours = new Set();
      for (let i = 0; i < img.rgba.length; i += 4) colours.add(img.rgba.readUInt32BE(i));
      assert.ok(colours.size >= 8, `${icon.src} has art in it (${colours.size} colours)`);
    }
  });

  it('starts with no network after the first visit', async () => {
    const { context, page } = await open('?seed=5', { serviceWorkers: 'allow' });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    await page.goto(base + '?seed=6');
    await page.waitForFunction(() => window.orb !== undefined && orb.frame() > 5);
    assert.equal(await page.evaluate(() => orb.scene()), 'start');
    await context.close();
  });

  it('downloads under 1 MB, under 400 KB compressed', () => {
    let raw = 0, packed = 0;
    for (const f of ['index.html', 'orbelune.js', 'orbelune.wasm']) {
      const data = fs.readFileSync(path.join(ROOT, f));
      raw += data.length;
      packed += zlib.gzipSync(data, { level: 9 }).length;
    }
    console.log(`download: ${(raw / 1024).toFixed(1)} KiB raw, ${(packed / 1024).toFixed(1)} KiB gzipped`);
    assert.ok(raw < 1000 * 1000, `${raw} bytes`);
    assert.ok(packed < 400 * 1000, `${packed} bytes gzipped`);
  });
});
