// Shared by the web test and the web benchmark: the site served on the loopback address, Debian's
// chromium headless with WebGL 2 on its software rasteriser, and a phone-sized page with touch.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export function openSite(site) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'web/serve.py'), site, '--port', '0', '--quiet'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (m) resolve({ url: m[1], close: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error(`the static server ended (${code})`)));
  });
}

export function launchBrowser() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows', '--autoplay-policy=no-user-gesture-required'],
    protocolTimeout: 600000,
    timeout: 180000,
  });
}

// 390 x 844 CSS pixels in portrait, one device pixel each, touch events on.
export async function phonePage(browser) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: false },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
  });
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(m.text()));
  page.on('pageerror', (e) => consoleLines.push(`pageerror: ${e.stack || e.message}`));
  return { page, consoleLines };
}

// Waits until the game's status (Module.tidaloStatus) passes `test`, and returns it.
export async function waitForStatus(page, test, timeout, what) {
  const started = Date.now();
  for (;;) {
    const status = await page.evaluate(() => (window.Module && Module.tidaloStatus) || null).catch(() => null);
    if (status && test(status)) return status;
    const failed = await page.evaluate(() => window.tidaloFailed || null).catch(() => null);
    if (failed) throw new Error(`the page cannot start: ${failed}`);
    if (Date.now() - started > timeout) throw new Error(`no ${what} within ${timeout / 1000} s: ${JSON.stringify(status)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Colours (4 bits a channel) of a PNG and the share of its columns that are not a single colour,
// worked out by the browser's own decoder.
export async function pictureStats(browser, png) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = `data:image/png;base64,${b64}`;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const colours = new Set();
      let covered = 0;
      // A column of one colour top to bottom is screen left blank.
      for (let x = 0; x < c.width; ++x) {
        let first = -1;
        let varied = false;
        for (let y = 0; y < c.height; ++y) {
          const i = (y * c.width + x) * 4;
          const key = ((d[i] >> 4) << 8) | ((d[i + 1] >> 4) << 4) | (d[i + 2] >> 4);
          colours.add(key);
          if (first < 0) first = key;
          else if (key !== first) varied = true;
        }
        if (varied) ++covered;
      }
      return { width: c.width, height: c.height, colours: colours.size, coveredColumns: covered / c.width };
    }, png.toString('base64'));
  } finally {
    await page.close();
  }
}
