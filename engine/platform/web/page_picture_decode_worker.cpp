// PictureDecodeWorker in the browser build: a page has one thread, so the browser decodes the
// picture in a worker of the page's own (createImageBitmap on an OffscreenCanvas) and hands the
// pixels back on a later turn of the page's event loop. Without those the picture is decoded
// when it is queued.
#include <emscripten/emscripten.h>

#include <unordered_map>

#include "engine/platform/picture_decode_worker.h"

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

EM_JS(void, webPictureDecode, (int id, const char* data, int size), {
    if (!Module.pictureWorker) {
        var source = 'onmessage = function (e) {' +
            ' createImageBitmap(new Blob([e.data.bytes]),' +
            ' {premultiplyAlpha: "none", colorSpaceConversion: "none"}).then(function (bitmap) {' +
            ' var canvas = new OffscreenCanvas(bitmap.width, bitmap.height);' +
            ' var g = canvas.getContext("2d", {willReadFrequently: true}); g.drawImage(bitmap, 0, 0);' +
            ' var px = g.getImageData(0, 0, bitmap.width, bitmap.height).data.buffer;' +
            ' postMessage({id: e.data.id, w: bitmap.width, h: bitmap.height, px: px}, [px]);' +
            ' }).catch(function (err) { postMessage({id: e.data.id, error: String(err)}); }); };';
        Module.pictureWorker = new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
        Module.pictureWorker.onmessage = function (e) {
            var d = e.data, ptr = 0;
            if (!d.error) {
                ptr = _malloc(d.w * d.h * 4);
                HEAPU8.set(new Uint8Array(d.px), ptr);
            }
            _updraft_picture_decoded(d.id, ptr, d.w || 0, d.h || 0);
            if (ptr) _free(ptr);
        };
    }
    var bytes = HEAPU8.slice(data, data + size);
    Module.pictureWorker.postMessage({id: id, bytes: bytes.buffer}, [bytes.buffer]);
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
    webPictureDecode(id, job->bytes.data(), static_cast<int>(job->bytes.size()));
    return job;
}

void PictureDecodeWorker::loop() {}

}  // namespace updraft

// The page's picture worker is done with picture `id`: `rgba` (width x height) or, when
// null, it could not decode it.
extern "C" EMSCRIPTEN_KEEPALIVE void updraft_picture_decoded(int id, const uint8_t* rgba,
                                                             int width, int height) {
    using namespace updraft;
    auto it = pagePictures.find(id);
    if (it == pagePictures.end()) return;
    std::shared_ptr<PictureJob> job = std::move(it->second);
    pagePictures.erase(it);
    if (!rgba) {
        job->outcome.error = "cannot decode the picture";
    } else if (checkDecodedSize(job->bytes, width, height, job->outcome.error)) {
        Picture p;
        p.width = width;
        p.height = height;
        p.rgba.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
        if (job->withLevels) job->outcome.levels = mipmapLevels(p);
        job->outcome.picture = std::move(p);
    }
    job->bytes = {};
    job->finish();
    if (pageInFlight) --*pageInFlight;
}

