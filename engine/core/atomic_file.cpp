/*
 * Replaces files whole and moves damaged ones aside. New bytes reach the target only through a
 * rename, made after they are synced, so a failure before it leaves the old file as it was. On
 * success both operations call one process-wide hook, kept in an atomic pointer so that it can be
 * set while another thread writes.
 */
#include "engine/core/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace updraft {

namespace fs = std::filesystem;

namespace {
std::atomic<FileChangedHook> changedHook{nullptr};

void changed(const std::string& path) {
    if (FileChangedHook hook = changedHook.load()) hook(path);
}
}  // namespace

void setFileChangedHook(FileChangedHook hook) {
    changedHook.store(hook);
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the bytes, so the loop goes on from `done`; a return of 0
        // counts as failure.
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that it runs even when an earlier step failed.
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        // unlink can overwrite errno, which tells the caller the cause.
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return false;
    }
    // Make the rename itself durable.
    std::string dir = fs::path(path).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    changed(path);
    return true;
}

bool readWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // In one read of its measured size: copied through a string stream, a browser's build
    // takes a hundredth of a second for a scene file.
    std::streamoff size = in.tellg();
    if (size < 0 || !in.seekg(0)) return false;
    bytes.resize(static_cast<size_t>(size));
    in.read(bytes.data(), size);
    if (in.bad()) return false;
    // Trims the buffer if the file shrank after it was measured.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return true;
}

std::optional<std::string> keepDamagedCopy(const std::string& path) {
    std::error_code ec;
    std::string aside = path + ".damaged";
    // With PATH.damaged and PATH.damaged-1 taken, the file becomes PATH.damaged-2.
    for (int n = 1; fs::exists(aside, ec); ++n) aside = path + ".damaged-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) return ec.message();
    changed(path);
    changed(aside);
    return std::nullopt;
}

}  // namespace updraft
