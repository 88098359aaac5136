#pragma once
// The HTTP client a device supplies: GET downloads that move on once a frame and never block
// it. Its time-outs, redirects and body caps are its own (HttpLimits); a download that breaks
// one of them fails with an error text, like a refused connection. A timed task waits for one:
//
//   DownloadResult r = co_await download(engine(), url, DownloadKind::Text);
//   if (!r.ok()) ...r.error...
//
// Dropping a Download (its task ends, its component goes) releases the request at once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/engine_system.h"
#include "engine/core/task.h"

namespace updraft {

// What is downloaded; it picks the body cap.
enum class DownloadKind { Text, Picture };

// The client's limits, in one place.
struct HttpLimits {
    float connectSeconds = 5;                  // to reach the server
    float totalSeconds = 15;                   // for the whole download, redirects included
    int maxRedirects = 3;                      // followed only to http and https
    size_t maxTextBytes = 64 * 1024;           // a feed of a few hundred records
    size_t maxPictureBytes = 2 * 1024 * 1024;  // a picture a few hundred kilobytes
};

struct DownloadResult {
    int status = 0;     // the HTTP status; 0 when no answer came
    std::string body;   // empty on failure
    std::string error;  // empty on success; an HTTP error status is a failure too
    bool ok() const { return error.empty(); }
};

class HttpClient;

// One download in flight; move-only. Destroying it releases the request.
class Download {
public:
    Download() = default;
    Download(HttpClient* client, uint64_t id) : client_(client), id_(id) {}
    Download(Download&& o) noexcept
        : client_(std::exchange(o.client_, nullptr)), id_(std::exchange(o.id_, 0)) {}
    Download& operator=(Download&& o) noexcept;
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;
    ~Download() { release(); }

    // True once the download ended, in success or failure (always true without a client).
    bool done() const;
    // The outcome, once done; the request is released.
    DownloadResult take();

private:
    void release();
    HttpClient* client_ = nullptr;
    uint64_t id_ = 0;
};

class HttpClient : public EngineSystem {
public:
    // Starts a GET of `url` now. Addresses other than http and https fail.
    virtual Download get(const std::string& url, DownloadKind kind) = 0;
    // Downloads in flight.
    virtual size_t activeCount() const = 0;
    // Moves every download on without waiting.
    virtual void poll() = 0;
    void frameStart(Engine&) override { poll(); }
    // Downloads go on while the game is covered; their tasks see them end once it is back.
    void coveredFrame(Engine&) override { poll(); }

protected:
    friend class Download;
    virtual bool finished(uint64_t id) const = 0;
    virtual DownloadResult takeResult(uint64_t id) = 0;
    virtual void cancel(uint64_t id) = 0;
};

inline Download& Download::operator=(Download&& o) noexcept {
    if (this != &o) {
        release();
        client_ = std::exchange(o.client_, nullptr);
        id_ = std::exchange(o.id_, 0);
    }
    return *this;
}
inline bool Download::done() const {
    return !client_ || client_->finished(id_);
}
inline DownloadResult Download::take() {
    if (!client_) return {0, {}, "no HTTP client"};
    DownloadResult r = client_->takeResult(id_);
    client_ = nullptr;
    return r;
}
inline void Download::release() {
    if (client_) client_->cancel(id_);
    client_ = nullptr;
}

// Awaited in a timed task: resumes on the first frame after the download ended, at any time
// scale, and gives its outcome.
struct DownloadAwaiter {
    Download download;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) noexcept {
        h.promise().clock = WaitClock::Condition;
        h.promise().pendingSeconds = 0;
        h.promise().condition = [this] { return download.done(); };
    }
    DownloadResult await_resume() { return download.take(); }
};

// Starts a download through the engine's HTTP client (a failure when it has none).
inline DownloadAwaiter download(Engine& engine, const std::string& url, DownloadKind kind) {
    HttpClient* client = engine.service<HttpClient>();
    return {client ? client->get(url, kind) : Download{}};
}

}  // namespace updraft
