// A phone-shaped page of the game in headless Chromium: touches in the game's design units (750
// wide, origin at the lower left), the browser's back, the tab hidden and shown, the game's store as
// the page keeps it, pixels of the screen, and the page's own counters. Every read of the page is
// made without a user gesture, which would start the page's sound by itself.
import { decodePng } from './png.mjs';

const DESIGN_WIDTH = 750;
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The game's store keys (the unfinished game, the help flag, the best score).
export const KEYS = {
  record: 'gqfaegfjseskkjxhslruwj',
  needHelp: 'kojuhsnhtwboeronphthpx',
  best: 'engtlpnnknzcuenckpvf',
};

export class Phone {
  static async open(browser, device) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const phone = new Phone(context, page, device);
    await phone.start();
    return phone;
  }

  constructor(context, page, device) {
    this.context = context;
    this.page = page;
    this.device = device;
    this.errors = [];
    this.console = [];
    this.transferred = 0;
  }

  async start() {
    const { page, device } = this;
    page.on('pageerror', (error) => this.errors.push('page error: ' + error.message));
    page.on('console', (message) => {
      this.console.push(message.text());
      if (message.type() === 'error') this.errors.push('console error: ' + message.text());
    });
    this.cdp = await page.createCDPSession();
    await this.cdp.send('Network.enable');
    this.cdp.on('Network.loadingFinished', (event) => {
      this.transferred += event.encodedDataLength;
    });
    await page.emulate({
      viewport: {
        width: device.width,
        height: device.height,
        deviceScaleFactor: device.dpr,
        isMobile: true,
        hasTouch: true,
      },
      userAgent: device.userAgent,
    });
  }

  async goto(url) {
    await this.page.goto(url, { waitUntil: 'load' });
    await this.waitFor('the game to show its first frame', () => Module.counters.firstFrameMs !== null);
  }

  async reload() {
    await this.page.reload({ waitUntil: 'load' });
    await this.waitFor('the game to show its first frame', () => Module.counters.firstFrameMs !== null);
  }

  // The value of an expression (or function) in the page, read without a user gesture.
  async read(expression, ...args) {
    const source = typeof expression === 'function'
      ? `(${expression})(${args.map((a) => JSON.stringify(a)).join(',')})`
      : expression;
    const { result, exceptionDetails } = await this.cdp.send('Runtime.evaluate', {
      expression: source,
      returnByValue: true,
      awaitPromise: true,
      userGesture: false,
    });
    if (exceptionDetails) {
      throw new Error(`in the page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    }
    return result.value;
  }

  async waitFor(what, predicate, timeoutMs = 15000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      if (await this.read(predicate).catch(() => false)) return;
      if (Date.now() > end) throw new Error('timed out waiting for ' + what);
      await sleep(50);
    }
  }

  async size() {
    if (!this.layout) {
      this.layout = await this.read(() => {
        const c = document.getElementById('canvas');
        return { cssWidth: c.clientWidth, cssHeight: c.clientHeight, width: c.width, height: c.height };
      });
      this.layout.designHeight = (DESIGN_WIDTH * this.layout.height) / this.layout.width;
    }
    return this.layout;
  }

  // Design units to the page's CSS pixels, where touches land.
  async cssPoint(x, y) {
    const s = await this.size();
    return { x: (x / DESIGN_WIDTH) * s.cssWidth, y: s.cssHeight * (1 - y / s.designHeight) };
  }

  async designHeight() {
    return (await this.size()).designHeight;
  }

  async touch(type, x, y) {
    const point = await this.cssPoint(x, y);
    await this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: type === 'touchEnd' ? [] : [{ x: point.x, y: point.y, id: 1 }],
    });
  }

  async tap(x, y) {
    await this.touch('touchStart', x, y);
    await sleep(60);
    await this.touch('touchEnd', x, y);
    await sleep(120);
  }

  async swipe(x, y, dx, dy) {
    await this.touch('touchStart', x, y);
    const steps = 4;
    for (let i = 1; i <= steps; i++) {
      await sleep(20);
      await this.touch('touchMove', x + (dx * i) / steps, y + (dy * i) / steps);
    }
    await sleep(20);
    await this.touch('touchEnd', x + dx, y + dy);
    await sleep(150);
  }

  // The browser's back button.
  async back() {
    await this.read(() => history.back());
    await sleep(300);
  }

  async setHidden(hidden) {
    const { windowId } = await this.cdp.send('Browser.getWindowForTarget');
    await this.cdp.send('Browser.setWindowBounds', {
      windowId,
      bounds: { windowState: hidden ? 'minimized' : 'normal' },
    });
    await sleep(300);
  }

  // The game's store as the page holds it (the data folder), as key -> text.
  async store() {
    const text = await this.read(() => {
      try {
        return Module.FS.readFile('/data/settings.plist', { encoding: 'utf8' });
      } catch (error) {
        return '';
      }
    });
    const values = {};
    const pattern = /<key>([^<]*)<\/key>\s*(?:<(string|integer|real)>([^<]*)<\/\2>|<(string)\/>|<(true|false)\/>)/g;
    for (const m of text.matchAll(pattern)) {
      values[m[1]] = m[3] ?? (m[4] ? '' : m[5]);
    }
    return values;
  }

  // The stored unfinished game: header numbers and the cells, or null.
  async record() {
    const text = (await this.store())[KEYS.record] ?? '';
    return parseRecord(text);
  }

  // Replaces the stored unfinished game in the page's data folder and in the browser's storage; the
  // game reads it at its next start.
  async writeRecord(text) {
    await this.read((key, value) => new Promise((resolve, reject) => {
      const path = '/data/settings.plist';
      let plist = Module.FS.readFile(path, { encoding: 'utf8' });
      const entry = `<key>${key}</key>\n\t<string>${value}</string>`;
      const old = new RegExp(`<key>${key}</key>\\s*(<string>[^<]*</string>|<string/>)`);
      plist = old.test(plist) ? plist.replace(old, entry) : plist.replace('</dict>', entry + '\n</dict>');
      Module.FS.writeFile(path, plist);
      Module.FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
    }), KEYS.record, text);
  }

  async counters() {
    return this.read(() => ({
      display: Module.counters.displayFrames,
      run: Module._brickvale_frames_run(),
      shown: Module._brickvale_frames_shown(),
      background: Module._brickvale_in_background(),
      firstFrameMs: Module.counters.firstFrameMs,
    }));
  }

  async screenshot(path) {
    const data = await this.page.screenshot(path ? { path } : {});
    return decodePng(Buffer.from(data));
  }

  // The colour on screen at a design point now.
  async colour(x, y) {
    const p = await this.cssPoint(x, y);
    const s = await this.size();
    const clip = {
      x: Math.min(Math.max(0, p.x - 1), s.cssWidth - 2),
      y: Math.min(Math.max(0, p.y - 1), s.cssHeight - 2),
      width: 2,
      height: 2,
    };
    const shot = decodePng(Buffer.from(await this.page.screenshot({ clip })));
    const i = (Math.floor(shot.height / 2) * shot.width + Math.floor(shot.width / 2)) * 4;
    return [shot.pixels[i], shot.pixels[i + 1], shot.pixels[i + 2]];
  }

  // Waits until the colour at a design point passes `test`; a slow machine draws fewer frames.
  async waitForColour(what, x, y, test, timeoutMs = 20000) {
    const end = Date.now() + timeoutMs;
    let seen;
    for (;;) {
      seen = await this.colour(x, y);
      if (test(seen)) return seen;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what} (colour ${seen})`);
      await sleep(100);
    }
  }

  // The colour at a design point of a screenshot.
  async colourAt(shot, x, y) {
    const p = await this.cssPoint(x, y);
    const px = Math.min(shot.width - 1, Math.round(p.x * this.device.dpr));
    const py = Math.min(shot.height - 1, Math.round(p.y * this.device.dpr));
    const i = (py * shot.width + px) * 4;
    return [shot.pixels[i], shot.pixels[i + 1], shot.pixels[i + 2]];
  }

  async close() {
    await this.context.close();
  }
}

export function parseRecord(text) {
  if (!text) return null;
  const parts = text.split('=');
  if (parts.length !== 4) return null;
  const cells = parts[3].split('#').filter(Boolean).map((entry) => {
    const [x, y, colour] = entry.split('-').map(Number);
    return { x, y, colour };
  });
  return { score: Number(parts[0]), level: Number(parts[1]), rows: Number(parts[2]), cells };
}
