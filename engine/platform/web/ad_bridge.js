// The game's ad bridge (see the README's "Ads in the browser"): a publisher connects a web ad
// network by setting UpdraftAds.network before the game starts, an object with any of the
// calls the game makes; it tells the game what happened with UpdraftAds.notify. Without a
// network the game's simulated ads stay in use.
window.UpdraftAds = window.UpdraftAds || {};
(function (ads) {
  // Longest text (UTF-16 units) passed on from a notification; web_ad_bridge.cpp cuts the
  // bytes to the same bound.
  var kLongestText = 4096;

  // A page's value as bounded text; anything that cannot be made text (a Symbol, an object
  // whose toString throws) is empty.
  function text(value) {
    if (value === undefined || value === null) return '';
    var s;
    try { s = typeof value === 'string' ? value : String(value); } catch (e) { return ''; }
    return s.length > kLongestText ? s.slice(0, kLongestText) : s;
  }

  // The text as a NUL-terminated UTF-8 copy on the game's heap (never its stack, which a
  // page's long string would overflow); the caller frees it.
  function onHeap(s) {
    var size = lengthBytesUTF8(s) + 1, at = _malloc(size);
    if (at) stringToUTF8(s, at, size);
    return at;
  }

  ads.connect = function (network) { ads.network = network; };
  // `id` is the ad the game created (0: the video), `event` one of loaded, failedToLoad,
  // opening, closed, leftApplication, failedToShow, earnedReward, videoOpening, videoClosed;
  // `detail` carries {message} or {type, amount}. Safe to call at any moment, with anything.
  ads.notify = function (id, event, detail) {
    if (!Module.calledRun || !Module._updraft_ad_notify) return;
    var strings = [];
    try {
      var number = Number(id), message = '', type = '', amount = 0;
      if (detail !== null && typeof detail === 'object') {
        message = text(detail.message);
        type = text(detail.type);
        amount = Number(detail.amount || 0);
      }
      strings = [onHeap(text(event)), onHeap(message), onHeap(type)];
      if (strings.indexOf(0) < 0)
        Module._updraft_ad_notify(number, strings[0], strings[1], strings[2], amount);
    } catch (e) {
      console.log('ad bridge: a notification from the page could not be read');
    } finally {
      strings.forEach(function (at) { if (at) _free(at); });
    }
  };
})(window.UpdraftAds);
