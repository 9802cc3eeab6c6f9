// The web build in Debian's chromium, headless, with WebGL 2 on the software rasteriser, in a phone's
// portrait viewport with touch: the page reaches the drawn lobby (its consent form answered by a tap
// on its button, found by name), the lobby's sound comes out unclipped and the music and effects
// switches silence what they name, a tap on start begins a run, an autoplay session ends with its
// report on the console, the coins it saved outlive a reload, and a browser without WebGL 2 gets a
// readable message.
//
// usage: node web_test.mjs SITE_DIR OUT_DIR
import { strict as assert } from 'node:assert';
import fs from 'node:fs';
import path from 'node:path';
import {
  openSite, launchBrowser, phonePage, waitForStatus, pictureStats, reachLobby, tapCentre, tapButton, recordSound,
  soundLevels, LOBBY_WINDOW, OPTION_WINDOW,
} from './web_driver.mjs';

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node web_test.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

const server = await openSite(site);
const browser = await launchBrowser();
let failed = false;
try {
  // --- the lobby, drawn, and a tap on start --------------------------------------------------------
  {
    const { page, consoleLines } = await phonePage(browser);
    await page.goto(server.url, { waitUntil: 'load' });
    // A first visit asks for ads consent before the lobby: its "Agree" button takes a tap.
    const reached = await reachLobby(page, 120000);
    assert.ok(reached.consent, 'a first visit showed no consent form');
    const lobby = reached.status;
    const shot = path.join(out, 'web_lobby.png');
    await page.screenshot({ path: shot });
    const stats = await pictureStats(browser, fs.readFileSync(shot));
    console.log(`lobby: ${JSON.stringify(stats)}`);
    assert.equal(stats.width, 390);
    assert.equal(stats.height, 844);
    // A drawn scene: many colours over the whole screen, not one backdrop or a page of text.
    assert.ok(stats.colours >= 64, `the lobby shows only ${stats.colours} colours`);
    assert.ok(stats.coveredColumns >= 0.9, 'parts of the screen are blank');
    assert.equal(await page.$eval('#message', (e) => getComputedStyle(e).display), 'none');
    assert.ok(lobby.start.width > 0 && lobby.start.height > 0, 'the lobby has no start button');

    // The lobby's sound as the mixer sends it out: music and the sea's ambience, not clipped; the
    // options' music and effects switches each silence their own part. (The lobby's music plays
    // once, 20 s from the start of the intro, so the music is listened to first.)
    const pause = (ms) => new Promise((r) => setTimeout(r, ms));
    const listen = async (name, seconds) => {
      const file = path.join(out, `web_sound_${name}.wav`);
      fs.writeFileSync(file, await recordSound(page, seconds));
      const levels = soundLevels(file);
      console.log(`sound, ${name}: peak ${levels.peakDb} dBFS, RMS ${levels.rmsDb} dBFS over ${levels.seconds} s`);
      assert.ok(levels.seconds >= seconds / 2, `the sound of ${name} lasts ${levels.seconds} s`);
      return levels;
    };
    const audible = -50;
    const all = await listen('lobby', 4);
    assert.ok(all.rmsDb > audible, 'the lobby is silent');
    assert.ok(all.peakDb <= -1, `the lobby's mix peaks at ${all.peakDb} dBFS`);
    await tapButton(page, LOBBY_WINDOW, 'ButtonOption');
    await tapButton(page, OPTION_WINDOW, 'ButtonSEOff');
    await pause(1000);
    const music = await listen('music_only', 3);
    assert.ok(music.rmsDb > audible, 'with the effects off the music is gone too');
    await tapButton(page, OPTION_WINDOW, 'ButtonBgmOff');
    await pause(1000);
    const none = await listen('none', 2);
    assert.ok(none.peakDb < -80, `with music and effects off the game still sounds (peak ${none.peakDb} dBFS)`);
    await tapButton(page, OPTION_WINDOW, 'ButtonSEOn');
    await pause(1000);
    const effects = await listen('effects_only', 3);
    assert.ok(effects.rmsDb > audible, 'the effects did not come back');
    assert.ok(effects.rmsDb < all.rmsDb - 1, 'the music switch left the music on');
    await tapButton(page, OPTION_WINDOW, 'ButtonBgmOn');
    await page.keyboard.press('Escape');
    const back = await waitForStatus(page, (s) => s.lobbyReady, 30000, 'the lobby after the options');
    await tapCentre(page, back.start);
    const run = await waitForStatus(page, (s) => s.state === 'Start' || s.state === 'Play', 30000, 'a run');
    console.log(`tap on start: the run is in state ${run.state}`);
    await page.screenshot({ path: path.join(out, 'web_run.png') });
    assert.ok(!consoleLines.some((l) => /Storage: the browser/.test(l)), 'the storage refused the saves');
    await page.close();
  }

  // --- an autoplay session to its report, then a reload ----------------------------------------------
  {
    const { page, consoleLines } = await phonePage(browser);
    await page.goto(`${server.url}?autoplay=2&seed=1&autoplay-spend&bogus=1`, { waitUntil: 'load' });
    const started = Date.now();
    let report = null;
    while (!report && Date.now() - started < 900000) {
      for (const line of consoleLines) {
        if (!line.startsWith('{')) continue;
        try {
          const parsed = JSON.parse(line);
          if (parsed.runs) report = parsed;
        } catch (e) { /* not the report */ }
      }
      if (!report) await new Promise((r) => setTimeout(r, 500));
    }
    assert.ok(report, 'no report on the console within 15 minutes');
    fs.writeFileSync(path.join(out, 'web_report.json'), JSON.stringify(report, null, 2));
    assert.equal(report.runs.length, 2, 'the report has not two runs');
    assert.ok(!report.botGaveUp, 'the built-in player gave up');
    assert.ok(consoleLines.some((l) => l.includes('unknown query options, ignored: bogus')),
      'the unknown query option was not named');
    console.log(`autoplay: ${report.runs.length} runs, coins ${JSON.stringify(report.coins)}`);
    // The saves are written through to IndexedDB before the page goes.
    await page.waitForFunction(() => window.Module && Module.tidaloStorageBusy === false, { timeout: 30000 });
    await page.goto(server.url, { waitUntil: 'load' });
    const lobby = await waitForStatus(page, (s) => s.lobbyReady && s.coins >= 0, 90000, 'the lobby after a reload');
    console.log(`after the reload: ${lobby.coins} coins`);
    assert.equal(lobby.coins, report.coins.end, 'the coins saved by the runs were not kept');
    await page.close();
  }

  // --- no WebGL 2 ------------------------------------------------------------------------------------
  {
    const { page } = await phonePage(browser);
    await page.evaluateOnNewDocument(() => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
      };
    });
    await page.goto(server.url, { waitUntil: 'load' });
    const text = await page.$eval('#message', (e) => (getComputedStyle(e).display !== 'none' ? e.innerText : ''));
    assert.match(text, /WebGL 2/, 'no readable message without WebGL 2');
    await page.close();
  }
  console.log('web test: all passed');
} catch (e) {
  failed = true;
  console.error(e);
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
