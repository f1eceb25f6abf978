// Writer-first shared mutex over a POSIX read-write lock.
#include "WriterFirstMutex.h"

#include <system_error>

namespace quenvar {
namespace {

// pthread calls return their error number and leave errno alone, so result itself is the code that
// goes into the exception.
void check(int result, const char* what) {
    if (result != 0) throw std::system_error(result, std::generic_category(), what);
}

} // namespace

WriterFirstMutex::WriterFirstMutex() {
    pthread_rwlockattr_t attr;
    check(pthread_rwlockattr_init(&attr), "pthread_rwlockattr_init");
    // With glibc the plain writer-preferring kind still lets readers pass a waiting writer; only
    // this nonrecursive kind holds them back.
    check(pthread_rwlockattr_setkind_np(&attr, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP), "pthread_rwlockattr_setkind_np");
    // The result is kept and checked last, so that attr is destroyed even when the lock could not
    // be made.
    const int made = pthread_rwlock_init(&lock_, &attr);
    pthread_rwlockattr_destroy(&attr);
    check(made, "pthread_rwlock_init");
}

WriterFirstMutex::~WriterFirstMutex() { pthread_rwlock_destroy(&lock_); }

void WriterFirstMutex::lock() { check(pthread_rwlock_wrlock(&lock_), "pthread_rwlock_wrlock"); }
void WriterFirstMutex::unlock() { pthread_rwlock_unlock(&lock_); }
void WriterFirstMutex::lock_shared() { check(pthread_rwlock_rdlock(&lock_), "pthread_rwlock_rdlock"); }
void WriterFirstMutex::unlock_shared() { pthread_rwlock_unlock(&lock_); }

} // namespace quenvar
