/*
 * Supplies the browser build's HTTP client and picture decoder through the two factories that
 * GameSession calls while being constructed.
 */
#include "app/backend_services.h"
#include "engine/platform/web/fetch_http_client.h"
#include "engine/platform/web/stb_picture_decoder.h"

namespace updraft {

std::unique_ptr<HttpClient> makeHttpClient() {
    return std::make_unique<FetchHttpClient>();
}

std::unique_ptr<PictureDecoder> makePictureDecoder() {
    return std::make_unique<StbPictureDecoder>();
}

}  // namespace updraft
