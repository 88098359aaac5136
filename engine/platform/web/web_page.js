// The page around the game (run before it starts): stored settings kept in IndexedDB, the
// browser's back navigation counted as back-key presses, sound and tilt switched on at the
// first touch (browsers and iOS only allow them after one), the screen kept awake, and the
// game's log on the console.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];

// The page address's options, as the desktop's command line: ?scene=NAME&autopilot&seed=N.
Module.arguments = (function () {
  var args = [], query = new URLSearchParams(window.location.search);
  if (query.get('scene')) args.push('--scene', query.get('scene'));
  if (query.has('autopilot')) args.push('--autopilot');
  if (/^[0-9]+$/.test(query.get('seed') || '')) args.push('--seed', query.get('seed'));
  return args;
})();
Module.preRun.push(function () {
  ENV.UPDRAFT_ASSETS = '/assets';
  // The settings folder lives in IndexedDB; the game starts once what is stored there is read.
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('stored-settings');
  FS.syncfs(true, function (err) {
    if (err) console.log('settings: the browser storage cannot be read (' + err + ')');
    removeRunDependency('stored-settings');
  });
});

// Called after the game wrote its settings file: IDBFS copies the changed files in one
// IndexedDB transaction, so a stored record is always a whole file.
(function () {
  var busy = false, again = false;
  Module.storeSettings = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.log('settings: the browser storage cannot be written (' + err + ')');
      if (again) { again = false; Module.storeSettings(); }
    });
  };
})();

Module.print = function (text) { console.log(text); };
Module.printErr = function (text) { console.log(text); };  // the game's log, not page errors

// Back navigation: an entry of our own on the history, put back after each press.
Module.backPresses = 0;
if (window.history && history.pushState) {
  history.pushState({updraft: 1}, '');
  window.addEventListener('popstate', function () {
    Module.backPresses++;
    history.pushState({updraft: 1}, '');
  });
}

(function () {
  var lock = null;
  Module.keepAwake = function () {
    Module.wantsAwake = true;
    if (lock || !navigator.wakeLock) return;
    navigator.wakeLock.request('screen').then(function (l) {
      lock = l;
      l.addEventListener('release', function () { lock = null; });
    }).catch(function () {});
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible' && Module.wantsAwake) Module.keepAwake();
  });
})();

(function () {
  var asked = false;
  function onTouch() {
    var audio = Module.audio;
    if (audio && audio.context && audio.context.state !== 'running' && !audio.held) audio.context.resume();
    if (asked) return;
    asked = true;
    // On a phone: the whole screen, held in landscape, where the browser allows it.
    var root = document.documentElement;
    if (window.matchMedia('(pointer: coarse)').matches && root.requestFullscreen) {
      root.requestFullscreen().then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(function () {});
    }
    if (typeof DeviceMotionEvent !== 'undefined' &&
        typeof DeviceMotionEvent.requestPermission === 'function') {
      DeviceMotionEvent.requestPermission().then(function (answer) {
        if (answer !== 'granted') console.log('canvas: tilt not allowed; the keys steer');
      }).catch(function () {});
    }
  }
  window.addEventListener('touchend', onTouch, true);
  window.addEventListener('mouseup', onTouch, true);
  window.addEventListener('keyup', onTouch, true);
})();

// The game asked to leave (the quit dialog's Yes): a page cannot close itself, so it says so.
Module.onQuit = function () {
  var ended = document.getElementById('ended');
  if (ended) ended.style.display = 'flex';
};
