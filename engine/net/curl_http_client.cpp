/*
 * Runs downloads side by side on one curl multi handle, without a thread of its own. get registers
 * a Transfer and starts it, poll moves all of them forward, and takeResult or cancel removes one.
 * Data arrives and downloads finish during poll, so it must be called regularly. curl keeps raw
 * pointers into each Transfer, which therefore has to stay in place until its easy handle is
 * cleaned up.
 */
#include "engine/net/curl_http_client.h"

#include <curl/curl.h>

#include <unordered_map>

namespace updraft {

namespace {

struct Transfer {
    // Null when the download never started or has ended; code that cleans up tests this first, so
    // a handle is freed once.
    CURL* easy = nullptr;
    size_t maxBytes = 0;
    bool tooLarge = false;
    bool finished = false;
    DownloadResult result;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // The limit itself is allowed: with 90 bytes held and a limit of 100, a chunk of 10 passes and
    // one of 11 stops the transfer.
    if (t->result.body.size() + bytes > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // curl stops the transfer with a write error
    }
    t->result.body.append(data, bytes);
    return bytes;
}

bool isHttpAddress(const std::string& url) {
    // rfind from position 0 tests the prefix alone, without searching the rest of the text.
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

struct CurlHttpClient::Impl {
    CURLM* multi = nullptr;
    uint64_t nextId = 1;
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> transfers;

    void finish(Transfer& t, CURLcode code) {
        if (t.easy) {
            long status = 0;
            // The status must be read before the handle is cleaned up.
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            t.result.status = static_cast<int>(status);
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        t.finished = true;
        // Tested first, because stopping in writeBody also reaches here as a curl write error,
        // whose text would hide the cause.
        if (t.tooLarge) {
            t.result.error = "the body is larger than " + std::to_string(t.maxBytes) + " bytes";
        } else if (code != CURLE_OK) {
            t.result.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        } else if (t.result.status >= 400) {
            // curl reports a 404 as a successful transfer, so it becomes an error here.
            t.result.error = "HTTP status " + std::to_string(t.result.status);
        }
        // A partial body or an error page is never handed out as content; the status is kept.
        if (!t.result.error.empty()) t.result.body.clear();
    }
};

CurlHttpClient::CurlHttpClient(HttpLimits limits) : limits_(limits), impl_(new Impl) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_->multi = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    // Easy handles leave the multi handle before it is destroyed, and the transfers they point
    // into are freed after them.
    for (auto& [id, t] : impl_->transfers) {
        if (!t->easy) continue;
        curl_multi_remove_handle(impl_->multi, t->easy);
        curl_easy_cleanup(t->easy);
    }
    impl_->transfers.clear();
    curl_multi_cleanup(impl_->multi);
    curl_global_cleanup();
}

Download CurlHttpClient::get(const std::string& url, DownloadKind kind) {
    // Ids count up and are not reused, so an old id can't reach a newer download.
    uint64_t id = impl_->nextId++;
    auto t = std::make_unique<Transfer>();
    t->maxBytes = kind == DownloadKind::Text ? limits_.maxTextBytes : limits_.maxPictureBytes;
    // The reference survives the move and any rehash, since the map holds the pointer and the
    // object stays where it is.
    Transfer& tr = *t;
    impl_->transfers.emplace(id, std::move(t));
    // A download that can't start is stored as finished with its error, so the caller meets every
    // failure the same way, through the result.
    if (!isHttpAddress(url)) {
        tr.finished = true;
        tr.result.error = "not an http or https address";
        return Download(this, id);
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        tr.finished = true;
        tr.result.error = "cannot start a download";
        return Download(this, id);
    }
    tr.easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(limits_.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits_.connectSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.totalSeconds * 1000));
    // Lets curl refuse a body whose announced length is too large; writeBody catches those that
    // announce none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(tr.maxBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &tr);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, tr.errorBuffer);
    // Lets poll get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &tr);
    if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
        // The handle never joined the multi handle, so it is cleaned up without being removed
        // first.
        curl_easy_cleanup(easy);
        tr.easy = nullptr;
        tr.finished = true;
        tr.result.error = "cannot start a download";
    }
    return Download(this, id);
}

size_t CurlHttpClient::activeCount() const {
    size_t n = 0;
    for (const auto& [id, t] : impl_->transfers) n += t->finished ? 0 : 1;
    return n;
}

void CurlHttpClient::poll() {
    if (impl_->transfers.empty()) return;
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        // The result code is passed by value, as finish removes the handle and the message doesn't
        // outlive that.
        if (t) impl_->finish(*t, msg->data.result);
    }
}

bool CurlHttpClient::finished(uint64_t id) const {
    auto it = impl_->transfers.find(id);
    // An unknown id counts as finished, so waiting on a released download ends.
    return it == impl_->transfers.end() || it->second->finished;
}

DownloadResult CurlHttpClient::takeResult(uint64_t id) {
    auto it = impl_->transfers.find(id);
    if (it == impl_->transfers.end()) return {0, {}, "the download was released"};
    // Taking a result early ends the transfer and yields an error with no body.
    if (!it->second->finished) impl_->finish(*it->second, CURLE_ABORTED_BY_CALLBACK);
    // Moved out before cancel, which destroys the transfer.
    DownloadResult r = std::move(it->second->result);
    cancel(id);
    return r;
}

void CurlHttpClient::cancel(uint64_t id) {
    auto it = impl_->transfers.find(id);
    if (it == impl_->transfers.end()) return;
    if (it->second->easy) {
        curl_multi_remove_handle(impl_->multi, it->second->easy);
        curl_easy_cleanup(it->second->easy);
    }
    impl_->transfers.erase(it);
}

}  // namespace updraft
