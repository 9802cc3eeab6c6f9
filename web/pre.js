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

  // env(safe-area-inset-*) in CSS pixels, side 0..3 = left, top, right, bottom.
  Module.tidaloSafeArea = function (side) {
    var probe = document.getElementById('safe-area');
    if (!probe) return 0;
    var style = getComputedStyle(probe);
    var names = ['padding-left', 'padding-top', 'padding-right', 'padding-bottom'];
    return parseFloat(style.getPropertyValue(names[side])) || 0;
  };
})();
