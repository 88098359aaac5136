/*
 * Plays the part of an ad network: ads are created, loaded, shown, closed and destroyed by handle,
 * with load outcomes set by the fill rule. `load()` fixes the outcome and its due time, and
 * `update()` moves the clock and delivers what is due. Events reach subscribers through `raise()`,
 * which posts copies to the notification thread; the ads and records have no lock of their own.
 */
#include "engine/platform/simulated/simulated_ad_network.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/log.h"

namespace updraft {

namespace {
constexpr double kTimeSlack = 1e-7;  // seconds; a due time is met despite rounding
}

std::optional<AdFill> AdFill::parse(std::string_view text) {
    if (text == "all") return AdFill{};
    if (text == "none") return AdFill{.mode = Mode::None};
    if (text.starts_with("after:")) {
        std::string_view number = text.substr(6);
        // strtof rather than std::from_chars, which the browser build's libc++ lacks for floats.
        std::string digits(number);
        char* end = nullptr;
        // strtof would skip leading blanks, so they are refused first, as is an empty number;
        // `end` then stays null and the check below fails.
        float s = digits.empty() || std::isspace(static_cast<unsigned char>(digits[0]))
                      ? -1.0f
                      : std::strtof(digits.c_str(), &end);
        // The whole text must be a number: "after:2.5" passes, "after:2.5s" stops at the 's' and
        // is refused. Written as !(s >= 0), the test turns away NaN as well as negatives.
        if (end != digits.c_str() + digits.size() || !(s >= 0)) return std::nullopt;
        return AdFill{.mode = Mode::After, .seconds = s};
    }
    if (text.starts_with("fail:") && text.size() > 5)
        return AdFill{.mode = Mode::Fail, .message = std::string(text.substr(5))};
    return std::nullopt;
}

const char* adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
    }
    return "";
}

AdHandle SimulatedAdNetwork::create(AdKind kind, const std::string& adUnitId) {
    // Ids start at 1 and are not reused, so a handle to a destroyed ad finds nothing rather than a
    // newer ad.
    uint64_t id = nextId_++;
    ads_[id] = Ad{.kind = kind, .adUnitId = adUnitId};
    return {id};
}

AdHandle SimulatedAdNetwork::createBanner(const std::string& adUnitId, BannerSize size,
                                          BannerPosition position) {
    AdHandle h = create(AdKind::Banner, adUnitId);
    ads_[h.id].size = size;
    ads_[h.id].position = position;
    return h;
}

AdHandle SimulatedAdNetwork::createInterstitial(const std::string& adUnitId) {
    return create(AdKind::Interstitial, adUnitId);
}

AdHandle SimulatedAdNetwork::createRewardedAd(const std::string& adUnitId) {
    return create(AdKind::Rewarded, adUnitId);
}

SimulatedAdNetwork::Ad* SimulatedAdNetwork::find(AdHandle ad) {
    auto it = ads_.find(ad.id);
    return it == ads_.end() ? nullptr : &it->second;
}

const SimulatedAdNetwork::Ad* SimulatedAdNetwork::find(AdHandle ad) const {
    auto it = ads_.find(ad.id);
    return it == ads_.end() ? nullptr : &it->second;
}

void SimulatedAdNetwork::subscribe(AdHandle ad, AdEvent event, AdHandler handler) {
    Ad* a = find(ad);
    if (!a) {
        logLine("ad network: subscription to an unknown ad refused");
        return;
    }
    a->handlers[event].push_back(std::move(handler));
}

void SimulatedAdNetwork::load(AdHandle ad, const AdRequest& request) {
    Ad* a = find(ad);
    if (!a) {
        logLine("ad network: load of an unknown ad refused");
        return;
    }
    loads_.push_back({a->kind, a->adUnitId, request});
    // A new load discards an earlier fill and replaces a load still in progress.
    a->loaded = false;
    // Even an immediate answer waits for the next `update()`; nothing is raised from here. The
    // outcome is settled now, so a later `setFill()` does not change it.
    a->loadDueAt = now_ + (fill_.mode == AdFill::Mode::After ? fill_.seconds : 0.0);
    a->failure.reset();
    if (fill_.mode == AdFill::Mode::None) a->failure = "No fill";
    if (fill_.mode == AdFill::Mode::Fail) a->failure = fill_.message;
}

bool SimulatedAdNetwork::isLoaded(AdHandle ad) const {
    const Ad* a = find(ad);
    return a && a->loaded && !a->showing;
}

void SimulatedAdNetwork::show(AdHandle ad) {
    Ad* a = find(ad);
    if (!a || a->kind == AdKind::Banner || a->showing) return;
    // Only a rewarded ad reports the refusal; an interstitial that is not ready is passed over
    // silently.
    if (!a->loaded || fullScreen()) {  // one full-screen ad at a time
        if (a->kind == AdKind::Rewarded)
            raise(ad.id, *a, AdEvent::FailedToShow, {.message = "Ad not ready"});
        return;
    }
    a->loaded = false;  // an ad is shown once
    a->showing = true;
    events_.push_back(std::string(adKindName(a->kind)) + " shown");
    raise(ad.id, *a, AdEvent::Opening);
}

void SimulatedAdNetwork::destroy(AdHandle ad) {
    auto it = ads_.find(ad.id);
    if (it == ads_.end()) return;
    events_.push_back(std::string(adKindName(it->second.kind)) + " destroyed");
    ads_.erase(it);
    // Drops the ad's queued notifications and waits out a running one, so none of its handlers
    // runs after this returns. For the same reason a handler must not destroy an ad: `cancel()`
    // may not be called on the notification thread.
    thread_.cancel(ad.id);
}

void SimulatedAdNetwork::raise(uint64_t id, const Ad& ad, AdEvent event, AdEventData data) {
    auto it = ad.handlers.find(event);
    if (it == ad.handlers.end() || it->second.empty()) return;
    // The thread gets its own copies: the ad may be gone by the time they run.
    thread_.post(id, [handlers = it->second, id, data = std::move(data)] {
        for (const AdHandler& h : handlers) h(AdHandle{id}, data);
    });
}

void SimulatedAdNetwork::update(float realSeconds) {
    // Last frame's handlers finish before the clock moves, which keeps each frame's notifications
    // apart.
    thread_.settle();
    now_ += realSeconds;
    for (auto& [id, ad] : ads_) {
        // The slack matters for sums of float steps: with "after:0.3" loaded at time 0, three
        // frames of 0.1f reach 0.3000000045, just short of 0.3f, which is 0.3000000119. Without it
        // the ad would come a frame late.
        if (!ad.loadDueAt || *ad.loadDueAt > now_ + kTimeSlack) continue;
        // Cleared first, so each load is answered once.
        ad.loadDueAt.reset();
        if (ad.failure) {
            raise(id, ad, AdEvent::FailedToLoad, {.message = *ad.failure});
        } else {
            ad.loaded = true;
            raise(id, ad, AdEvent::Loaded);
        }
    }
}

void SimulatedAdNetwork::closeFullScreen() {
    for (auto& [id, ad] : ads_) {
        if (!ad.showing) continue;
        ad.showing = false;
        events_.push_back(std::string(adKindName(ad.kind)) + " closed");
        // Posted before Closed, and the thread keeps posting order, so the game hears of the
        // reward first.
        if (ad.kind == AdKind::Rewarded)
            raise(id, ad, AdEvent::EarnedReward,
                  {.rewardType = rewardType_, .rewardAmount = rewardAmount_});
        raise(id, ad, AdEvent::Closed);
        // `show()` lets one full-screen ad up at a time, so there is no other to close.
        return;
    }
}

void SimulatedAdNetwork::tapFullScreen() {
    for (auto& [id, ad] : ads_) {
        if (!ad.showing) continue;
        events_.push_back(std::string(adKindName(ad.kind)) + " tapped");
        if (ad.kind == AdKind::Interstitial) raise(id, ad, AdEvent::LeftApplication);
        return;
    }
}

void SimulatedAdNetwork::tapBanner() {
    // Ids grow with creation, so walking backwards meets the newest loaded banner first, the same
    // one `banner()` reports as on screen.
    for (auto it = ads_.rbegin(); it != ads_.rend(); ++it) {
        if (it->second.kind != AdKind::Banner || !it->second.loaded) continue;
        events_.push_back("banner tapped");
        raise(it->first, it->second, AdEvent::Opening);
        raise(it->first, it->second, AdEvent::LeftApplication);
        return;
    }
}

std::optional<SimulatedAdNetwork::Banner> SimulatedAdNetwork::banner() const {
    for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
        if (it->second.kind == AdKind::Banner && it->second.loaded)
            return Banner{it->second.size, it->second.position};
    return std::nullopt;
}

int SimulatedAdNetwork::bannerViews() const {
    int n = 0;
    // Counts every banner that exists, loaded or not.
    for (const auto& [id, ad] : ads_) n += ad.kind == AdKind::Banner ? 1 : 0;
    return n;
}

std::optional<AdKind> SimulatedAdNetwork::fullScreen() const {
    for (const auto& [id, ad] : ads_)
        if (ad.showing) return ad.kind;
    return std::nullopt;
}

std::vector<SimulatedAdNetwork::Load> SimulatedAdNetwork::takeLoads() {
    std::vector<Load> out;
    // Swapping with an empty vector hands over the records and clears them in one step.
    out.swap(loads_);
    return out;
}

std::vector<std::string> SimulatedAdNetwork::takeEvents() {
    std::vector<std::string> out;
    out.swap(events_);
    return out;
}

}  // namespace updraft
