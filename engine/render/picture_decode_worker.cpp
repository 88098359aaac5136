/*
 * One thread takes jobs from a locked queue in order, decodes each with the lock released and
 * marks it done.
 */
#include "engine/render/picture_decode_worker.h"

namespace updraft {

PictureDecodeWorker::PictureDecodeWorker(const PictureDecoder& decoder)
    : decoder_(decoder), thread_([this] { loop(); }) {}

PictureDecodeWorker::~PictureDecodeWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // The thread has been joined, so no lock is needed. Unfinished jobs would leave their waiters
    // blocked.
    for (auto& job : queue_) {
        job->outcome = {std::nullopt, "the game is ending", {}};
        job->finish();
    }
}

std::shared_ptr<PictureJob> PictureDecodeWorker::decodeLater(std::string bytes, bool withLevels) {
    auto job = std::make_shared<PictureJob>();
    job->bytes = std::move(bytes);
    job->withLevels = withLevels;
    // Counted before queueing; otherwise the thread could finish the job first and take the
    // unsigned count below zero.
    ++inFlight_;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
    }
    wake_.notify_one();
    return job;
}

void PictureDecodeWorker::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        std::shared_ptr<PictureJob> job = std::move(queue_.front());
        queue_.pop_front();
        // Released so that decodeLater() need not wait for a whole decode.
        lock.unlock();
        decodeInto(decoder_, *job);
        // The outcome is written before `done` says so, and `done` before the count drops.
        job->finish();
        --inFlight_;
        lock.lock();
    }
}

}  // namespace updraft
