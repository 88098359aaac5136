// The page's loader (tools/web/web_site.py inlines it into index.html, so the loading screen's first
// paint waits on no other request). The files download at once and in parallel, counted on the
// bar as a share of their bytes (their sizes are written in at build time): the game's code, its
// compiled WebAssembly and the menu's data package. The game starts when they are in and WebGL
// is set up (prepareWebGl); after its first frame the levels' data package follows in the
// background. A level picked before it is in waits (app/web_main.cpp asks
// Module.waitForLevelData) with the same bar over the menu. A failed download says so, with a
// button that tries again: one that fails, stalls (no byte for Module.downloadStallMs), or
// whose bytes are not the build's (their size and SHA-256, written in at build time, checked
// before they are used). Every Module name the page and the game share is in
// docs/page_contract.md.
//
// Sections: the bar and its screen; downloads and their retry; the workers (wasm_worker.js,
// webgl_warm_up_worker.js, inlined by the build as text); the data packages; the start; the
// menu's first frame and the levels' package; a game that cannot go on; the closing screen.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var built = /*@SIZES@*/{};  // by file name: {size, sha256}, written in at build time
  var screen = document.getElementById('loading');
  var bar = document.getElementById('load-bar');
  var fill = document.getElementById('load-fill');
  var text = document.getElementById('load-text');
  var errorText = document.getElementById('load-error');
  var retry = document.getElementById('load-retry');
  var files = {};      // by name: {size, loaded, failed}
  var onBar = [];      // the files the bar counts
  var caption = 'Loading';
  var waitingForLevels = false;
  var stoppedMessage = null;  // the game cannot go on: said, with a reload button

  function file(name) {
    return files[name] || (files[name] = {size: built[name] ? built[name].size : 0, loaded: 0, failed: false});
  }

  function draw() {
    var got = 0, all = 0, failed = false;
    onBar.forEach(function (name) {
      var f = file(name);
      all += Math.max(f.size, f.loaded);
      got += f.loaded;
      failed = failed || f.failed;
    });
    var share = all ? got / all : 0;
    fill.style.width = (100 * share).toFixed(1) + '%';
    text.textContent = caption + ' ' + Math.floor(100 * share) + '%';
    bar.setAttribute('aria-valuenow', Math.floor(100 * share));
    if (stoppedMessage) return;
    errorText.hidden = retry.hidden = !failed;
    if (failed) errorText.textContent = 'The download stopped. Check the connection, then try again.';
  }

  function show(names, words, overGame) {
    onBar = names;
    caption = words;
    screen.classList.toggle('over-game', !!overGame);
    screen.hidden = false;
    draw();
  }

  // Failed downloads wait for the button, then go again.
  var retryWaiters = [];
  retry.addEventListener('click', function () {
    if (stoppedMessage) { window.location.reload(); return; }
    var waiters = retryWaiters;
    retryWaiters = [];
    errorText.hidden = retry.hidden = true;
    waiters.forEach(function (go) { go(); });
  });

  // A download that gets no byte for this long has stalled: a failed download, with Try again
  // (a test page may set Module.downloadStallMs shorter).
  var stallMs = Module.downloadStallMs > 0 ? Module.downloadStallMs : 15000;

  // Fetches `name` with its stall watch, counting its bytes into `f` as they arrive; resolves to
  // its bytes, checked against the build's (check). `again`: past the browser's HTTP cache,
  // which may hold the bytes that failed.
  function fetchBytes(name, f, again) {
    var abort = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var timer = 0;
    var stalled = false;
    var watch = function () {
      clearTimeout(timer);
      timer = setTimeout(function () { stalled = true; if (abort) abort.abort(); }, stallMs);
    };
    watch();
    var options = again ? {cache: 'reload'} : {};
    if (abort) options.signal = abort.signal;
    return fetch(name, options).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      if (!response.body) return response.arrayBuffer();
      var reader = response.body.getReader();
      var parts = [];
      var read = function () {
        return reader.read().then(function (part) {
          if (part.done) return;
          watch();
          parts.push(part.value);
          f.loaded += part.value.length;
          draw();
          return read();
        });
      };
      return read().then(function () { return joined(parts); });
    }).then(function (bytes) {
      clearTimeout(timer);
      return check(name, bytes);
    }, function (why) {
      clearTimeout(timer);
      throw stalled ? new Error('no bytes for ' + stallMs + ' ms') : why;
    });
  }
  function joined(parts) {
    var length = 0;
    parts.forEach(function (p) { length += p.length; });
    var all = new Uint8Array(length);
    var at = 0;
    parts.forEach(function (p) { all.set(p, at); at += p.length; });
    return all.buffer;
  }

  // Resolves to `bytes` when they are the build's file `name` (its size and SHA-256 were
  // written in at build time; where the page has no crypto.subtle, a page not served over
  // https, the size alone); fails otherwise.
  function check(name, bytes) {
    var want = built[name];
    if (!want) return Promise.resolve(bytes);
    if (bytes.byteLength !== want.size) {
      return Promise.reject(new Error(bytes.byteLength + ' bytes, not the build\'s ' + want.size));
    }
    if (!(window.crypto && crypto.subtle)) return Promise.resolve(bytes);
    return crypto.subtle.digest('SHA-256', bytes).then(function (digest) {
      var hex = Array.prototype.map.call(new Uint8Array(digest), function (b) {
        return (b < 16 ? '0' : '') + b.toString(16);
      }).join('');
      if (hex !== want.sha256) throw new Error('its bytes are not the build\'s');
      return bytes;
    });
  }

  // A file is in: the bar counts it whole, whatever its size was said to be.
  function finished(f) {
    f.loaded = Math.max(f.loaded, f.size);
    draw();
  }

  // A failed download waits for Try again, then `again()` goes once more.
  function failed(name, f, why, again) {
    console.log('download: ' + name + ' failed (' + why + ')');
    f.failed = true;
    f.loaded = 0;
    draw();
    return new Promise(function (go) { retryWaiters.push(go); }).then(again);
  }

  // Resolves to what `use` makes of the file's checked bytes; never fails.
  function download(name, use, again) {
    var f = file(name);
    f.loaded = 0;
    f.failed = false;
    return fetchBytes(name, f, again).then(use).then(function (result) {
      finished(f);
      return result;
    }, function (why) {
      return failed(name, f, why, function () { return download(name, use, true); });
    });
  }
  function asText(bytes) { return new TextDecoder().decode(bytes); }
  function asBytes(bytes) { return bytes; }
  function compile(bytes) { return WebAssembly.compile(bytes); }

  // A worker running the script the build inlined as the element `id`'s text; its end() stops
  // it and frees the code's address. Throws where workers cannot be made.
  function codeWorker(id) {
    var code = document.getElementById(id).textContent;
    var url = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));
    var worker;
    try {
      worker = new Worker(url);
    } catch (e) {
      URL.revokeObjectURL(url);
      throw e;
    }
    worker.end = function () { worker.terminate(); URL.revokeObjectURL(url); };
    return worker;
  }

  // The game's WebAssembly, downloaded and compiled by a worker, which keeps the compile off
  // the page's thread (a tenth of a second of it on a phone) and hands the compiled module
  // over with the bytes, which the page checks before the module is used. Where that does not
  // work (no workers, a browser that cannot hand a module over, a network error), the page
  // downloads and compiles it itself, with the retry that brings. Bytes that stall or are not
  // the build's are a failed download either way.
  function downloadWasm(name, again) {
    var inPage = function () { return download(name, compile, again); };
    if (typeof Worker === 'undefined' || typeof ReadableStream === 'undefined' ||
        !WebAssembly.compileStreaming) return inPage();
    var f = file(name);
    f.loaded = 0;
    f.failed = false;
    var bad = false;  // the bytes came and are not the build's, or stalled
    return new Promise(function (resolve, reject) {
      var worker = codeWorker('wasm-worker');
      var timer = 0;
      var watch = function () {
        clearTimeout(timer);
        timer = setTimeout(function () {
          worker.end();
          bad = true;
          reject(new Error('no bytes for ' + stallMs + ' ms'));
        }, stallMs);
      };
      watch();
      worker.onmessage = function (event) {
        var m = event.data;
        if (m.loaded) {
          watch();
          f.loaded += m.loaded;
          draw();
          return;
        }
        clearTimeout(timer);
        worker.end();
        if (m.module instanceof WebAssembly.Module) {
          resolve(check(name, m.bytes).then(function () { return m.module; }, function (why) {
            bad = true;
            throw why;
          }));
        } else {
          bad = !!m.bad;
          reject(new Error(m.failed));
        }
      };
      worker.onerror = function (event) {
        clearTimeout(timer);
        worker.end();
        reject(new Error(event.message));
      };
      worker.postMessage({url: new URL(name, window.location.href).href, again: !!again});
    }).then(function (module) {
      finished(f);
      return module;
    }, function (why) {
      if (bad) return failed(name, f, why, function () { return downloadWasm(name, true); });
      console.log('download: ' + name + ' in a worker failed (' + why + '): the page takes it');
      f.loaded = 0;
      return inPage();
    });
  }

  // Runs a data package's loader now; false when it threw (its error is reported to the
  // window at once, an inline script's errors are not thrown to the one who adds it).
  function runScript(code) {
    var error = null;
    var onError = function (event) { error = event.message; };
    window.addEventListener('error', onError);
    var script = document.createElement('script');
    script.text = code;
    document.head.appendChild(script);
    window.removeEventListener('error', onError);
    if (error) console.log('page: a data package\'s loader failed (' + error + ')');
    return !error;
  }
  // The game's code from a blob address, which the browser compiles off the main thread as it
  // would the file itself (emscripten then looks for nothing beside the script). Code that does
  // not run (not the build's, where the page could not check it) stops the start, said.
  function runScriptFile(code) {
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));
    var onError = function (event) {
      if (event.filename !== script.src) return;
      console.log('page: the game\'s code failed (' + event.message + ')');
      stopped(kDamaged);
    };
    window.addEventListener('error', onError);
    script.onload = function () {
      window.removeEventListener('error', onError);
      URL.revokeObjectURL(script.src);
    };
    document.head.appendChild(script);
  }
  var kDamaged = 'The game\'s files are damaged. Reload the page to download them again.';

  // A data package (tools/web/build_web.sh, emscripten's file_packager): its loader runs once its
  // data is in, and takes the data from getPreloadedPackage instead of fetching it again.
  var packages = {};
  Module.getPreloadedPackage = function (name) {
    var data = packages[name] || null;
    delete packages[name];
    return data;
  };
  function loadPackage(stem) {
    return Promise.all([download(stem + '.js', asText), download(stem + '.data', asBytes)])
      .then(function (got) {
        packages[stem + '.data'] = got[1];
        if (!runScript(got[0])) stopped(kDamaged);
      });
  }

  // The downloads start once the loading screen is painted, so that its paint waits on nothing.
  function afterFirstPaint(go) {
    var done = false;
    var once = function () { if (!done) { done = true; go(); } };
    var types = (window.PerformanceObserver && PerformanceObserver.supportedEntryTypes) || [];
    if (document.hidden) {
      once();  // a page opened in a background tab is not painted
    } else if (types.indexOf('paint') >= 0) {
      new PerformanceObserver(function (list, observer) {
        observer.disconnect();
        setTimeout(once, 0);
      }).observe({type: 'paint', buffered: true});
    } else {
      requestAnimationFrame(function () { setTimeout(once, 0); });
    }
    setTimeout(once, 1000);
  }

  // The browser sets WebGL up at a page's first context, which holds the thread that asks for a
  // long moment on some devices (a third of a second on a software renderer): a context made in
  // a worker while the files download takes that set-up, and the game, which starts after it,
  // makes its own quickly. Resolves when the worker is done (at once where there are no such
  // workers).
  function prepareWebGl() {
    return new Promise(function (done) {
      if (typeof Worker === 'undefined' || typeof OffscreenCanvas === 'undefined') { done(); return; }
      try {
        var worker = codeWorker('webgl-warm-up-worker');
        worker.onmessage = worker.onerror = function () {
          worker.end();
          done();
        };
        setTimeout(done, 3000);  // a worker that does not answer does not hold the game
      } catch (e) {
        console.log('page: no WebGL warm-up worker (' + e + ')');
        done();
      }
    });
  }

  var first = new URLSearchParams(window.location.search).get('scene');
  var levelsFirst = !!first && first.toLowerCase() !== 'menu';  // ?scene=A_LEVEL needs them now
  var start = ['updraft.js', 'updraft.wasm', 'updraft-menu.js', 'updraft-menu.data'];
  var levels = ['updraft-levels.js', 'updraft-levels.data'];
  show(levelsFirst ? start.concat(levels) : start, 'Loading');

  var wasm = new Promise(function (resolve) {
    afterFirstPaint(function () {
      var webGl = prepareWebGl();
      resolve(downloadWasm('updraft.wasm'));
      // The package loaders run before the game's code, so their files are in before main().
      var ready = levelsFirst ? Promise.all([loadPackage('updraft-menu'), loadLevels()])
                              : loadPackage('updraft-menu');
      Promise.all([download('updraft.js', asText), ready, webGl])
        .then(function (got) { runScriptFile(got[0]); });
    });
  });
  Module.instantiateWasm = function (imports, receive) {
    wasm.then(function (module) { return WebAssembly.instantiate(module, imports); })
      .then(function (instance) { receive(instance, null); }, function (why) {
        // A module that does not fit the game's code is a file of another build.
        stopped(why instanceof WebAssembly.LinkError ? kDamaged
                                                      : 'The game cannot start in this browser (' + why + ').');
      });
    return {};
  };

  var levelsLoaded = null;
  function loadLevels() {
    if (!levelsLoaded) {
      levelsLoaded = loadPackage('updraft-levels').then(function () {
        Module.levelDataReady = true;
        if (waitingForLevels) {
          waitingForLevels = false;
          screen.hidden = true;
        }
      });
    }
    return levelsLoaded;
  }
  // The game's first frame (app/web_main.cpp sets Module.firstFrameMs): the menu is up.
  var firstFrameMs;
  Object.defineProperty(Module, 'firstFrameMs', {
    configurable: true,
    enumerable: true,
    get: function () { return firstFrameMs; },
    set: function (ms) {
      if (typeof ms !== 'number' || firstFrameMs !== undefined) return;
      firstFrameMs = ms;
      if (window.performance && performance.mark) performance.mark('updraft-first-frame');
      if (!waitingForLevels) screen.hidden = true;
      loadLevels();
      if (Module.whenMenuShown) Module.whenMenuShown();
    }
  });

  // A level was picked before its data is in: the bar over the menu until it is.
  Module.waitForLevelData = function () {
    if (Module.levelDataReady || waitingForLevels) return;
    waitingForLevels = true;
    loadLevels();
    show(levels, 'Loading the level', true);
  };

  // The game could not go on: a message, and a button that loads the page again.
  function stopped(message) {
    stoppedMessage = message;
    show(onBar, caption, false);
    errorText.textContent = message;
    errorText.hidden = retry.hidden = false;
    retry.textContent = 'Reload';
  }
  // The closing screen's PLAY AGAIN starts the game anew at its menu: the page loaded again
  // (from the service worker's copy when offline or installed), without ?scene.
  document.getElementById('play-again').addEventListener('click', function () {
    var url = new URL(window.location.href);
    url.searchParams.delete('scene');
    url.hash = '';  // a change of fragment alone would not load the page again
    window.location.replace(url.href);
  });
  Module.onAbort = function () { stopped('The game stopped. Reload the page to start again.'); };
  // app/web_main.cpp's codes (StartFailure): 1, no WebGL 2; 2, the game's files cannot be
  // read; 3, its graphics cannot be set up.
  Module.onExit = function (code) {
    if (code === 1) stopped('The game cannot start in this browser (it needs WebGL 2).');
    else if (code === 2) stopped(kDamaged);
    else if (code === 3) stopped('The game cannot start in this browser (its graphics failed).');
    else if (code) stopped('The game stopped. Reload the page to start again.');
  };
})();
