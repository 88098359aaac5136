// The page's loader (tools/web/web_site.py inlines it into index.html, so the loading screen's first
// paint waits on no other request). The files download at once and in parallel, counted on the
// bar as a share of their bytes (their sizes are written in at build time): the game's code, its
// compiled WebAssembly and the menu's data package. The game starts when they are in and WebGL
// is set up (prepareWebGl); after its first frame the levels' data package follows in the
// background. A level picked before it is in waits (app/web_main.cpp asks
// Module.waitForLevelData) with the same bar over the menu. A failed download says so, with a
// button that tries again. Every Module name the page and the game share is in
// docs/page_contract.md.
//
// Sections: the bar and its screen; downloads and their retry; the workers (wasm_worker.js,
// webgl_warm_up_worker.js, inlined by the build as text); the data packages; the start; the
// menu's first frame and the levels' package; a game that cannot go on.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var sizes = /*@SIZES@*/{};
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
    return files[name] || (files[name] = {size: sizes[name] || 0, loaded: 0, failed: false});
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

  // A response whose body counts its bytes into `f` as they arrive.
  function counted(response, f, type) {
    if (!response.body || typeof ReadableStream === 'undefined') return response;
    var reader = response.body.getReader();
    return new Response(new ReadableStream({
      pull: function (controller) {
        return reader.read().then(function (part) {
          if (part.done) { controller.close(); return; }
          f.loaded += part.value.length;
          draw();
          controller.enqueue(part.value);
        });
      }
    }), {headers: {'Content-Type': type || 'application/octet-stream'}});
  }

  // A file is in: the bar counts it whole, whatever its size was said to be.
  function finished(f) {
    f.loaded = Math.max(f.loaded, f.size);
    draw();
  }

  // Resolves to what `use` makes of the file's counted response; never fails.
  function download(name, use, type) {
    var f = file(name);
    f.loaded = 0;
    f.failed = false;
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return use(counted(response, f, type));
    }).then(function (result) {
      finished(f);
      return result;
    }, function (why) {
      console.log('download: ' + name + ' failed (' + why + ')');
      f.failed = true;
      draw();
      return new Promise(function (go) { retryWaiters.push(go); }).then(function () {
        return download(name, use, type);
      });
    });
  }
  function asText(response) { return response.text(); }
  function asBytes(response) { return response.arrayBuffer(); }
  function compile(response) {
    if (WebAssembly.compileStreaming) return WebAssembly.compileStreaming(response);
    return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
  }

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
  // over. Where that does not work (no workers, a browser that cannot hand a module over, a
  // failed download), the page downloads and compiles it itself, with the retry that brings.
  function downloadWasm(name) {
    var inPage = function () { return download(name, compile, 'application/wasm'); };
    if (typeof Worker === 'undefined' || typeof ReadableStream === 'undefined' ||
        !WebAssembly.compileStreaming) return inPage();
    var f = file(name);
    return new Promise(function (resolve, reject) {
      var worker = codeWorker('wasm-worker');
      worker.onmessage = function (event) {
        var m = event.data;
        if (m.loaded) {
          f.loaded += m.loaded;
          draw();
        } else if (m.module instanceof WebAssembly.Module) {
          worker.end();
          resolve(m.module);
        } else {
          worker.end();
          reject(new Error(m.failed));
        }
      };
      worker.onerror = function (event) { worker.end(); reject(new Error(event.message)); };
      worker.postMessage(new URL(name, window.location.href).href);
    }).then(function (module) {
      finished(f);
      return module;
    }, function (why) {
      console.log('download: ' + name + ' in a worker failed (' + why + '): the page takes it');
      return inPage();
    });
  }

  function runScript(code) {
    var script = document.createElement('script');
    script.text = code;
    document.head.appendChild(script);
  }
  // The game's code from a blob address, which the browser compiles off the main thread as it
  // would the file itself (emscripten then looks for nothing beside the script).
  function runScriptFile(code) {
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));
    script.onload = function () { URL.revokeObjectURL(script.src); };
    document.head.appendChild(script);
  }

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
        runScript(got[0]);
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
        stopped('The game cannot start in this browser (' + why + ').');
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
  Module.onAbort = function () { stopped('The game stopped. Reload the page to start again.'); };
  Module.onExit = function (code) {
    if (code) stopped('The game cannot start in this browser (it needs WebGL 2).');
  };
})();
