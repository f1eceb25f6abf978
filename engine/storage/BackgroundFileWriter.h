// Whole-file durable writes (writeFileAtomically) done on a worker thread, so that the thread
// handing them over never waits for the disk: a sync on a busy disk can take a tenth of a
// second, which in a frame is a visible stutter.
//
// The newest data handed over for a file wins: data still waiting when newer comes is dropped
// (the file only ever needs the latest state). The worker starts with the first write and
// stops when the writer goes, after finishing what waits.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>

namespace eng::storage {

class BackgroundFileWriter {
public:
    BackgroundFileWriter() = default;
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // Hands `data` over to be written to `path` (replacing what waits for it).
    void write(const std::string& path, std::string data, mode_t mode);
    // Waits until everything handed over has been written or has failed.
    void wait();
    // True once, after a write failed (the caller hands its data over again later); clears it.
    bool takeFailure();

private:
    struct Job {
        std::string path;
        std::string data;
        mode_t mode = 0;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;  // a job came, or the writer goes
    std::condition_variable idle_;  // nothing waits and nothing is being written
    std::optional<Job> waiting_;
    bool writing_ = false;
    bool failed_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace eng::storage
