// The page around the game: checks for WebGL 2 before anything is downloaded, draws the loading bar
// while the data file arrives, shows a readable message when the game cannot run, and registers
// the service worker that keeps the site for offline play.
(function () {
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');

  function cannotStart(text) {
    loading.style.display = 'none';
    document.getElementById('canvas').style.display = 'none';
    document.getElementById('why').textContent = text;
    document.getElementById('message').style.display = 'flex';
    console.error('tidalo: ' + text);
    window.tidaloFailed = text;
  }

  var probe = document.createElement('canvas');
  var gl = null;
  try { gl = probe.getContext('webgl2'); } catch (e) { gl = null; }
  if (!gl) {
    cannotStart('This browser does not offer WebGL 2, which the game draws with. ' +
                'Try a current version of Chrome, Firefox, Safari or Edge, or turn on hardware acceleration.');
    return;
  }
  var lost = gl.getExtension('WEBGL_lose_context');
  if (lost) lost.loseContext();

  window.Module = {
    canvas: document.getElementById('canvas'),
    // The game reads its sounds and pictures as files: the loader makes no browser audio or image
    // elements of them on the way (time and a second copy of every clip).
    noAudioDecoding: true,
    noImageDecoding: true,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // "Downloading data... (12/345)" while the data file arrives; "" once everything is ready.
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        fill.style.width = Math.min(100, 100 * Number(m[1]) / Number(m[2])) + '%';
        status.textContent = 'Loading… ' + Math.round(Number(m[2]) / 1048576 * 10) / 10 + ' MB';
      } else if (text) {
        status.textContent = text;
      }
    },
    monitorRunDependencies: function (left) { if (left === 0) fill.style.width = '100%'; },
    postRun: [function () { loading.style.display = 'none'; keepOffline(); }],
    tidaloCannotDraw: function (reason) { cannotStart('The game cannot draw in this browser: ' + reason); },
    onAbort: function (what) { cannotStart('The game stopped: ' + what); }
  };

  // Everything is asked for at once: the code and the data file (the scripts' own requests then
  // take the early downloads: the code is compiled as it streams in) and both scripts, which run in
  // order: the data file's loader first (it holds the start until the data is in), then the game.
  ['tidalo.wasm', 'tidalo.data'].forEach(function (href) {
    var early = document.createElement('link');
    early.rel = 'preload';
    early.href = href;
    early.as = 'fetch';
    early.crossOrigin = 'anonymous';
    document.head.appendChild(early);
  });
  ['data.js', 'tidalo.js'].forEach(function (src) {
    var script = document.createElement('script');
    script.src = src;
    script.async = false;
    script.onerror = function () { cannotStart('The game could not be downloaded. Check the connection and reload.'); };
    document.body.appendChild(script);
  });

  // The offline copy is made once the game runs: its download does not compete with the game's own.
  function keepOffline() {
    if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname === '127.0.0.1' ||
                                         location.hostname === 'localhost')) {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('tidalo: no offline copy: ' + e); });
    }
  }
})();
