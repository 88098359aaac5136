// The page around the game (run before it starts; the data folder's storage is in
// web_storage.js): the browser's back navigation counted as back-key presses, the installed
// app's offline copy, sound, tilt, full screen and landscape at the first touch (browsers and
// iOS only allow them after one), the screen kept awake in play, vibrations, the safe-area
// insets, and the game's log on the console.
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
});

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

// The installed app (manifest.webmanifest, sw.js from service_worker.js): the service worker
// keeps this build's files for visits with no network. A newer build it installed in the
// background during an earlier visit takes over at the start of the next one: the game waits
// (a run dependency) while the page asks, and the page reloads on the newer build's files
// before any of the older build runs, so no visit mixes the two. On a first visit the worker
// is registered once the menu is shown (loader.js calls Module.whenMenuShown): its copy of every
// file then does not compete with the menu's start, and the levels' data the page asks for at
// the menu comes over the network as it is. Every later visit asks for an update check once the
// menu is shown: a build whose install failed (a deploy half done) is tried again then, though
// its sw.js has not changed since.
(function () {
  var sw = navigator.serviceWorker;
  if (!sw || !window.isSecureContext) return;
  var hadController = !!sw.controller, reloading = false;
  sw.addEventListener('controllerchange', function () {
    if (hadController && !reloading) { reloading = true; window.location.reload(); }
  });
  function register() {
    return sw.register('sw.js').catch(function (err) { console.log('app: no offline copy (' + err + ')'); });
  }
  if (!hadController) {
    Module.whenMenuShown = register;
    return;
  }
  var registered = register();
  Module.whenMenuShown = function () {
    registered.then(function (reg) {
      if (reg) return reg.update();
    }).catch(function (err) { console.log('app: no update check (' + err + ')'); });
  };
  Module.preRun.push(function () {
    addRunDependency('app-update');
    var done = false;
    function carryOn() { if (!done) { done = true; removeRunDependency('app-update'); } }
    setTimeout(carryOn, 3000);  // a worker that does not answer does not hold the game
    function takeOver(worker) {
      console.log('app: a newer build is installed; starting it');
      worker.addEventListener('statechange', function () { if (worker.state === 'redundant') carryOn(); });
      worker.postMessage('updraft-take-over');
    }
    // The registration as it stands (no waiting for the network's check for a newer build).
    sw.getRegistration().then(function (reg) {
      if (reg && reg.waiting) takeOver(reg.waiting); else carryOn();
    }, carryOn);
  });
})();

// Keep-awake (the engine's keepScreenAwake, asked for when a level's camera starts): the
// Screen Wake Lock while the level plays, taken again when the page is shown again (the
// browser drops it when the page is hidden), let go when the level's scene unloads. A refusal
// is logged once and changes nothing else.
(function () {
  var lock = null, asking = false, refusalLogged = false;
  Module.wantsAwake = false;
  function ask() {
    if (lock || asking || !Module.wantsAwake || document.visibilityState !== 'visible') return;
    if (!navigator.wakeLock || !navigator.wakeLock.request) {
      if (!refusalLogged) { refusalLogged = true; console.log('device: this browser cannot keep the screen awake'); }
      return;
    }
    asking = true;
    var request;
    try { request = navigator.wakeLock.request('screen'); } catch (e) { request = Promise.reject(e); }
    Promise.resolve(request).then(function (l) {
      asking = false;
      if (!Module.wantsAwake) { l.release(); return; }
      lock = l;
      l.addEventListener('release', function () { if (lock === l) lock = null; });
    }, function (err) {
      asking = false;
      if (!refusalLogged) {
        refusalLogged = true;
        console.log('device: the screen may dim (wake lock refused: ' + ((err && err.name) || err) + ')');
      }
    });
  }
  Module.keepAwake = function () { Module.wantsAwake = true; ask(); };
  Module.releaseAwake = function () {
    Module.wantsAwake = false;
    if (lock) {
      var l = lock;
      lock = null;
      l.release().catch(function (err) { console.log('device: the wake lock was not let go (' + err + ')'); });
    }
  };
  document.addEventListener('visibilitychange', ask);
})();

// Haptics: a short vibration where the browser has one (the game asks at a ring, a coin, a
// crash, unless its option is off); elsewhere nothing.
(function () {
  var refusalLogged = false;  // the game asks often: said once
  Module.vibrate = function (ms) {
    try {
      if (typeof navigator.vibrate === 'function') navigator.vibrate(ms);
    } catch (e) {
      if (!refusalLogged) { refusalLogged = true; console.log('device: no vibration (' + e + ')'); }
    }
  };
})();

// The GUI keeps out of the notch and the rounded corners: the safe-area insets in CSS pixels
// (read from a hidden element padded by them), which the canvas scales to its pixels.
(function () {
  var probe = null;
  Module.safeAreaInsets = function () {
    if (!probe && document.body) {
      probe = document.createElement('div');
      probe.style.cssText = 'position:fixed;left:0;top:0;visibility:hidden;pointer-events:none;' +
          'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
      document.body.appendChild(probe);
    }
    if (!probe) return [0, 0, 0, 0];
    var s = getComputedStyle(probe);
    return [parseFloat(s.paddingLeft) || 0, parseFloat(s.paddingTop) || 0,
            parseFloat(s.paddingRight) || 0, parseFloat(s.paddingBottom) || 0];
  };
})();

// The first touch (or click or key): what browsers only allow after one.
(function () {
  var asked = false;
  function unlockAudio() {
    // The game's sound starts here: its AudioContext is made now (browsers keep one silent until
    // a touch anyway); from then on the game's sound and music switches decide what plays.
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    var audio = Module.audio || (Module.audio = {clips: {}, sources: {}});
    try {
      if (!audio.context) {
        audio.context = new Context();
        if (audio.held) audio.context.suspend();
        // Music asked for before the touch (web_audio_output.cpp) starts now.
        var waiting = audio.untilTouch || [];
        audio.untilTouch = [];
        waiting.forEach(function (start) { start(); });
      }
      // Not while a full-screen ad holds the game's sound.
      if (audio.context.state !== 'running' && !audio.held) {
        audio.context.resume().catch(function (err) { console.log('audio: the sound did not start (' + err + ')'); });
      }
      if (!audio.unlocked) {
        // Older iOS starts a context only once something played inside the touch.
        audio.unlocked = true;
        var node = audio.context.createBufferSource();
        node.buffer = audio.context.createBuffer(1, 1, 22050);
        node.connect(audio.context.destination);
        node.start(0);
      }
    } catch (e) {
      console.log('audio: the sound cannot be unlocked (' + e + ')');
    }
  }
  function landscape() {
    if (!screen.orientation || typeof screen.orientation.lock !== 'function') return;
    // A refusal leaves the page as it is (many browsers hold landscape only in full screen).
    var refused = function (err) { console.log('device: landscape not held (' + err + ')'); };
    try {
      Promise.resolve(screen.orientation.lock('landscape')).catch(refused);
    } catch (e) {
      refused(e);
    }
  }
  function onTouch() {
    unlockAudio();
    if (asked) return;
    asked = true;
    // On a phone: the whole screen, held in landscape, where the browser allows it; a refusal
    // leaves the page as it is.
    if (!window.matchMedia('(pointer: coarse)').matches) return;
    var root = document.documentElement;
    var installed = window.matchMedia('(display-mode: fullscreen)').matches;
    if (!installed && !document.fullscreenElement && typeof root.requestFullscreen === 'function') {
      var request;
      try { request = root.requestFullscreen({navigationUI: 'hide'}); } catch (e) { request = Promise.reject(e); }
      Promise.resolve(request).then(landscape, function (err) {
        console.log('device: no full screen (' + err + ')');
        landscape();
      });
    } else {
      landscape();
    }
    if (typeof DeviceMotionEvent !== 'undefined' &&
        typeof DeviceMotionEvent.requestPermission === 'function') {
      DeviceMotionEvent.requestPermission().then(function (answer) {
        if (answer !== 'granted') {
          Module.motionRefused = true;  // the touch stick steers (controls AUTO)
          console.log('canvas: tilt not allowed; the touch stick and the keys steer');
        }
      }).catch(function (err) {
        Module.motionRefused = true;
        console.log('canvas: tilt not asked for (' + err + '); the touch stick and the keys steer');
      });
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
