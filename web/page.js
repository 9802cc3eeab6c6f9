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
    postRun: [function () { loading.style.display = 'none'; }],
    tidaloCannotDraw: function (reason) { cannotStart('The game cannot draw in this browser: ' + reason); },
    onAbort: function (what) { cannotStart('The game stopped: ' + what); }
  };

  // The data file's loader first (it starts the download and holds the start until it is in),
  // then the game.
  function load(src, then) {
    var script = document.createElement('script');
    script.src = src;
    script.onload = then || null;
    script.onerror = function () { cannotStart('The game could not be downloaded. Check the connection and reload.'); };
    document.body.appendChild(script);
  }
  load('data.js', function () { load('tidalo.js'); });

  if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname === '127.0.0.1' ||
                                       location.hostname === 'localhost')) {
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('tidalo: no offline copy: ' + e); });
  }
})();
