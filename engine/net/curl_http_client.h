#pragma once
// The HTTP client over libcurl's multi interface, for the desktop and headless backends: one
// multi handle, polled once a frame (curl_multi_perform never waits), one easy handle per
// download. Name lookups run on curl's resolver thread, so nothing blocks a frame.
#include <memory>

#include "engine/platform/http_client.h"

namespace updraft {

class CurlHttpClient : public HttpClient {
public:
    explicit CurlHttpClient(HttpLimits limits = {});
    ~CurlHttpClient() override;  // releases every download in flight without waiting
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    Download get(const std::string& url, DownloadKind kind) override;
    size_t activeCount() const override;
    void poll() override;

    const HttpLimits& limits() const { return limits_; }

protected:
    bool finished(uint64_t id) const override;
    DownloadResult takeResult(uint64_t id) override;
    void cancel(uint64_t id) override;

private:
    struct Impl;
    HttpLimits limits_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace updraft
