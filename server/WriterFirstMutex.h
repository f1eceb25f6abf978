// A shared mutex under which a waiting writer goes before readers that come after it.
// std::shared_mutex lets new readers in while a writer waits, so with a few threads
// reading without pause a post, or the roll-over at midnight, can wait for as long as
// the readers keep overlapping, and every read that needs the new period waits with it.
// Usable with std::unique_lock and std::shared_lock; not recursive (a thread holding
// the shared lock must not take it again).
#pragma once

#include <pthread.h>

namespace quenvar {

class WriterFirstMutex {
public:
    WriterFirstMutex();
    ~WriterFirstMutex();
    WriterFirstMutex(const WriterFirstMutex&) = delete;
    WriterFirstMutex& operator=(const WriterFirstMutex&) = delete;

    void lock();
    void unlock();
    void lock_shared();
    void unlock_shared();

private:
    pthread_rwlock_t lock_;
};

} // namespace quenvar
