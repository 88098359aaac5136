#include "engine/platform/web/web_ad_bridge.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/quoted_text.h"

namespace updraft {

namespace {

WebAdBridge* live = nullptr;  // the bridge the page's notifications reach
constexpr size_t kLongestText = 4096;   // bytes of any text from the page that are used
constexpr size_t kEventQuoteBytes = 64;  // of an unknown event's name in its log line

// Calls UpdraftAds.network[method](...args) when the network has that method. Anything the
// network throws (from a property's getter too, or a Symbol) is a failed call, logged, never
// passed on into the game.
EM_JS(int, webAdCall, (const char* method, const char* argsJson), {
    var name = UTF8ToString(method);
    try {
        var net = window.UpdraftAds && window.UpdraftAds.network;
        if (!net || typeof net[name] !== 'function') return 0;
        var result = net[name].apply(net, JSON.parse(UTF8ToString(argsJson)));
        return result ? 1 : 0;
    } catch (e) {
        var why;
        try { why = typeof e === 'symbol' ? e.toString() : String(e); } catch (e2) { why = 'something unreadable'; }
        if (why.length > 200) why = why.slice(0, 200) + '...';
        console.log('ad bridge: ' + name + ' failed: ' + why);
        return 0;
    }
});

EM_JS(int, webAdConnected, (), {
    try {
        return window.UpdraftAds && window.UpdraftAds.network ? 1 : 0;
    } catch (e) {
        console.log('ad bridge: the ad network on the page cannot be read');
        return 0;
    }
});

// Makes a JSON string literal, so that quotes or backslashes in an id or option cannot break the
// argument array. Bytes from 0x80 up pass through unchanged, which keeps UTF-8 text whole.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// At most kLongestText bytes of a page's text, not cutting a UTF-8 sequence in two.
std::string boundedText(const char* text) {
    if (!text) return {};
    return std::string(utf8Prefix({text, strnlen(text, kLongestText + 1)}, kLongestText));
}

bool call(const char* method, const std::string& argsJson = "[]") {
    return webAdCall(method, argsJson.c_str()) != 0;
}

// The match is exact, including case; notify logs and drops a name that is not listed here.
std::optional<AdEvent> eventNamed(const std::string& name) {
    if (name == "loaded") return AdEvent::Loaded;
    if (name == "failedToLoad") return AdEvent::FailedToLoad;
    if (name == "opening") return AdEvent::Opening;
    if (name == "closed") return AdEvent::Closed;
    if (name == "leftApplication") return AdEvent::LeftApplication;
    if (name == "failedToShow") return AdEvent::FailedToShow;
    if (name == "earnedReward") return AdEvent::EarnedReward;
    return std::nullopt;
}

}  // namespace

bool WebAdBridge::connected() {
    return webAdConnected() != 0;
}

WebAdBridge::WebAdBridge() {
    live = this;
}

WebAdBridge::~WebAdBridge() {
    // A newer bridge may have taken over, and destroying the older one must not disconnect it.
    if (live == this) live = nullptr;
}

void WebAdBridge::setPauseAppInBackground(bool pause) {
    call("setPauseAppInBackground", pause ? "[true]" : "[false]");
}

void WebAdBridge::initialize(const std::string& appId) {
    call("initialize", "[" + quoted(appId) + "]");
}

AdHandle WebAdBridge::create(const char* kind, const std::string& adUnitId, const char* size,
                             const char* position, bool fullScreen) {
    uint64_t id = nextId_++;
    // Registered before the page is called, so a notification sent from inside that call already
    // finds the ad.
    ads_[id] = Ad{.fullScreen = fullScreen};
    std::string args = "[" + std::to_string(id) + "," + quoted(adUnitId);
    // Size and position come as a pair, for banners only, and are fixed words that need no
    // escaping. A first banner sends [1,"unit","smart","top"], an interstitial just [1,"unit"].
    if (size) args += std::string(",\"") + size + "\",\"" + position + "\"";
    call(kind, args + "]");
    return AdHandle{id};
}

AdHandle WebAdBridge::createBanner(const std::string& adUnitId, BannerSize size,
                                   BannerPosition position) {
    return create("createBanner", adUnitId, size == BannerSize::Smart ? "smart" : "standard",
                  position == BannerPosition::Top ? "top" : "bottom", false);
}

AdHandle WebAdBridge::createInterstitial(const std::string& adUnitId) {
    return create("createInterstitial", adUnitId, nullptr, nullptr, true);
}

AdHandle WebAdBridge::createRewardedAd(const std::string& adUnitId) {
    return create("createRewardedAd", adUnitId, nullptr, nullptr, true);
}

void WebAdBridge::subscribe(AdHandle ad, AdEvent event, AdHandler handler) {
    if (auto it = ads_.find(ad.id); it != ads_.end())
        it->second.handlers[event].push_back(std::move(handler));
}

void WebAdBridge::load(AdHandle ad, const AdRequest& request) {
    if (!ads_.count(ad.id)) return;
    // The request as the options in order: [[name, value], ...].
    std::string options = "[";
    for (const auto& o : request.options) {
        // Longer than the opening bracket means that an entry is already there, so a comma is due.
        if (options.size() > 1) options += ",";
        options += "[" + quoted(o.name) + "," + quoted(o.value) + "]";
    }
    // The two closing brackets end the option list and the argument array: ad 7 with options a=1
    // and b=2 sends [7,[["a","1"],["b","2"]]], and without options [7,[]].
    call("load", "[" + std::to_string(ad.id) + "," + options + "]]");
}

bool WebAdBridge::isLoaded(AdHandle ad) const {
    auto it = ads_.find(ad.id);
    return it != ads_.end() && it->second.loaded;
}

void WebAdBridge::show(AdHandle ad) {
    auto it = ads_.find(ad.id);
    if (it == ads_.end() || !it->second.loaded) return;
    // Cleared before the call, so a "loaded" sent during it is not lost. The showing flag waits
    // for the "opening" notification.
    it->second.loaded = false;  // a shown ad is spent
    call("show", "[" + std::to_string(ad.id) + "]");
}

void WebAdBridge::destroy(AdHandle ad) {
    // Erased first, so later notifications for this ad are ignored and its handlers no longer run.
    if (ads_.erase(ad.id) == 0) return;
    call("destroy", "[" + std::to_string(ad.id) + "]");
}

bool WebAdBridge::isReady() const {
    // While a video plays the page is not asked at all. A network without videoReady counts as not
    // ready.
    return !videoPlaying_ && call("videoReady");
}

void WebAdBridge::show() {
    if (isReady()) call("showVideo");
}

bool WebAdBridge::fullScreen() const {
    if (videoPlaying_) return true;
    // Banners never count here, because notify sets showing only for ads created as full-screen.
    for (const auto& [id, ad] : ads_)
        if (ad.showing) return true;
    return false;
}

void WebAdBridge::beginFrame(FrameInput& input) const {
    if (!fullScreen()) return;
    input.pointer.clear();
    input.backReleased = false;
    input.covered = true;
}

void WebAdBridge::notify(uint64_t id, const std::string& event, const AdEventData& data) {
    if (id == 0) {
        if (event == "videoOpening") videoPlaying_ = true;
        if (event == "videoClosed") videoPlaying_ = false;
        return;
    }
    auto it = ads_.find(id);
    std::optional<AdEvent> kind = eventNamed(event);
    if (it == ads_.end() || !kind) {
        logLine("ad bridge: notification " + safeQuote(event, kEventQuoteBytes) + " for ad " +
                std::to_string(id) + " ignored");
        return;
    }
    Ad& ad = it->second;
    if (*kind == AdEvent::Loaded) ad.loaded = true;
    if (*kind == AdEvent::FailedToLoad) ad.loaded = false;
    if (*kind == AdEvent::Opening && ad.fullScreen) ad.showing = true;
    if (*kind == AdEvent::Closed || *kind == AdEvent::FailedToShow) ad.showing = false;
    // A copy: a handler may replace the ad, and with it this list.
    std::vector<AdHandler> handlers = ad.handlers[*kind];
    for (const AdHandler& h : handlers) h(AdHandle{id}, data);
}

}  // namespace updraft

// The page's UpdraftAds.notify lands here, on a turn of the page's event loop. The texts are
// the page's, on the heap (ad_bridge.js), and are cut to a bound before use.
extern "C" EMSCRIPTEN_KEEPALIVE void updraft_ad_notify(double id, const char* event,
                                                       const char* message,
                                                       const char* rewardType, double amount) {
    using namespace updraft;
    if (!live) return;
    // An ad's id is a whole number the game gave out; anything else names no ad.
    if (!(id >= 0 && id <= 9007199254740992.0) || id != std::floor(id)) {
        logLine("ad bridge: a notification for no ad is ignored");
        return;
    }
    live->notify(static_cast<uint64_t>(id), boundedText(event),
                 {.message = boundedText(message),
                  .rewardType = boundedText(rewardType),
                  .rewardAmount = std::isfinite(amount) ? amount : 0});
}
