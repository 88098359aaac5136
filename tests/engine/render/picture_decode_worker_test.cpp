// The picture decode worker: decodes off the calling thread, one picture at a time, and hands
// each outcome over whole.
#include "engine/render/picture_decode_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace updraft {

namespace {

// Makes a 1 x N picture of N bytes, or fails on "bad"; holds every decode until let go.
class HeldDecoder : public PictureDecoder {
public:
    std::optional<Picture> decode(std::string_view bytes, std::string& error) const override {
        std::unique_lock lock(mutex_);
        ++started_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        if (bytes == "bad") {
            error = "bad picture";
            return std::nullopt;
        }
        Picture p;
        p.width = 1;
        p.height = static_cast<int>(bytes.size());
        p.rgba.assign(bytes.size() * 4, 7);
        return p;
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    int started() const {
        std::lock_guard lock(mutex_);
        return started_;
    }
    void waitStarted(int n) const {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_ >= n; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable int started_ = 0;
    bool released_ = false;
};

void waitDone(const PictureJob& job) {
    while (!job.done.load()) std::this_thread::yield();
}

}  // namespace

TEST(PictureDecodeWorker, DecodesOffTheCallersThreadAndHandsOverWholeOutcomes) {
    HeldDecoder decoder;
    PictureDecodeWorker worker(decoder);
    auto good = worker.decodeLater("abc");
    auto bad = worker.decodeLater("bad");
    decoder.waitStarted(1);
    // The caller goes on while the worker holds the first picture.
    EXPECT_FALSE(good->done.load());
    EXPECT_EQ(worker.inFlight(), 2u);
    decoder.release();
    waitDone(*good);
    waitDone(*bad);
    ASSERT_TRUE(good->outcome.picture);
    EXPECT_EQ(good->outcome.picture->height, 3);
    EXPECT_EQ(good->outcome.picture->rgba.size(), 12u);
    EXPECT_FALSE(bad->outcome.picture);
    EXPECT_EQ(bad->outcome.error, "bad picture");
    while (worker.inFlight() > 0) std::this_thread::yield();
}

TEST(PictureDecodeWorker, AskedForLevelsTheOutcomeBringsTheMipmapChainToAWaitingThread) {
    HeldDecoder decoder;
    PictureDecodeWorker worker(decoder);
    auto plain = worker.decodeLater("abcde");
    auto withLevels = worker.decodeLater("abcde", true);
    auto bad = worker.decodeLater("bad", true);
    decoder.release();
    // A thread with no frame to keep going blocks until the outcome is there.
    withLevels->wait();
    bad->wait();
    plain->wait();
    EXPECT_TRUE(plain->outcome.levels.empty());
    ASSERT_TRUE(withLevels->outcome.picture);
    ASSERT_EQ(withLevels->outcome.levels.size(), 2u);  // below 1 x 5: 1 x 2, 1 x 1
    EXPECT_EQ(withLevels->outcome.levels[0].height, 2);
    EXPECT_EQ(withLevels->outcome.levels[1].height, 1);
    EXPECT_EQ(withLevels->outcome.levels[1].rgba, std::vector<uint8_t>(4, 7));
    EXPECT_FALSE(bad->outcome.picture);
    EXPECT_TRUE(bad->outcome.levels.empty());
    while (worker.inFlight() > 0) std::this_thread::yield();
}

TEST(PictureDecodeWorker, AtTheEndThePictureInHandFinishesAndQueuedOnesFail) {
    HeldDecoder decoder;
    std::shared_ptr<PictureJob> inHand, queued;
    std::thread letGo;
    {
        PictureDecodeWorker worker(decoder);
        inHand = worker.decodeLater("abc");
        queued = worker.decodeLater("def");
        decoder.waitStarted(1);
        // Let go while the worker is being ended, so the end waits for the picture in hand.
        // The pause makes that the usual order; nothing here can see the end begin.
        letGo = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            decoder.release();
        });
    }
    letGo.join();
    ASSERT_TRUE(inHand->done.load());
    EXPECT_TRUE(inHand->outcome.picture);
    ASSERT_TRUE(queued->done.load());
    // Let go before the end began, the worker took the next picture first and finished it.
    if (decoder.started() == 1) {
        EXPECT_FALSE(queued->outcome.picture);
        EXPECT_EQ(queued->outcome.error, "the game is ending");
    } else {
        EXPECT_TRUE(queued->outcome.picture);
    }
}

}  // namespace updraft
