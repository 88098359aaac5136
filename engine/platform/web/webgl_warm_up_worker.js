// Makes one throwaway WebGL 2 context while the game's files download (loader.js's
// prepareWebGl; the build inlines this file into the page, which runs it from a blob): the
// browser's one-time WebGL set-up then holds no thread of the page. Answers once, when done.
try {
  new OffscreenCanvas(1, 1).getContext('webgl2');
} catch (e) {
  // The game makes its own context and says what fails there; this only costs the head start.
  console.log('page: WebGL warm-up failed (' + e + ')');
}
postMessage('done');
