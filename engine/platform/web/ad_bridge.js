// The game's ad bridge (see the README's "Ads in the browser"): a publisher connects a web ad
// network by setting UpdraftAds.network before the game starts, an object with any of the
// calls the game makes; it tells the game what happened with UpdraftAds.notify. Without a
// network the game's simulated ads stay in use.
window.UpdraftAds = window.UpdraftAds || {};
(function (ads) {
  ads.connect = function (network) { ads.network = network; };
  // `id` is the ad the game created (0: the video), `event` one of loaded, failedToLoad,
  // opening, closed, leftApplication, failedToShow, earnedReward, videoOpening, videoClosed;
  // `detail` carries {message} or {type, amount}. Safe to call at any moment.
  ads.notify = function (id, event, detail) {
    detail = detail || {};
    if (!Module.calledRun || !Module.ccall) return;
    Module.ccall('updraft_ad_notify', null, ['number', 'string', 'string', 'string', 'number'],
                 [id, String(event), String(detail.message || ''), String(detail.type || ''),
                  Number(detail.amount || 0)]);
  };
})(window.UpdraftAds);
