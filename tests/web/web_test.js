// The web build in a browser: serves build-web/site/ on 127.0.0.1, opens it in Debian's
// headless Chromium as a 540x960 touch screen, plays level 1 with a scripted finger, looks at
// the start, running and win pictures, then reloads the page and sees level 2 chosen from the
// progress the page saved, with the start screen back (the page ran the game's quit step as it
// went away). A second tab of the game plays without saving and takes over once the first one
// closes; a reload right after a level ends keeps that level; a restart of the browser on the
// same profile finds it too.
//
//   node tests/web/web_test.js            the test (builds the site first when it is missing)
//   node tests/web/web_test.js --measure  load time and frame times of level 8, bot playing
//
// CHROMIUM (or chromium on PATH) names the browser; nothing is downloaded.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve');

const ROOT = path.resolve(__dirname, '../..');
const SITE = path.join(ROOT, 'build-web/site');
const ARTIFACTS = process.env.RUNNER_WEB_ARTIFACTS || path.join(ROOT, 'build-web/test-artifacts');
const VIEWPORT = { width: 540, height: 960, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };
// Loading to the first frame; the goal is 2 s on a developer's machine, the bound leaves room
// for a loaded CI machine.
const FIRST_FRAME_LIMIT_MS = Number(process.env.RUNNER_WEB_FIRST_FRAME_MS || 5000);

let passed = 0;
let failed = 0;
// Everything the pages printed, shown when the test stops early.
const pageOutput = [];
function check(ok, what, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ` (${detail})` : ''}`);
  return ok;
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium), or set CHROMIUM');
}

function launch(profile) {
  const args = [
    '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic',
    // WebGL 2 on the CPU, for a machine without a GPU.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  ];
  // Chromium refuses to start as root with its sandbox; users are not root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir: profile,
    args,
    defaultViewport: VIEWPORT,
  });
}

// A page of the site with the game's output collected; `query` passes ?arg= parameters.
async function openGame(browser, url) {
  const page = await browser.newPage();
  const lines = [];
  const keep = (text) => {
    lines.push(text);
    pageOutput.push(text);
  };
  page.on('console', (m) => keep(m.text()));
  page.on('pageerror', (e) => keep(`pageerror: ${e.message}`));
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction('window.Module && Module.runnerFrames > 0', { timeout: 60000 });
  return { page, lines, firstFrameMs: Date.now() - started };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function framesFor(page, count) {
  const until = (await page.evaluate('Module.runnerFrames')) + count;
  await page.waitForFunction(`Module.runnerFrames >= ${until}`, { timeout: 60000, polling: 50 });
}

// The screenshot, saved as ARTIFACTS/<name>.png, with counts of pixels that match the game's
// colours in regions given as fractions of the picture (decoded by the browser itself).
async function shot(page, name) {
  const file = path.join(ARTIFACTS, `${name}.png`);
  const png = await page.screenshot({ path: file });
  return page.evaluate(async (b64) => {
    const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
    const bitmap = await createImageBitmap(blob);
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const { data, width, height } = g.getImageData(0, 0, bitmap.width, bitmap.height);
    const tests = {
      // The first stickman of a fresh save is light blue; the sky is only above the track.
      crowd: (r, gr, b) => b > 150 && gr > 110 && b - r > 70 && gr - r > 30,
      door: (r, gr, b) => gr > 120 && gr - r > 45 && gr - b > 45,
      button: (r, gr, b) => gr > 150 && gr - r > 60 && gr - b > 60,
      // The white "Tap to play" of the start screen (the track is greyer).
      white: (r, gr, b) => r >= 245 && gr >= 245 && b >= 245,
      // The yellow of the game's notices over the middle of the screen.
      notice: (r, gr, b) => r > 220 && gr > 190 && gr < 245 && b < 150 && r - b > 100,
    };
    const count = (name, x0, y0, x1, y1) => {
      let n = 0;
      for (let y = Math.floor(y0 * height); y < Math.floor(y1 * height); y++) {
        for (let x = Math.floor(x0 * width); x < Math.floor(x1 * width); x++) {
          const i = (y * width + x) * 4;
          if (tests[name](data[i], data[i + 1], data[i + 2])) n++;
        }
      }
      return n;
    };
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4 * 7) colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return {
      width, height, colours: colours.size,
      crowd: count('crowd', 0.35, 0.5, 0.65, 0.85),
      door: count('door', 0.3, 0.08, 0.7, 0.5),
      button: count('button', 0.0, 0.5, 1.0, 1.0),
      tapToPlay: count('white', 0.2, 0.36, 0.8, 0.43),
      notice: count('notice', 0.0, 0.4, 1.0, 0.6),
    };
  }, Buffer.from(png).toString('base64'));
}

function checkPicture(p, name) {
  check(p.width === 540 && p.height === 960, `${name}: 540x960 picture`, `${p.width}x${p.height}`);
  check(p.colours > 50, `${name}: a picture, not a cleared screen`, `${p.colours} colours`);
}

// A finger down in the upper middle, dragged right and back, then lifted: this starts the level
// and the crowd runs on near the middle, which wins the first level.
async function dragFinger(page) {
  const t = page.touchscreen;
  await t.touchStart(270, 310);
  await framesFor(page, 3);
  for (let step = 1; step <= 15; step++) {
    await t.touchMove(270 + 6 * step, 310);
    await framesFor(page, 1);
  }
  for (let step = 14; step >= 0; step--) {
    await t.touchMove(270 + 6 * step, 310);
    await framesFor(page, 1);
  }
  await t.touchEnd();
}

// Another tab in front hides the page: the game pauses and saves; back in front it goes on.
async function hideAndShow(browser, page) {
  const saves = await page.evaluate('Module.runnerStorage.requested');
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction('document.visibilityState === "hidden"', { timeout: 5000 });
  check((await page.evaluate('Module.runnerPaused')) === 1, 'a hidden page pauses the game');
  check((await page.evaluate('Module.runnerStorage.requested')) > saves,
        'a hidden page saves to the browser storage');
  await page.bringToFront();
  await other.close();
  await page.waitForFunction('document.visibilityState === "visible"', { timeout: 5000 });
  await framesFor(page, 10);
  check((await page.evaluate('Module.runnerPaused')) === 0, 'a page shown again plays on');
  // A page kept for the back button may come back as well: only hidden, not quit.
  await page.evaluate(() => dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true })));
  await framesFor(page, 10);
  check((await page.evaluate('Module.runnerQuit')) === 0,
        'hiding the page, or keeping it for the back button, does not quit the game');
}

// Notes, in the page's frames, the storage's state in the first frame after the next save:
// the game saves inside its frame, which runs before this check in the same frame.
async function watchNextSave(page) {
  await page.evaluate(() => {
    const s = Module.runnerStorage;
    const before = s.requested;
    window.testSaveSeen = null;
    const look = () => {
      if (s.requested > before) window.testSaveSeen = { requested: s.requested, confirmed: s.confirmed };
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
}

async function waitForLine(lines, prefix, ms) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const line = lines.find((l) => l.startsWith(prefix));
    if (line) return line;
    await sleep(100);
  }
  return null;
}

async function playLevelOne(browser, url) {
  const { page, lines, firstFrameMs } = await openGame(browser, url);
  check(firstFrameMs < FIRST_FRAME_LIMIT_MS, 'first frame soon after loading', `${firstFrameMs} ms`);
  await framesFor(page, 40);
  check((await page.evaluate('Module.runnerLevel')) === 1, 'a fresh profile plays level 1');
  const start = await shot(page, 'start');
  checkPicture(start, 'start');
  check(start.crowd > 150, 'start: the crowd in the lower middle', `${start.crowd} px`);

  // Browsers let a page play sound only after a gesture: SDL resumes its audio on the first.
  const audioState = 'Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"';
  const before = await page.evaluate(audioState);
  await dragFinger(page);
  await page.waitForFunction(`(${audioState}) === "running"`, { timeout: 5000 }).catch(() => {});
  const after = await page.evaluate(audioState);
  // (Headless Chromium lets every page play at once, so only the second half shows here.)
  check(after === 'running', 'sound plays once the page was touched', `${before} -> ${after}`);
  await sleep(1500);
  const running = await shot(page, 'running');
  checkPicture(running, 'running');
  check(running.crowd > 150, 'running: the crowd in the lower middle', `${running.crowd} px`);
  check(running.door > 150, 'running: the doors ahead', `${running.door} px`);

  await hideAndShow(browser, page);
  await watchNextSave(page);
  const end = await waitForLine(lines, '{"level":1,', 180000);
  check(end && end.includes('"won":true'), 'level 1 won with the finger', end || 'no end');
  const win = await shot(page, 'win');
  checkPicture(win, 'win');
  check(win.button > 400, 'win: the green next-level button', `${win.button} px`);
  // The win saved the store; the save is done once the page's sync has covered it, not before.
  const seen = await page.evaluate('window.testSaveSeen');
  check(seen && seen.confirmed < seen.requested, 'the win\'s save is not done before its sync',
        JSON.stringify(seen));
  await page.waitForFunction(
    'Module.runnerStorage.requested > 0 && Module.runnerStorage.confirmed === Module.runnerStorage.requested',
    { timeout: 10000 });
  const storage = await page.evaluate('Module.runnerStorage');
  check(storage.error === '', 'saves reached the browser storage', JSON.stringify(storage));
  const problems = lines.filter((l) => l.startsWith('pageerror') || l.startsWith('runner:'));
  check(problems.length === 0, 'no errors on the page', problems.join(' | '));
  return page;
}

// The page plays `level` from the saved progress; with `startScreen` the start screen shows
// (the last page went away through the game's quit step) and it says whether the page saves.
async function seesLevel(page, level, how, startScreen) {
  await page.waitForFunction('window.Module && Module.runnerFrames > 20', { timeout: 60000 });
  check((await page.evaluate('Module.runnerLevel')) === level,
        `${how}: level ${level} from the saved progress`);
  const p = await shot(page, `level${level}_${how}`);
  checkPicture(p, `level ${level} after ${how}`);
  if (startScreen) {
    check(p.tapToPlay > 400, `${how}: the start screen is back ("Tap to play")`, `${p.tapToPlay} px`);
  }
  return p;
}

const storageOf = (page) => page.evaluate('Module.runnerStorage');

// A second tab while the first one saves: it says so, plays on the saved progress and saves
// nothing, even when it wins a level (key N in developer mode). Closing it changes nothing.
async function secondTabSavesNothing(browser, first, devUrl) {
  const { page: second, lines } = await openGame(browser, devUrl);
  await framesFor(second, 30);
  const s = await storageOf(second);
  check(s.lock === 'other' && !s.saving, 'a second tab does not get the save lock', JSON.stringify(s));
  check(lines.some((l) => l.startsWith('runner: another tab is playing')),
        'a second tab says that it does not save', lines.filter((l) => l.startsWith('runner:')).join(' | '));
  const p = await shot(second, 'second_tab');
  check(p.notice > 300, 'a second tab shows the notice', `${p.notice} px`);
  check((await second.evaluate('Module.runnerLevel')) === 2, 'a second tab plays the saved level 2');
  await second.keyboard.press('n');
  await second.waitForFunction('Module.runnerLevel === 3', { timeout: 10000 });
  await framesFor(second, 10);
  check((await storageOf(second)).requested === 0, 'a second tab\'s win is kept in memory only');
  check((await storageOf(first)).saving, 'the first tab still saves');
  await second.close();
}

// The first tab closes while a second one plays: the second gets the lock, says that a reload
// saves again, and after the reload it saves, from the first tab's progress.
async function secondTabTakesOver(browser, first, devUrl) {
  const { page: second, lines } = await openGame(browser, devUrl);
  await framesFor(second, 10);
  await first.close();
  await second.waitForFunction('Module.runnerStorage.lock === "freed"', { timeout: 10000 });
  const told = await waitForLine(lines, 'runner: the other tab has closed', 20000);
  check(Boolean(told), 'the second tab says the first one has closed', told || 'nothing');
  check(!(await storageOf(second)).saving, 'the second tab saves only after a reload');
  await second.reload();
  await seesLevel(second, 2, 'the first tab closed', true);
  const s = await storageOf(second);
  check(s.lock === 'held' && s.saving, 'the reloaded second tab saves', JSON.stringify(s));
  return second;
}

// A reload at once after a level ends (its save not waited for) keeps the level won.
async function reloadRightAfterWin(page) {
  const saves = (await storageOf(page)).requested;
  await page.keyboard.press('n');
  await page.waitForFunction(`Module.runnerStorage.requested > ${saves}`, { timeout: 10000, polling: 'raf' });
  await page.reload();
  await seesLevel(page, 3, 'a reload right after a win', true);
}

// The canvas fills a phone-shaped window, is a 9:16 column in a wide one, and has as many
// pixels as the screen shows (CSS size times the device pixel ratio).
async function followsTheWindow(page) {
  const cases = [
    { name: 'desktop', width: 1280, height: 720, ratio: 2, css: [405, 720], left: 438 },
    { name: 'phone', width: 390, height: 844, ratio: 3, css: [390, 844], left: 0 },
  ];
  for (const c of cases) {
    await page.setViewport({ width: c.width, height: c.height, deviceScaleFactor: c.ratio,
                             hasTouch: true, isMobile: true });
    await framesFor(page, 10);
    const got = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const el = document.getElementById('canvas');
      return { css: [Math.round(r.width), Math.round(r.height)], left: Math.round(r.left),
               pixels: [el.width, el.height], scrollable: document.scrollingElement.scrollHeight > innerHeight };
    });
    const want = [c.css[0] * c.ratio, c.css[1] * c.ratio];
    check(got.css[0] === c.css[0] && got.css[1] === c.css[1] && Math.abs(got.left - c.left) <= 1,
          `${c.name}: the canvas's place on the page`, JSON.stringify(got));
    check(got.pixels[0] === want[0] && got.pixels[1] === want[1],
          `${c.name}: the canvas has the screen's pixels`, `${got.pixels} for ${want}`);
    check(!got.scrollable, `${c.name}: nothing to scroll`);
    const file = path.join(ARTIFACTS, `layout_${c.name}.png`);
    await page.screenshot({ path: file });
  }
}

async function test() {
  if (!fs.existsSync(path.join(SITE, 'runner.wasm'))) {
    execFileSync('bash', [path.join(ROOT, 'scripts/web.sh'), '--site'], { stdio: 'inherit' });
  }
  fs.mkdirSync(ARTIFACTS, { recursive: true });
  const server = await serve(SITE);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'runner-web-'));
  try {
    const devUrl = `${url}?arg=--dev`;
    let browser = await launch(profile);
    const page = await playLevelOne(browser, url);
    await page.reload();
    await seesLevel(page, 2, 'reload', true);
    await secondTabSavesNothing(browser, page, devUrl);
    const second = await secondTabTakesOver(browser, page, devUrl);
    await reloadRightAfterWin(second);
    await browser.close();
    browser = await launch(profile);
    const { page: again } = await openGame(browser, url);
    await seesLevel(again, 3, 'restart', false);
    await followsTheWindow(again);
    await browser.close();
  } finally {
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`screenshots: ${ARTIFACTS}`);
}

// Load time, then the game's own time per frame and the frame rate on the heaviest level.
async function measure() {
  const server = await serve(SITE);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'runner-web-'));
  const browser = await launch(profile);
  try {
    const level = process.env.RUNNER_WEB_LEVEL || '8';
    const { page, firstFrameMs } = await openGame(
      browser, `${base}?arg=--no-save&arg=--level&arg=${level}&arg=--bot&arg=greedy`);
    await sleep(3000);
    const a = await page.evaluate('[Module.runnerFrames, Module.runnerWorkMs, performance.now()]');
    await sleep(20000);
    const b = await page.evaluate('[Module.runnerFrames, Module.runnerWorkMs, performance.now()]');
    const frames = b[0] - a[0];
    console.log(JSON.stringify({
      level: Number(level), firstFrameMs, frames,
      workMsPerFrame: +((b[1] - a[1]) / frames).toFixed(2),
      framesPerSecond: +((frames * 1000) / (b[2] - a[2])).toFixed(1),
    }));
    await shot(page, `measure_level${level}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

(process.argv.includes('--measure') ? measure() : test())
  .catch((e) => {
    check(false, 'the web test ran to its end', e.stack || String(e));
    console.log(`the pages printed:\n  ${pageOutput.slice(-30).join('\n  ')}`);
  })
  .finally(() => {
    console.log(`web: ${passed} passed, ${failed} failed`);
    process.exitCode = failed > 0 ? 1 : 0;
  });
