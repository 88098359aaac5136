#pragma once
// The browser build's HTTP client over emscripten's fetch: the page's own fetch runs each GET
// beside the frame loop and reports to the main thread, which polls nothing. The browser
// follows redirects itself (its own limit, not HttpLimits::maxRedirects) and refuses what its
// cross-origin rules refuse; the time limit and the body caps are ours.
#include <map>
#include <memory>

#include "engine/platform/http_client.h"

namespace updraft {

class FetchHttpClient : public HttpClient {
public:
    explicit FetchHttpClient(HttpLimits limits = {});
    ~FetchHttpClient() override;  // releases every download in flight without waiting
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    Download get(const std::string& url, DownloadKind kind) override;
    size_t activeCount() const override;
    void poll() override {}

    struct Request;

protected:
    bool finished(uint64_t id) const override;
    DownloadResult takeResult(uint64_t id) override;
    void cancel(uint64_t id) override;

private:
    HttpLimits limits_;
    uint64_t nextId_ = 1;
    std::map<uint64_t, std::unique_ptr<Request>> requests_;
};

}  // namespace updraft
