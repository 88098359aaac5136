// Downloads and compiles the game's WebAssembly off the page's thread (loader.js's downloadWasm;
// the build inlines this file into the page, which runs it from a blob). Asked with the file's
// address ({url, again}: again, past the browser's HTTP cache); answers {loaded: bytes} as each part arrives, then {module, bytes} (the bytes handed
// over for the page to check) or {failed: why, bad} (bad: the file came but does not compile).
onmessage = function (e) {
  var parts = [];
  var arrived = false;
  fetch(e.data.url, e.data.again ? {cache: 'reload'} : {}).then(function (r) {
    if (!r.ok || !r.body) throw new Error('HTTP ' + r.status);
    arrived = true;
    var reader = r.body.getReader();
    return WebAssembly.compileStreaming(new Response(new ReadableStream({
      pull: function (c) {
        return reader.read().then(function (p) {
          if (p.done) { c.close(); return; }
          parts.push(p.value);
          postMessage({loaded: p.value.length});
          c.enqueue(p.value);
        });
      }
    }), {headers: {'Content-Type': 'application/wasm'}}));
  }).then(function (m) {
    var length = 0;
    parts.forEach(function (p) { length += p.length; });
    var bytes = new Uint8Array(length);
    var at = 0;
    parts.forEach(function (p) { bytes.set(p, at); at += p.length; });
    postMessage({module: m, bytes: bytes.buffer}, [bytes.buffer]);
  }).catch(function (why) {
    postMessage({failed: String(why), bad: arrived});
  });
};
