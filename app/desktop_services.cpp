/*
 * Gives each caller a new object to own, behind interfaces that keep libcurl and SDL out of its
 * code.
 */
#include "app/backend_services.h"
#include "engine/net/curl_http_client.h"
#include "engine/platform/sdl/sdl_picture_decoder.h"

namespace updraft {

std::unique_ptr<HttpClient> makeHttpClient() {
    return std::make_unique<CurlHttpClient>();
}

std::unique_ptr<PictureDecoder> makePictureDecoder() {
    return std::make_unique<SdlPictureDecoder>();
}

}  // namespace updraft
