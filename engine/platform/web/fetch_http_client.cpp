/*
 * Runs each GET as a browser fetch and keeps its outcome until the caller collects it. get files a
 * Request under a fresh id and gives the fetch a pointer to it; both page handlers end in finish,
 * which fills the result and marks it done. After that takeResult hands the result over and drops
 * the entry.
 */
#include "engine/platform/web/fetch_http_client.h"

#include <emscripten/fetch.h>

#include <cstring>

namespace updraft {

struct FetchHttpClient::Request {
    emscripten_fetch_t* fetch = nullptr;  // null once it ended
    size_t maxBytes = 0;
    bool done = false;
    DownloadResult result;
};

namespace {

bool isHttp(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// Writes either an error or a body, never both: the body is kept only for a status from 200 to 299
// and a size up to and including maxBytes.
void finish(emscripten_fetch_t* fetch, bool answered) {
    auto* r = static_cast<FetchHttpClient::Request*>(fetch->userData);
    r->result.status = fetch->status;
    if (!answered || fetch->status == 0) {
        r->result.error = "no answer from the server";
    } else if (fetch->status < 200 || fetch->status >= 300) {
        r->result.error = "HTTP status " + std::to_string(fetch->status);
    } else if (fetch->numBytes > r->maxBytes) {
        r->result.error = "the answer is larger than " + std::to_string(r->maxBytes) + " bytes";
    } else {
        // Copied, because closing the fetch below releases its data.
        r->result.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    r->done = true;
    // Cleared so that neither cancel nor the destructor closes this fetch a second time.
    r->fetch = nullptr;
    emscripten_fetch_close(fetch);
}

void onSuccess(emscripten_fetch_t* fetch) {
    finish(fetch, true);
}

void onError(emscripten_fetch_t* fetch) {
    // A 404 lands here too and is reported by its status; status 0 means that nothing answered.
    finish(fetch, fetch->status != 0);
}

}  // namespace

FetchHttpClient::FetchHttpClient(HttpLimits limits) : limits_(limits) {}

FetchHttpClient::~FetchHttpClient() {
    for (auto& [id, r] : requests_)
        if (r->fetch) emscripten_fetch_close(r->fetch);  // aborts it; no handler runs after
}

Download FetchHttpClient::get(const std::string& url, DownloadKind kind) {
    uint64_t id = nextId_++;
    auto request = std::make_unique<Request>();
    request->maxBytes = kind == DownloadKind::Text ? limits_.maxTextBytes : limits_.maxPictureBytes;
    if (!isHttp(url)) {
        // Done from the start, so the caller learns of a refused address the same way as of a
        // failed download.
        request->done = true;
        request->result.error = "not an http or https address: " + url;
    } else {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(limits_.totalSeconds * 1000);
        attr.userData = request.get();
        attr.onsuccess = onSuccess;
        attr.onerror = onError;
        request->fetch = emscripten_fetch(&attr, url.c_str());
    }
    // Moving the unique_ptr leaves the Request at the same address, so the pointer in userData
    // stays valid.
    requests_[id] = std::move(request);
    return Download(this, id);
}

size_t FetchHttpClient::activeCount() const {
    size_t n = 0;
    for (const auto& [id, r] : requests_) n += r->done ? 0 : 1;
    return n;
}

bool FetchHttpClient::finished(uint64_t id) const {
    auto it = requests_.find(id);
    // An unknown id counts as finished, so nobody waits for it; takeResult then reports the error.
    return it == requests_.end() || it->second->done;
}

DownloadResult FetchHttpClient::takeResult(uint64_t id) {
    auto it = requests_.find(id);
    if (it == requests_.end()) return {0, {}, "no such download"};
    DownloadResult result = std::move(it->second->result);
    requests_.erase(it);
    return result;
}

void FetchHttpClient::cancel(uint64_t id) {
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    if (it->second->fetch) emscripten_fetch_close(it->second->fetch);
    requests_.erase(it);
}

}  // namespace updraft
