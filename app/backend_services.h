#pragma once
// The parts of a game session that differ between the program's builds: the desktop and
// headless program (desktop_services.cpp: libcurl, SDL_image) and the browser page
// (web_services.cpp: fetch, stb_image). Each build links one of the two files.
#include <memory>

#include "engine/platform/http_client.h"
#include "engine/render/picture_decoder.h"

namespace updraft {

std::unique_ptr<HttpClient> makeHttpClient();
std::unique_ptr<PictureDecoder> makePictureDecoder();

}  // namespace updraft
