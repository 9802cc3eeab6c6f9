// Shared by the web test and the web benchmark: the site served on the loopback address, Debian's
// chromium headless with WebGL 2 on its software rasteriser, and a phone-sized page with touch.
import { spawn, spawnSync } from 'node:child_process';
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

export const CONSENT_WINDOW = 'UI/Window/UIConsentWindow/UIConsentWindow';
export const LOBBY_WINDOW = 'UI/Window/UILobbyWindow/UILobbyWindow';
export const OPTION_WINDOW = 'UI/Window/UIOptionWindow/UIOptionWindow';

// Taps the centre of a rectangle of the page (CSS pixels) with a touch.
export function tapCentre(page, rect) {
  return page.touchscreen.tap(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

// Waits for the interactive lobby and returns its status. The ads consent form that a first visit
// shows first is answered "Agree" as a person would: its button, found by name through the page,
// is tapped as soon as it takes a tap. `consent` tells when the form took its tap (page clock, ms)
// and when it was answered, or is null when no form came.
export async function reachLobby(page, timeout) {
  const started = Date.now();
  let consent = null;
  for (;;) {
    const probe = await page.evaluate((path) => {
      const M = window.Module;
      return {
        status: (M && M.tidaloStatus) || null,
        agree: M && M.tidaloButton ? M.tidaloButton(path, 'ButtonAgree') : null,
        now: performance.now(),
        failed: window.tidaloFailed || null,
      };
    }, CONSENT_WINDOW).catch(() => null);
    if (probe && probe.failed) throw new Error(`the page cannot start: ${probe.failed}`);
    if (probe && probe.status && probe.status.lobbyReady) return { status: probe.status, consent };
    // A tap lands on the next frame; one that the form missed is tried again a second later.
    if (probe && probe.agree && (!consent || probe.now - consent.tappedMs > 1000)) {
      if (!consent) consent = { shownMs: probe.now, tappedMs: probe.now, taps: 0 };
      consent.tappedMs = probe.now;
      ++consent.taps;
      await tapCentre(page, probe.agree);
    }
    if (Date.now() - started > timeout) {
      throw new Error(`no lobby within ${timeout / 1000} s: ${JSON.stringify(probe && probe.status)}`);
    }
    await new Promise((r) => setTimeout(r, 20));
  }
}

// Waits until the shown button `name` of the window at `windowPath` takes a tap, and taps it.
export async function tapButton(page, windowPath, name, timeout = 30000) {
  const started = Date.now();
  for (;;) {
    const rect = await page.evaluate((w, n) => (window.Module && Module.tidaloButton ? Module.tidaloButton(w, n) : null),
      windowPath, name).catch(() => null);
    if (rect) {
      await tapCentre(page, rect);
      return rect;
    }
    if (Date.now() - started > timeout) throw new Error(`no button ${name} of ${windowPath} within ${timeout / 1000} s`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The game's sound mix over the next `seconds` of the page, as a WAV file's bytes.
export async function recordSound(page, seconds) {
  const started = await page.evaluate(() => Module.tidaloStartAudioRecording());
  if (!started) throw new Error('the page has no sound output to record');
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const wav = await page.evaluate(() => Module.tidaloTakeAudioRecording());
  if (!wav) throw new Error(`no sound reached the page's audio output in ${seconds} s`);
  return Buffer.from(wav, 'base64');
}

// The peak and RMS levels (dBFS; -Infinity for silence) and the length of a sound file, by sox.
export function soundLevels(file) {
  const r = spawnSync('sox', [file, '-n', 'stats'], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`sox cannot read ${file}: ${r.stderr}`);
  const value = (label) => {
    const m = new RegExp(`^${label}\\s+(\\S+)`, 'm').exec(r.stderr);
    if (!m) throw new Error(`sox stats of ${file} has no "${label}"`);
    return m[1] === '-inf' ? -Infinity : Number(m[1]);
  };
  return { peakDb: value('Pk lev dB'), rmsDb: value('RMS lev dB'), seconds: value('Length s') };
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
