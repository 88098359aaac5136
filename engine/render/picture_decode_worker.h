#pragma once
// Decodes downloaded pictures off the frame's thread: a thread of its own runs the device's
// picture decoder, one picture at a time, and the frame only takes the finished picture. A
// timed task waits for one:
//
//   DecodedPicture d = co_await decodePicture(engine(), std::move(bytes));
//   if (!d.picture) ...d.error...
//
// A thread with no frame to keep going (the renderer, for a picture it needs now) may wait
// for a job with PictureJob::wait instead: not in the browser, where the outcome comes on a
// later turn of the page's event loop.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/task.h"
#include "engine/render/picture_decoder.h"

namespace updraft {

struct DecodedPicture {
    std::optional<Picture> picture;  // nothing on failure
    std::string error;               // why, on failure
    std::vector<Picture> levels;     // its mipmap levels (see picture.h), when asked for
};

// One picture in decoding, shared by the worker and the task that waits for it.
struct PictureJob {
    std::string bytes;
    bool withLevels = false;  // the outcome comes with its mipmap levels
    DecodedPicture outcome;   // valid once `done` reads true
    std::atomic<bool> done{false};

    // Blocks until `done` reads true.
    void wait() const { done.wait(false); }
    // Sets `done` (the outcome written) and wakes whoever waits.
    void finish() {
        done.store(true);
        done.notify_all();
    }
};

// Decodes the job's bytes with `decoder` into its outcome (with levels when asked for).
inline void decodeInto(const PictureDecoder& decoder, PictureJob& job) {
    job.outcome.picture = decoder.decode(job.bytes, job.outcome.error);
    if (job.withLevels && job.outcome.picture)
        job.outcome.levels = mipmapLevels(*job.outcome.picture);
    job.bytes = {};
}

class PictureDecodeWorker {
public:
    // Decodes with `decoder`, which must outlive the worker.
    explicit PictureDecodeWorker(const PictureDecoder& decoder);
    // Finishes the picture in hand; the queued ones end as failures.
    ~PictureDecodeWorker();
    PictureDecodeWorker(const PictureDecodeWorker&) = delete;
    PictureDecodeWorker& operator=(const PictureDecodeWorker&) = delete;

    // Queues `bytes` for decoding; the job reads done once its outcome is set. With
    // `withLevels` the worker also makes the picture's mipmap levels.
    std::shared_ptr<PictureJob> decodeLater(std::string bytes, bool withLevels = false);
    // Pictures queued or in decoding.
    size_t inFlight() const { return inFlight_.load(); }

private:
    void loop();

    const PictureDecoder& decoder_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<PictureJob>> queue_;
    std::atomic<size_t> inFlight_{0};
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest is ready
};

// Awaited in a timed task: resumes on the first frame after the picture is decoded, at any
// time scale, and gives its outcome.
struct PictureDecodeAwaiter {
    std::shared_ptr<PictureJob> job;

    bool await_ready() const noexcept { return !job; }
    void await_suspend(Task::Handle h) noexcept {
        h.promise().clock = WaitClock::Condition;
        h.promise().pendingSeconds = 0;
        h.promise().condition = [j = job] { return j->done.load(); };
    }
    DecodedPicture await_resume() {
        if (!job) return {std::nullopt, "no picture decoder", {}};
        return std::move(job->outcome);
    }
};

// Starts decoding `bytes` on the engine's decode worker (a failure when it has none).
inline PictureDecodeAwaiter decodePicture(Engine& engine, std::string bytes) {
    auto* worker = engine.service<PictureDecodeWorker>();
    return {worker ? worker->decodeLater(std::move(bytes)) : nullptr};
}

}  // namespace updraft
