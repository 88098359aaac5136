// Pictures decoded ahead on a worker that the cache may not wait for (as the browser's): ready()
// tells when one has come in, and get() then makes the texture that decoding at once makes; a
// name never asked ahead is ready at once; the GUI makes a few milliseconds of them a frame.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "engine/gui/picture_store.h"
#include "engine/platform/sdl/sdl_picture_decoder.h"
#include "engine/render/gui_renderer.h"
#include "engine/render/picture_decode_worker.h"
#include "engine/render/text_cache.h"
#include "engine/render/texture_cache.h"
#include "tests/engine/platform/sdl/window_test.h"

using namespace updraft;
using render::Texture;
using render::TextureCache;

class TextureWorker : public WindowTest {
protected:
    // A PNG of w x h pixels, each `rgba`, but the first pixel's alpha `firstAlpha`.
    void writePng(const std::string& name, int w, int h, const uint8_t rgba[4],
                  uint8_t firstAlpha) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                for (int c = 0; c < 4; ++c) p[c] = rgba[c];
            }
        static_cast<uint8_t*>(s->pixels)[3] = firstAlpha;
        ASSERT_EQ(IMG_SavePNG(s, (dir_ / "textures" / name).string().c_str()), 0);
        SDL_FreeSurface(s);
    }
};

TEST_F(TextureWorker, ReadyPicturesMakeTheTextureGetMakes) {
    DesktopWindow window;
    ASSERT_TRUE(openSmallWindow(window));
    std::filesystem::create_directories(dir_ / "textures");
    const uint8_t red[4] = {200, 10, 10, 255};
    writePng("plain.png", 8, 4, red, 255);
    writePng("holed.png", 6, 6, red, 0);
    std::ofstream(dir_ / "textures" / "broken.png") << "not a picture";
    PictureStore store;
    store.put("stored", Picture{2, 2, std::vector<uint8_t>(16, 255)});
    SdlPictureDecoder decoder;
    PictureDecodeWorker worker(decoder);

    for (const char* name : {"plain.png", "holed", "broken.png", "nowhere", "stored"}) {
        SCOPED_TRACE(name);
        TextureCache atOnce((dir_ / "textures").string()), ahead((dir_ / "textures").string());
        for (TextureCache* cache : {&atOnce, &ahead}) {
            cache->init();
            cache->setPictureDecoder(&decoder);
            cache->setPictureStore(&store);
        }
        ahead.setDecodeWorker(&worker, false);
        EXPECT_FALSE(ahead.canWait());
        EXPECT_TRUE(ahead.ready(name));  // not asked for yet
        const Texture want = atOnce.get(name, 1);
        ahead.prefetch(name);
        // The worker's outcome comes when it comes: asked again until it has (bounded).
        for (int tries = 0; tries < 5000 && !ahead.ready(name); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(ahead.ready(name));
        const Texture got = ahead.get(name, 1);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        EXPECT_EQ(got.opaque, want.opaque);
        EXPECT_EQ(got.solid, want.solid);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got.color[i], want.color[i]);
        EXPECT_TRUE(ahead.ready(name));
    }
}

// Pictures that come in together are made into textures over several frames: once one is made,
// none more after the frame's time is up, and each later frame makes at least one.
TEST_F(TextureWorker, AFramePastItsTimeMakesOneTextureAndLeavesTheRestToLaterFrames) {
    DesktopWindow window;
    ASSERT_TRUE(openSmallWindow(window));
    std::filesystem::create_directories(dir_ / "textures");
    const uint8_t blue[4] = {10, 10, 200, 255};
    DrawList list;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        writePng(name, 4, 4, blue, 255);
        DrawItem item;
        item.name = name;
        item.rect = {0, 0, 10, 10};
        list.items.push_back(item);
    }
    SdlPictureDecoder decoder;
    PictureDecodeWorker worker(decoder);
    TextureCache textures((dir_ / "textures").string());
    textures.init();
    textures.setPictureDecoder(&decoder);
    textures.setDecodeWorker(&worker, false);
    render::TextCache text(nullptr);
    render::GuiRenderer gui(textures, text);
    gui.prefetch(list);
    for (int tries = 0; tries < 5000; ++tries) {
        bool all = true;
        for (const DrawItem& item : list.items) all = all && textures.ready(item.name);
        if (all) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    const auto past = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    std::vector<int> madePerFrame;
    for (int frame = 0; frame < 5; ++frame) {
        int made = 0;
        bool all = gui.loadDecoded(list, 1, made, past);
        madePerFrame.push_back(made);
        if (all) break;
    }
    EXPECT_EQ(madePerFrame, (std::vector<int>{1, 1, 1}));
    for (const DrawItem& item : list.items) EXPECT_TRUE(textures.loaded(item.name)) << item.name;

    // With time to spare, one frame makes them all.
    TextureCache roomy((dir_ / "textures").string());
    roomy.init();
    roomy.setPictureDecoder(&decoder);
    render::GuiRenderer spare(roomy, text);
    int made = 0;
    EXPECT_TRUE(
        spare.loadDecoded(list, 1, made, std::chrono::steady_clock::now() + std::chrono::hours(1)));
    EXPECT_EQ(made, 3);
}
