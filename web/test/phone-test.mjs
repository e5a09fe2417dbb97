// Plays the built page in Debian's headless Chromium as two phones, through touches and the
// browser's back as a player would, and checks what the game keeps and shows. Serves the folder on
// 127.0.0.1 on a free port. Screenshots go to DIR/test-shots/. Ends on "N passed, M failed".
//
//   node web/test/phone-test.mjs DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import { serve } from '../serve.mjs';
import { KEYS, Phone, sleep } from './phone.mjs';

const CHROMIUM = process.env.BRICKVALE_CHROMIUM || '/usr/lib/chromium/chromium-headless-shell';
const ANDROID_UA =
  'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36';
const IPHONE_UA =
  'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148';
const PHONES = [
  { name: 'phone-412x915', width: 412, height: 915, dpr: 2.625, userAgent: ANDROID_UA },
  { name: 'phone-390x844', width: 390, height: 844, dpr: 3, userAgent: IPHONE_UA },
];
// Its first piece is not the square, so a turn shows in what lands.
const SEED = 7;

const site = path.resolve(process.argv[2] || 'build-web');
const shots = path.join(site, 'test-shots');
fs.mkdirSync(shots, { recursive: true });

let passed = 0;
let failed = 0;
async function check(name, body) {
  try {
    await body();
    passed++;
    console.log(`ok    ${name}`);
  } catch (error) {
    failed++;
    console.log(`FAIL  ${name}: ${error.message}`);
  }
}
function expect(condition, what) {
  if (!condition) throw new Error(what);
}
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
const cellsOf = (record) =>
  (record ? record.cells : []).map(({ x, y }) => [x, y]).sort((p, q) => p[1] - q[1] || p[0] - q[0]);
const box = (cells) => {
  const xs = cells.map((c) => c[0]);
  const ys = cells.map((c) => c[1]);
  return [Math.max(...xs) - Math.min(...xs) + 1, Math.max(...ys) - Math.min(...ys) + 1];
};
const near = (colour, target, tolerance = 40) => colour.every((v, i) => Math.abs(v - target[i]) <= tolerance);
const green = ([r, g, b]) => g > 120 && g > r + 30 && g > b + 30;
const brown = ([r, g, b]) => r > 90 && r > g + 25 && g > b && b < 110;
const dark = ([r, g, b]) => r < 60 && g < 60 && b < 60;
const white = (colour) => near(colour, [255, 255, 255], 10);
const not = (test) => (colour) => !test(colour);

// Places on screen, in design units, from the game's layout (the window is 750 wide; H its height).
const at = (H) => ({
  board: [250, 0.55 * H],           // an empty part of the board, away from every button
  play: [375, 0.48 * H],
  playGreen: [300, 0.48 * H],        // the Play button's green, beside its white triangle
  questionLeft: [241, H / 2 - 104],  // continue / revive
  questionRight: [508, H / 2 - 104], // restart / no thanks
  pauseHome: [308, H / 2 - 240],
  pauseContinue: [375, H / 2 + 84],
  dropButton: [610, 0.247 * H],      // bright in play, dimmed under a panel
  helpMargin: [160, 0.72 * H],       // the help panel's brown, left of its pictures
  about: [375, 150],                 // the middle of the menu's bottom row: Help, About, Sound
});

// What shows which screen is up.
const waitForMenu = async (phone) =>
  phone.waitForColour('the menu', ...at(await phone.designHeight()).playGreen, green);
const waitForBoard = async (phone) =>
  phone.waitForColour('the board', ...at(await phone.designHeight()).board, dark);
const waitForQuestion = async (phone) =>
  phone.waitForColour('a question', ...at(await phone.designHeight()).questionLeft, green);
const waitForPause = async (phone) =>
  phone.waitForColour('the pause panel', ...at(await phone.designHeight()).pauseContinue, green);

const profiles = [];
async function launch(extra = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brickvale-chromium-'));
  profiles.push(profile);
  const args = [
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    `--user-data-dir=${profile}`,
    ...extra,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: CHROMIUM, headless: 'shell', args });
}

async function screen(phone, name) {
  return phone.screenshot(path.join(shots, `${phone.device.name}-${name}.png`));
}

// Back (pause), the shot of the pause panel, and the game it stored.
async function pauseAndRead(phone, name) {
  await phone.back();
  await waitForPause(phone);
  if (name) await screen(phone, name);
  return phone.record();
}

// Back on the pause panel: play goes on.
async function resume(phone) {
  await phone.back();
  await phone.waitForColour('the game', ...at(await phone.designHeight()).dropButton, green);
}

// From a pause panel: a new game, the stored one erased.
async function newGame(phone) {
  const p = at(await phone.designHeight());
  await phone.tap(...p.pauseHome);
  await waitForMenu(phone);
  await phone.tap(...p.play);
  await waitForQuestion(phone);
  await phone.tap(...p.questionRight);
  await phone.waitForColour('the question to close', ...p.questionLeft, not(green));
  await waitForMenu(phone);
  await phone.tap(...p.play);
  await waitForBoard(phone);
}

async function dropUntil(phone, done, limit = 40) {
  const p = at(await phone.designHeight());
  for (let i = 0; i < limit; i++) {
    if (await done()) return true;
    await phone.swipe(p.board[0], p.board[1], 0, -220);
    await sleep(350);
    // Where the revive question puts its confirm button; while playing this only turns a piece.
    if (await done()) return true;
    await phone.tap(...p.questionLeft);
    await sleep(250);
  }
  return done();
}
const advertShown = (phone) => phone.read(() => !document.getElementById('advert').hidden);

async function mainPhone(browser, url) {
  const phone = await Phone.open(browser, PHONES[0]);
  const started = Date.now();
  await phone.goto(url);
  const first = await phone.counters();
  const downloaded = phone.transferred;
  const H = await phone.designHeight();
  const p = at(H);

  await check('the page fills the phone: canvas in device pixels, no scrolling', async () => {
    const s = await phone.size();
    const scroll = await phone.read(() => [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight,
      innerWidth, innerHeight, getComputedStyle(document.getElementById('canvas')).touchAction]);
    expect(s.cssWidth === phone.device.width && s.cssHeight === phone.device.height, `canvas css ${s.cssWidth}x${s.cssHeight}`);
    expect(Math.abs(s.width - phone.device.width * phone.device.dpr) < 1 &&
           Math.abs(s.height - phone.device.height * phone.device.dpr) < 1, `canvas ${s.width}x${s.height}`);
    expect(scroll[0] <= scroll[2] && scroll[1] <= scroll[3], `page scrolls: ${scroll}`);
    expect(scroll[4] === 'none', 'the canvas lets the browser take touches');
  });

  await check('the splash shows first, then the menu', async () => {
    const splash = await screen(phone, 'splash');
    expect(white(await phone.colourAt(splash, 60, 60)), 'no white splash backdrop');
    await waitForMenu(phone);
    expect(Date.now() - started > 3000, 'the splash went before its 3.5 s');
    await screen(phone, 'menu');
  });

  await check('sound waits for the first touch and runs after it', async () => {
    const state = () => phone.read(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    expect((await state()) === 'suspended', `before a touch the sound is ${await state()}`);
    await phone.tap(10, 10);  // nothing there
    await sleep(300);
    expect((await state()) === 'running', `after a touch the sound is ${await state()}`);
  });

  // The menu stands with only its circle animating: it presents at the page's frame rate.
  const menuStart = await phone.counters();
  await sleep(3000);
  const menuEnd = await phone.counters();

  await check('Play opens the help before the first game, and back closes it onto the board', async () => {
    expect((await phone.store())[KEYS.needHelp] !== 'false', 'the help was already taken for shown');
    await phone.tap(...p.play);
    await phone.waitForColour('the help', ...p.helpMargin, brown);
    await sleep(500);
    await screen(phone, 'help');
    expect((await phone.store())[KEYS.needHelp] === 'false', 'the help flag is not stored as shown');
    await phone.back();
    await waitForBoard(phone);
    await screen(phone, 'board');
  });

  // A game without input: the piece falls a row a second, and nothing else changes.
  const idleStart = await phone.counters();
  await sleep(4000);
  const idleEnd = await phone.counters();

  let dropped = null;
  await check('a swipe down drops the piece, and back pauses the game and stores it', async () => {
    await phone.swipe(p.board[0], p.board[1], 0, -220);
    dropped = await pauseAndRead(phone, 'pause');
    expect(dropped && dropped.cells.length === 4, `stored ${JSON.stringify(dropped)}`);
    expect(Math.min(...dropped.cells.map((c) => c.y)) === 0, 'the piece did not land on the floor');
    expect(dropped.score === 10, `score ${dropped.score} after one landing`);
  });
  const A = cellsOf(dropped);

  await check('the stored game is there after a reload', async () => {
    const before = (await phone.store())[KEYS.record];
    await phone.reload();
    expect((await phone.store())[KEYS.record] === before, 'the reloaded page lost the stored game');
    await waitForMenu(phone);
    await phone.tap(...p.play);
    await waitForQuestion(phone);
    await screen(phone, 'continue-question');
    await phone.tap(...p.questionLeft);
    await waitForBoard(phone);
    const again = await pauseAndRead(phone);
    expect(same(cellsOf(again), A), `the continued game holds ${JSON.stringify(cellsOf(again))}`);
  });

  await check('two swipes right move the piece two columns', async () => {
    await newGame(phone);
    await phone.swipe(p.board[0], p.board[1], 160, 0);
    await phone.swipe(p.board[0], p.board[1], 160, 0);
    await phone.swipe(p.board[0], p.board[1], 0, -220);
    const moved = cellsOf(await pauseAndRead(phone));
    expect(same(moved, A.map(([x, y]) => [x + 2, y])), `landed at ${JSON.stringify(moved)}, dropped unmoved at ${JSON.stringify(A)}`);
  });

  await check('a swipe left moves it one column back', async () => {
    await newGame(phone);
    await phone.swipe(p.board[0], p.board[1], -160, 0);
    await phone.swipe(p.board[0], p.board[1], 0, -220);
    const moved = cellsOf(await pauseAndRead(phone));
    expect(same(moved, A.map(([x, y]) => [x - 1, y])), `landed at ${JSON.stringify(moved)}`);
  });

  await check('a tap turns the piece', async () => {
    await newGame(phone);
    await sleep(2200);  // clear of the top row
    await phone.tap(...p.board);
    await phone.swipe(p.board[0], p.board[1], 0, -220);
    const turned = cellsOf(await pauseAndRead(phone));
    expect(turned.length === 4 && !same(turned, A), `landed as ${JSON.stringify(turned)}`);
    expect(same(box(turned), box(A).reverse()), `its box ${box(turned)} is not ${box(A)} turned`);
  });

  await check('a full row clears and scores', async () => {
    // A stored game whose floor row lacks just the cells the piece fills when moved two columns right.
    const gap = new Set(A.filter(([, y]) => y === 0).map(([x]) => x + 2));
    const floor = [...Array(10).keys()].filter((x) => !gap.has(x));
    await phone.tap(...p.pauseHome);
    await waitForMenu(phone);
    await phone.writeRecord(`500=1=0=${floor.map((x) => `${x}-0-3#`).join('')}`);
    await phone.reload();
    await waitForMenu(phone);
    await phone.tap(...p.play);
    await waitForQuestion(phone);
    await phone.tap(...p.questionLeft);
    await waitForBoard(phone);
    await phone.swipe(p.board[0], p.board[1], 160, 0);
    await phone.swipe(p.board[0], p.board[1], 160, 0);
    await phone.swipe(p.board[0], p.board[1], 0, -220);
    await sleep(150);
    await screen(phone, 'row-clearing');
    await sleep(1000);
    const after = await pauseAndRead(phone);
    expect(after && after.rows === 1, `removed rows ${after && after.rows}`);
    expect(after.score > 510, `score ${after.score} from 500`);
    const rest = A.filter(([, y]) => y > 0).map(([x, y]) => [x + 2, y - 1]);
    expect(same(cellsOf(after), rest), `left ${JSON.stringify(cellsOf(after))}, not ${JSON.stringify(rest)}`);
  });

  await check('a hidden tab stands the game still; shown again it goes on', async () => {
    await resume(phone);
    const before = await phone.counters();
    expect(before.background === 0, 'in the background before the tab was hidden');
    await phone.setHidden(true);
    const hidden = await phone.counters();
    await sleep(1000);
    const still = await phone.counters();
    expect(hidden.background === 1 && still.background === 1, 'the game did not go to the background');
    expect(still.run === hidden.run, `${still.run - hidden.run} frames ran while hidden`);
    await phone.setHidden(false);
    await sleep(500);
    const back = await phone.counters();
    expect(back.background === 0 && back.run > still.run, 'the game did not come back');
  });

  await check('the revive stand-in, watched to its end, revives the game', async () => {
    await pauseAndRead(phone);
    await newGame(phone);
    expect(await dropUntil(phone, () => advertShown(phone)), 'no revive was offered');
    await screen(phone, 'revive-stand-in');
    await phone.waitFor('the stand-in to end', () => document.getElementById('advert').hidden, 8000);
    // Play resumes a second after the revive.
    await sleep(1800);
    await screen(phone, 'revived');
    const revived = await pauseAndRead(phone);
    expect(phone.console.some((line) => line.includes('reward earned')), 'the stand-in paid nothing');
    // Rows 15 to 22 are emptied; what a piece left above the board stays, unseen.
    const kept = revived.cells.filter((c) => c.y >= 15 && c.y <= 22);
    expect(kept.length === 0, `blocks stay in the top eight rows: ${JSON.stringify(kept)}`);
  });

  await check('with the revive used, the next overflow ends the game', async () => {
    await resume(phone);
    const ended = () => phone.store().then((s) => s[KEYS.record] === '');
    expect(await dropUntil(phone, async () => (await advertShown(phone)) || (await ended())), 'the game did not end');
    expect(!(await advertShown(phone)), 'a second revive was offered');
    await sleep(2500);
    await screen(phone, 'game-over');
  });

  await check('the revive stand-in, closed early, brings no revive', async () => {
    await phone.back();  // the game-over panel's back plays again
    await waitForBoard(phone);
    expect(await dropUntil(phone, () => advertShown(phone)), 'no revive was offered');
    await phone.page.tap('#advert button');
    await sleep(600);
    await screen(phone, 'no-reward-toast');
    expect(phone.console.some((line) => line.includes('no reward')), 'the stand-in was not closed');
    const end = Date.now() + 6000;
    let record = (await phone.store())[KEYS.record];
    while (record !== '' && Date.now() < end) {
      await sleep(200);
      record = (await phone.store())[KEYS.record];
    }
    expect(record === '', 'the game went on without a revive');
    await screen(phone, 'game-over-no-reward');
  });

  await check('no page error', async () => {
    expect(phone.errors.length === 0, phone.errors.join('; '));
  });

  const rate = (from, to, key, span) => ((to[key] - from[key]) / span).toFixed(1);
  console.log(`figures: first visit downloaded ${(downloaded / 1048576).toFixed(2)} MB (gzip)`);
  console.log(`figures: first frame ${Math.round(first.firstFrameMs)} ms after navigation`);
  console.log(`figures: menu ${rate(menuStart, menuEnd, 'shown', 3)} frames shown/s, page ${rate(menuStart, menuEnd, 'display', 3)} display frames/s`);
  console.log(`figures: game without input ${rate(idleStart, idleEnd, 'shown', 4)} frames shown/s of ${rate(idleStart, idleEnd, 'run', 4)} run/s`);
  await phone.close();
  return { downloaded, first };
}

async function secondPhone(browser, url) {
  const phone = await Phone.open(browser, PHONES[1]);
  await phone.goto(url);
  const p = at(await phone.designHeight());
  await check(`${phone.device.name}: the menu fills the screen and Play leads to the board`, async () => {
    const s = await phone.size();
    expect(s.cssWidth === phone.device.width && s.cssHeight === phone.device.height, `canvas css ${s.cssWidth}x${s.cssHeight}`);
    expect(Math.abs(s.width - phone.device.width * phone.device.dpr) < 1, `canvas ${s.width}x${s.height}`);
    await waitForMenu(phone);
    await screen(phone, 'menu');
    await phone.tap(...p.play);
    await phone.waitForColour('the help', ...p.helpMargin, brown);
    await sleep(500);
    await screen(phone, 'help');
    await phone.back();
    await waitForBoard(phone);
    await phone.swipe(p.board[0], p.board[1], 0, -220);
    const record = await pauseAndRead(phone, 'pause');
    expect(record && record.cells.length === 4, `stored ${JSON.stringify(record)}`);
  });

  // Paused, so the picture stands as it was.
  await check(`${phone.device.name}: a lost WebGL context is rebuilt and drawn whole`, async () => {
    const before = await screen(phone, 'before-context-loss');
    await phone.read(() => {
      const gl = document.getElementById('canvas').getContext('webgl');
      window.loseContext = gl.getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await sleep(500);
    await phone.read(() => window.loseContext.restoreContext());
    await phone.waitFor('the context back', () => !document.getElementById('canvas').getContext('webgl').isContextLost());
    await sleep(1500);
    const after = await screen(phone, 'after-context-loss');
    expect(phone.console.some((line) => line.includes('WebGL context was given back')), 'no rebuild was logged');
    const points = [[120, 300], [375, (await phone.designHeight()) - 60], [650, 700], [375, 90]];
    for (const point of points) {
      const a = await phone.colourAt(before, ...point);
      const b = await phone.colourAt(after, ...point);
      expect(near(a, b, 24), `at ${point}: ${a} before, ${b} after`);
    }
    expect(phone.errors.length === 0, phone.errors.join('; '));
  });
  await phone.close();
}

async function chinese(url, englishMenu) {
  // The languages a browser set to Chinese asks pages for.
  const browser = await launch(['--lang=zh-CN', '--accept-lang=zh-CN,zh']);
  try {
    const phone = await Phone.open(browser, { ...PHONES[0], name: 'chinese-412x915' });
    await phone.goto(url);
    await waitForMenu(phone);
    const p = at(await phone.designHeight());
    await check('a Chinese browser gets the game in Chinese', async () => {
      const menu = await screen(phone, 'menu');
      expect((await phone.read(() => navigator.language)) === 'zh-CN', 'the browser is not Chinese');
      // The best-score caption, under the score in the circle, against the score itself, which
      // reads the same in both languages.
      const H = await phone.designHeight();
      const differing = async (x, y, width, height) => {
        let count = 0;
        for (let dx = -width; dx <= width; dx += 6) {
          for (let dy = -height; dy <= height; dy += 6) {
            const a = await phone.colourAt(menu, x + dx, y + dy);
            const b = await englishMenu.colourAt(englishMenu.shot, x + dx, y + dy);
            if (!near(a, b, 30)) count++;
          }
        }
        return count;
      };
      const caption = await differing(375, 0.78 * H - 95, 90, 12);
      const score = await differing(375, 0.78 * H, 30, 12);
      expect(score <= 2, `the score differs at ${score} points: the two menus cannot be compared`);
      expect(caption > 10, `the best-score caption looks as in English (${caption} points differ)`);
      await phone.tap(...p.play);
      await phone.waitForColour('the help', ...p.helpMargin, brown);
      await sleep(500);
      await screen(phone, 'help');
      expect(phone.errors.length === 0, phone.errors.join('; '));
    });
    await phone.close();
  } finally {
    await browser.close();
  }
}

// The menu's About opens the page shipped beside the game in a tab of its own.
async function aboutPage(browser, url) {
  const phone = await Phone.open(browser, { ...PHONES[1], name: 'about' });
  await phone.goto(url);
  await waitForMenu(phone);
  const p = at(await phone.designHeight());
  await check('About opens the page shipped beside the game', async () => {
    await phone.tap(10, 10);  // the first touch starts the sound, as the page wants a gesture first
    const opened = browser.waitForTarget((target) => target.url().endsWith('/about.html'), { timeout: 5000 });
    await phone.tap(...p.about);
    const page = await (await opened).page();
    await page.waitForFunction(() => document.readyState === 'complete');
    const text = await page.evaluate(() => document.body.innerText);
    expect(/Version \d+\.\d+\.\d+/.test(text) && text.includes('MIT License'), `the About page reads: ${text.slice(0, 80)}`);
    await page.close();
    expect(phone.errors.length === 0, phone.errors.join('; '));
  });
  await phone.close();
}

async function refusedStorage(browser, url) {
  const phone = await Phone.open(browser, { ...PHONES[0], name: 'no-storage' });
  await phone.page.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = () => {
      throw new DOMException('The user denied permission to access the database.', 'SecurityError');
    };
  });
  await phone.goto(url);
  await waitForMenu(phone);
  const p = at(await phone.designHeight());
  await check('a browser that refuses storage gets one line, and a game with its defaults', async () => {
    const lines = phone.console.filter((line) => line.includes('keeps no data'));
    expect(lines.length === 1, `${lines.length} lines about storage`);
    await phone.tap(...p.play);
    await phone.waitForColour('the help', ...p.helpMargin, brown);
    await phone.back();
    await waitForBoard(phone);
    await phone.swipe(p.board[0], p.board[1], 0, -220);
    const record = await pauseAndRead(phone);
    expect(record && record.cells.length === 4, 'the game did not play');
    expect(phone.console.filter((line) => line.includes('keeps no data')).length === 1, 'more lines about storage');
    expect(phone.errors.length === 0, phone.errors.join('; '));
  });
  await phone.close();
}

const server = await serve(site, 0);
const url = `http://127.0.0.1:${server.address().port}/?seed=${SEED}`;
console.log(`serving ${site} at ${url}`);
try {
  const browser = await launch();
  try {
    await mainPhone(browser, url);
    await secondPhone(browser, url);
    await refusedStorage(browser, url);
    await aboutPage(browser, url);
    // The English menu, for the Chinese one to be told from.
    const english = await Phone.open(browser, { ...PHONES[0], name: 'english-412x915' });
    await english.goto(url);
    await waitForMenu(english);
    english.shot = await english.screenshot();
    await chinese(url, english);
    await english.close();
  } finally {
    await browser.close();
  }
} catch (error) {
  failed++;
  console.log(`FAIL  the run stopped: ${error.stack}`);
} finally {
  server.close();
  for (const profile of profiles) fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
