// Figures of the web build in headless chromium on the software rasteriser, 390 x 844 portrait:
// the site's size (raw and gzipped, file by file), the time from navigation to an interactive lobby
// (first visit, whose ads consent form is tapped as soon as it shows, and a visit served by the
// offline copy; each also up to the start of the intro cut scene, which lasts 3 s of game time by
// design), the frame times of a run (requestAnimationFrame intervals, and the game's own work per
// frame), and the peak JS heap + WebAssembly memory.
// Goals: site <= 12 MB raw and <= 5 MB gzipped, lobby within 3 s, frames within 16.7 ms, memory
// <= 256 MB.
//
// usage: node bench/web_bench.mjs SITE_DIR   (scripts/web --build-only makes the site)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { openSite, launchBrowser, phonePage, waitForStatus, reachLobby } from '../tests/web/web_driver.mjs';

const site = process.argv[2];
if (!site) {
  console.error('usage: node bench/web_bench.mjs SITE_DIR');
  process.exit(2);
}
const MB = 1024 * 1024;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : 0;
};

let raw = 0;
let gz = 0;
for (const name of fs.readdirSync(site).sort()) {
  const bytes = fs.readFileSync(path.join(site, name));
  const packed = zlib.gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  gz += packed;
  console.log(`  ${name.padEnd(24)} ${(bytes.length / 1024).toFixed(0).padStart(6)} KiB ${(packed / 1024).toFixed(0).padStart(6)} KiB gzipped`);
}

const server = await openSite(site);
const browser = await launchBrowser();
const figures = { siteRawMB: raw / MB, siteGzipMB: gz / MB };
try {
  const { page } = await phonePage(browser);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  let peak = 0;
  const sample = async () => {
    const m = await cdp.send('Performance.getMetrics').catch(() => null);
    const heap = m ? m.metrics.find((x) => x.name === 'JSHeapTotalSize').value : 0;
    const wasm = await page.evaluate(() => (window.Module && Module.HEAP8 ? Module.HEAP8.buffer.byteLength : 0))
      .catch(() => 0);
    peak = Math.max(peak, heap + wasm);
  };
  const sampler = setInterval(sample, 250);

  // Every status the game gives the page, with its time from navigation (ms).
  await page.evaluateOnNewDocument(() => {
    window.tidaloStates = [];
    Object.defineProperty(window, 'Module', {
      configurable: true,
      set(module) {
        module.onTidaloStatus = (s) => window.tidaloStates.push({ state: s.state, ready: s.lobbyReady, time: s.time });
        Object.defineProperty(window, 'Module', { value: module, writable: true, configurable: true });
      },
    });
  });
  // Navigation to the lobby taking a tap, split at the start of the intro cut scene: before it the
  // page loads and the game starts; the cut scene itself runs 3 s of game time by the scene's design.
  const visit = async (what) => {
    await page.goto(server.url, { waitUntil: 'load' });
    const { status, consent } = await reachLobby(page, 180000);
    const states = await page.evaluate(() => window.tidaloStates);
    const intro = states.find((s) => s.state === 'Intro');
    const v = { lobbyMs: status.time, introMs: intro ? intro.time : -1 };
    if (consent) {
      v.consentShownMs = consent.shownMs;
      v.consentWaitMs = consent.tappedMs - consent.shownMs;
    }
    console.log(`${what}: ${JSON.stringify(v)}`);
    return v;
  };
  // First visit: nothing cached; the ads consent form comes first and is tapped as soon as it shows.
  const first = await visit('first visit');
  figures.lobbyFirstVisitMs = first.lobbyMs;
  figures.introFirstVisitMs = first.introMs;
  figures.consentShownMs = first.consentShownMs ?? -1;
  // Again, from the offline copy and the browser's cache; no form this time.
  const again = await visit('repeat visit');
  figures.lobbyRepeatVisitMs = again.lobbyMs;
  figures.introRepeatVisitMs = again.introMs;
  console.log(`peak so far ${(peak / MB).toFixed(1)} MB`);

  // A run played by the built-in player; the page's frame intervals while it plays.
  await page.goto(`${server.url}?autoplay=1&seed=1`, { waitUntil: 'load' });
  await waitForStatus(page, (s) => s.state === 'Play', 120000, 'a run');
  const intervals = await page.evaluate(() => new Promise((resolve) => {
    const out = [];
    let last = 0;
    const tick = (t) => {
      if (last) out.push(t - last);
      last = t;
      if (out.length < 600 && Module.tidaloStatus.state === 'Play') requestAnimationFrame(tick);
      else resolve(out);
    };
    requestAnimationFrame(tick);
  }));
  figures.runFrames = intervals.length;
  figures.medianFrameMs = median(intervals);
  figures.p95FrameMs = [...intervals].sort((a, b) => a - b)[Math.floor(intervals.length * 0.95)] || 0;
  figures.gameWorkMedianMs = await page.evaluate(() => Module._tidalo_web_median_frame_ms ?
    Module._tidalo_web_median_frame_ms() : -1);
  await sample();
  clearInterval(sampler);
  figures.peakMemoryMB = peak / MB;
} finally {
  await browser.close();
  server.close();
}

// Frame intervals follow the 60 Hz pacing to a few hundredths of a millisecond either way, hence
// the frame goal's small tolerance.
const goal = (ok) => (ok ? 'ok' : 'OVER');
console.log(`site size            ${figures.siteRawMB.toFixed(2)} MB raw (${goal(figures.siteRawMB <= 12)}), ` +
  `${figures.siteGzipMB.toFixed(2)} MB gzipped (${goal(figures.siteGzipMB <= 5)})`);
console.log(`lobby interactive    ${figures.lobbyFirstVisitMs.toFixed(0)} ms first visit ` +
  `(${goal(figures.lobbyFirstVisitMs <= 3000)}; the consent form took its tap at ` +
  `${figures.consentShownMs.toFixed(0)} ms), ${figures.lobbyRepeatVisitMs.toFixed(0)} ms again ` +
  `(${goal(figures.lobbyRepeatVisitMs <= 3000)})`);
console.log(`  of which loading   ${figures.introFirstVisitMs.toFixed(0)} ms first visit, ` +
  `${figures.introRepeatVisitMs.toFixed(0)} ms again (navigation to the intro cut scene; the rest is ` +
  'the cut scene and the consent form)');
console.log(`run frames           median ${figures.medianFrameMs.toFixed(2)} ms ` +
  `(${goal(figures.medianFrameMs <= 16.7 + 0.05)}), 95th percentile ${figures.p95FrameMs.toFixed(2)} ms over ` +
  `${figures.runFrames} frames; game work median ${figures.gameWorkMedianMs.toFixed(2)} ms`);
console.log(`peak memory          ${figures.peakMemoryMB.toFixed(1)} MB JS heap + WebAssembly ` +
  `(${goal(figures.peakMemoryMB <= 256)})`);
console.log(JSON.stringify(figures));
