// Downloads and compiles the game's WebAssembly off the page's thread (loader.js's downloadWasm;
// the build inlines this file into the page, which runs it from a blob). Asked with the file's
// address; answers {loaded: bytes} as each part arrives, then {module} or {failed: why}.
onmessage = function (e) {
  fetch(e.data).then(function (r) {
    if (!r.ok || !r.body) throw new Error('HTTP ' + r.status);
    var reader = r.body.getReader();
    return WebAssembly.compileStreaming(new Response(new ReadableStream({
      pull: function (c) {
        return reader.read().then(function (p) {
          if (p.done) { c.close(); return; }
          postMessage({loaded: p.value.length});
          c.enqueue(p.value);
        });
      }
    }), {headers: {'Content-Type': 'application/wasm'}}));
  }).then(function (m) {
    postMessage({module: m});
  }).catch(function (why) {
    postMessage({failed: String(why)});
  });
};
