// PictureDecodeWorker in the browser build: a page has one thread, so the browser decodes the
// picture in workers of the page's own (createImageBitmap on an OffscreenCanvas) and hands the
// pixels (and, when asked, their mipmap levels) back on a later turn of the page's event loop.
// Without those the picture is decoded when it is queued.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <unordered_map>

#include "engine/render/picture_decode_worker.h"

namespace updraft {

namespace {

std::unordered_map<int, std::shared_ptr<PictureJob>> pagePictures;  // by job id
std::atomic<size_t>* pageInFlight = nullptr;
int nextPageJob = 1;

// clang-format off
EM_JS(int, webPictureWorkerAvailable, (), {
    return typeof Worker !== 'undefined' && typeof OffscreenCanvas !== 'undefined' &&
           typeof createImageBitmap !== 'undefined' && typeof Blob !== 'undefined' ? 1 : 0;
});

// The worker's code: decodes, and when asked makes the mipmap levels as mipmapLevels does (each
// pixel the rounded mean of the four below it), all in one buffer after the picture.
constexpr const char* kWorkerSource = R"(
function halved(px, w, h) {
    var ow = Math.max(w >> 1, 1), oh = Math.max(h >> 1, 1), out = new Uint8Array(ow * oh * 4);
    for (var y = 0; y < oh; ++y) {
        var r0 = Math.min(2 * y, h - 1) * w, r1 = Math.min(2 * y + 1, h - 1) * w;
        for (var x = 0; x < ow; ++x) {
            var x0 = Math.min(2 * x, w - 1), x1 = Math.min(2 * x + 1, w - 1);
            var a = (r0 + x0) * 4, b = (r0 + x1) * 4, c = (r1 + x0) * 4, d = (r1 + x1) * 4;
            var o = (y * ow + x) * 4;
            for (var k = 0; k < 4; ++k) out[o + k] = (px[a + k] + px[b + k] + px[c + k] + px[d + k] + 2) >> 2;
        }
    }
    return {w: ow, h: oh, px: out};
}
onmessage = function (e) {
    createImageBitmap(new Blob([e.data.bytes]), {premultiplyAlpha: 'none', colorSpaceConversion: 'none'})
        .then(function (bitmap) {
            var canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            var g = canvas.getContext('2d', {willReadFrequently: true});
            g.drawImage(bitmap, 0, 0);
            var level = {w: bitmap.width, h: bitmap.height,
                         px: new Uint8Array(g.getImageData(0, 0, bitmap.width, bitmap.height).data.buffer)};
            var levels = [level];
            while (e.data.withLevels && (level.w > 1 || level.h > 1)) levels.push(level = halved(level.px, level.w, level.h));
            var all = new Uint8Array(levels.reduce(function (n, l) { return n + l.px.length; }, 0)), at = 0;
            levels.forEach(function (l) { all.set(l.px, at); at += l.px.length; });
            postMessage({id: e.data.id, w: bitmap.width, h: bitmap.height, px: all.buffer,
                         withLevels: e.data.withLevels}, [all.buffer]);
        }).catch(function (err) { postMessage({id: e.data.id, error: String(err)}); });
};
)";

// Two workers take the pictures in turn: a screen's pictures come in about twice as soon.
EM_JS(void, webPictureDecode, (int id, const char* data, int size, int withLevels, const char* code), {
    if (!Module.pictureWorkers) {
        var url = URL.createObjectURL(new Blob([UTF8ToString(code)], {type: 'text/javascript'}));
        var done = function (e) {
            var d = e.data, ptr = 0, bytes = d.px ? d.px.byteLength : 0;
            if (!d.error) {
                ptr = _malloc(bytes);
                HEAPU8.set(new Uint8Array(d.px), ptr);
            }
            _updraft_picture_decoded(d.id, ptr, bytes, d.w || 0, d.h || 0, d.withLevels ? 1 : 0);
            if (ptr) _free(ptr);
        };
        Module.pictureWorkers = [new Worker(url), new Worker(url)];
        Module.pictureWorkers.forEach(function (worker) { worker.onmessage = done; });
    }
    var bytes = HEAPU8.slice(data, data + size);
    Module.pictureWorkers[id % Module.pictureWorkers.length].postMessage(
        {id: id, bytes: bytes.buffer, withLevels: !!withLevels}, [bytes.buffer]);
});
// clang-format on

}  // namespace

PictureDecodeWorker::PictureDecodeWorker(const PictureDecoder& decoder) : decoder_(decoder) {
    pageInFlight = &inFlight_;
}

PictureDecodeWorker::~PictureDecodeWorker() {
    stop_ = true;
    pageInFlight = nullptr;
    for (auto& [id, job] : pagePictures) {
        job->outcome = {std::nullopt, "the game is ending", {}};
        job->finish();
    }
    pagePictures.clear();
}

std::shared_ptr<PictureJob> PictureDecodeWorker::decodeLater(std::string bytes,
                                                         bool withLevels) {
    auto job = std::make_shared<PictureJob>();
    job->bytes = std::move(bytes);
    job->withLevels = withLevels;
    // The checks of a whole picture come first, as in every decoder.
    if (!checkPictureData(job->bytes, job->outcome.error) || !webPictureWorkerAvailable()) {
        if (job->outcome.error.empty()) decodeInto(decoder_, *job);
        job->finish();
        return job;
    }
    int id = nextPageJob++;
    pagePictures[id] = job;
    ++inFlight_;
    webPictureDecode(id, job->bytes.data(), static_cast<int>(job->bytes.size()), job->withLevels ? 1 : 0,
                     kWorkerSource);
    return job;
}

void PictureDecodeWorker::loop() {}

}  // namespace updraft

// The page's picture worker is done with picture `id`: `size` bytes at `data`, the picture
// (width x height) followed, with `withLevels`, by its mipmap levels; when null, it could not
// decode it.
extern "C" EMSCRIPTEN_KEEPALIVE void updraft_picture_decoded(int id, const uint8_t* data,
                                                             int size, int width, int height,
                                                             int withLevels) {
    using namespace updraft;
    auto it = pagePictures.find(id);
    if (it == pagePictures.end()) return;
    std::shared_ptr<PictureJob> job = std::move(it->second);
    pagePictures.erase(it);
    if (!data) {
        job->outcome.error = "cannot decode the picture";
    } else if (checkDecodedSize(job->bytes, width, height, job->outcome.error)) {
        const uint8_t* at = data;
        const uint8_t* end = data + size;
        // Each level's size follows from the one above, as mipmapLevels halves them.
        auto take = [&](int w, int h) {
            Picture p;
            p.width = w;
            p.height = h;
            size_t bytes = static_cast<size_t>(w) * h * 4;
            if (static_cast<size_t>(end - at) >= bytes) p.rgba.assign(at, at + bytes);
            at += std::min(bytes, static_cast<size_t>(end - at));
            return p;
        };
        Picture picture = take(width, height);
        if (job->withLevels && withLevels) {
            for (const Picture* last = &picture; last->width > 1 || last->height > 1;
                 last = &job->outcome.levels.back())
                job->outcome.levels.push_back(
                    take(std::max(last->width / 2, 1), std::max(last->height / 2, 1)));
        } else if (job->withLevels) {
            job->outcome.levels = mipmapLevels(picture);
        }
        job->outcome.picture = std::move(picture);
    }
    job->bytes = {};
    job->finish();
    if (pageInFlight) --*pageInFlight;
}
