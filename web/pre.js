// Runs inside the game's module before it starts: the data folder on the browser's storage, the
// language, the back gesture and the safe area, and the hooks the page and its tests read.
(function () {
  var storage = { busy: false, again: false, refused: null, told: false };

  function report(ok, reason) {
    if (ok) return;
    if (!Module.calledRun && !runtimeInitialized) { storage.refused = reason; return; }
    Module.ccall('tidalo_web_storage_synced', null, ['number', 'string'], [0, String(reason)]);
  }

  // Writes the data folder through to IndexedDB; a save that lands meanwhile goes in the next round.
  Module.tidaloStorageFlush = function () {
    if (storage.busy) { storage.again = true; return; }
    storage.busy = true;
    Module.tidaloStorageBusy = true;
    FS.syncfs(false, function (err) {
      storage.busy = false;
      if (err) report(false, err.message || err);
      if (storage.again) { storage.again = false; Module.tidaloStorageFlush(); return; }
      Module.tidaloStorageBusy = false;
    });
  };
  Module.tidaloStorageBusy = false;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    var params = new URLSearchParams(location.search);
    var lang = params.get('lang') || navigator.language || 'en';
    // The game reads its language from the locale, as on the desktop ("pt-BR" -> "pt_BR").
    ENV.LANG = lang.replace(/-/g, '_') + '.UTF-8';
    FS.mkdir('/data');
    try {
      FS.mount(IDBFS, {}, '/data');
    } catch (e) {
      storage.refused = 'cannot use IndexedDB: ' + e;
      return;
    }
    addRunDependency('tidalo-storage');
    FS.syncfs(true, function (err) {
      if (err) storage.refused = 'cannot read IndexedDB: ' + (err.message || err);
      removeRunDependency('tidalo-storage');
    });
  });
  Module.onRuntimeInitialized = function () {
    if (storage.refused) Module.ccall('tidalo_web_storage_synced', null, ['number', 'string'], [0, storage.refused]);
  };

  // The browser's back gesture is the game's back key: one history entry is kept for it.
  if (window.history && history.pushState) {
    history.pushState({ tidalo: true }, '');
    window.addEventListener('popstate', function () {
      history.pushState({ tidalo: true }, '');
      if (Module._tidalo_web_back) Module._tidalo_web_back();
    });
  }

  // The shown button `name` of the window at `path` ("UI/Window/UIConsentWindow/UIConsentWindow")
  // when a tap would reach it now, as {x, y, width, height} in CSS pixels; null otherwise.
  Module.tidaloButton = function (path, name) {
    if (!runtimeInitialized || !Module._tidalo_web_find_button) return null;
    Module.tidaloFoundButton = null;
    var found = Module.ccall('tidalo_web_find_button', 'number', ['string', 'string'], [path, name]);
    return found ? Module.tidaloFoundButton : null;
  };

  // For the page's tests: what the game's mixer hands to Web Audio, recorded from the start call
  // until the take call, which returns it as a WAV file of 32-bit float samples (base64), so that
  // levels past full scale are kept. The recording sits behind SDL's audio node, after the mix.
  Module.tidaloStartAudioRecording = function () {
    var sdl = Module.SDL2;
    var node = sdl && sdl.audio && sdl.audio.scriptProcessorNode;
    if (!node) return false;
    var recording = { rate: sdl.audioContext.sampleRate, channels: 0, blocks: [] };
    if (!node.tidaloFeed) node.tidaloFeed = node.onaudioprocess;
    node.onaudioprocess = function (e) {
      node.tidaloFeed.call(this, e);
      var buffer = e.outputBuffer;
      recording.channels = buffer.numberOfChannels;
      var block = [];
      for (var c = 0; c < buffer.numberOfChannels; ++c) block.push(new Float32Array(buffer.getChannelData(c)));
      recording.blocks.push(block);
    };
    Module.tidaloAudioRecording = recording;
    return true;
  };
  Module.tidaloTakeAudioRecording = function () {
    var recording = Module.tidaloAudioRecording;
    var node = Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
    if (node && node.tidaloFeed) node.onaudioprocess = node.tidaloFeed;
    Module.tidaloAudioRecording = null;
    if (!recording || !recording.channels) return null;
    var channels = recording.channels;
    var frames = 0;
    recording.blocks.forEach(function (b) { frames += b[0].length; });
    var bytes = new DataView(new ArrayBuffer(44 + frames * channels * 4));
    var text = function (at, s) { for (var i = 0; i < s.length; ++i) bytes.setUint8(at + i, s.charCodeAt(i)); };
    text(0, 'RIFF'); bytes.setUint32(4, 36 + frames * channels * 4, true); text(8, 'WAVE');
    text(12, 'fmt '); bytes.setUint32(16, 16, true); bytes.setUint16(20, 3, true); bytes.setUint16(22, channels, true);
    bytes.setUint32(24, recording.rate, true); bytes.setUint32(28, recording.rate * channels * 4, true);
    bytes.setUint16(32, channels * 4, true); bytes.setUint16(34, 32, true);
    text(36, 'data'); bytes.setUint32(40, frames * channels * 4, true);
    var at = 44;
    recording.blocks.forEach(function (b) {
      for (var j = 0; j < b[0].length; ++j) {
        for (var c = 0; c < channels; ++c) { bytes.setFloat32(at, b[c][j], true); at += 4; }
      }
    });
    var out = '';
    var u8 = new Uint8Array(bytes.buffer);
    for (var k = 0; k < u8.length; k += 0x8000) out += String.fromCharCode.apply(null, u8.subarray(k, k + 0x8000));
    return btoa(out);
  };

  // env(safe-area-inset-*) in CSS pixels, side 0..3 = left, top, right, bottom.
  Module.tidaloSafeArea = function (side) {
    var probe = document.getElementById('safe-area');
    if (!probe) return 0;
    var style = getComputedStyle(probe);
    var names = ['padding-left', 'padding-top', 'padding-right', 'padding-bottom'];
    return parseFloat(style.getPropertyValue(names[side])) || 0;
  };
})();
