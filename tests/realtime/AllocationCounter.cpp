/*
 * Replaces the C allocators and the pthread mutex, rwlock and semaphore-wait entry points with
 * wrappers that bump thread-local counters and then forward the call, while
 * ScopedAllocationCounter arms those counters for its lifetime. Allocators forward straight to
 * glibc's __libc_* functions. Lock wrappers forward through pointers found with dlsym(RTLD_NEXT)
 * and cached before main. Counts are per thread, so calls on other threads never reach the numbers
 * read here.
 */
#include "AllocationCounter.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <cstddef>

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
    // Every wrapper reads this flag, and a call is counted only on a thread where it is set; free
    // is never counted.
    thread_local bool armed = false;
    thread_local long allocationCount = 0;
    thread_local long lockCount = 0;

    inline void countAllocation() noexcept
    {
        if (armed)
            ++allocationCount;
    }

    inline void countLock() noexcept
    {
        if (armed)
            ++lockCount;
    }

    // The lookup runs only while the cache is null, so the start-up lambda and later calls share
    // one dlsym result per function.
    template <typename Function>
    Function next (Function& cached, const char* name) noexcept
    {
        if (cached == nullptr)
            cached = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        return cached;
    }

    int (*realMutexLock) (pthread_mutex_t*) = nullptr;
    int (*realMutexTryLock) (pthread_mutex_t*) = nullptr;
    int (*realRdLock) (pthread_rwlock_t*) = nullptr;
    int (*realWrLock) (pthread_rwlock_t*) = nullptr;
    int (*realSemWait) (sem_t*) = nullptr;

    // Resolved before main, so that no lookup (which may allocate) happens inside a counted scope.
    [[maybe_unused]] const bool resolved = []
    {
        next (realMutexLock, "pthread_mutex_lock");
        next (realMutexTryLock, "pthread_mutex_trylock");
        next (realRdLock, "pthread_rwlock_rdlock");
        next (realWrLock, "pthread_rwlock_wrlock");
        next (realSemWait, "sem_wait");
        return true;
    }();
} // namespace

extern "C"
{
    void* malloc (size_t size) { countAllocation(); return __libc_malloc (size); }
    void* calloc (size_t count, size_t size) { countAllocation(); return __libc_calloc (count, size); }
    void* realloc (void* p, size_t size) { countAllocation(); return __libc_realloc (p, size); }
    void free (void* p) { __libc_free (p); }
    void* memalign (size_t alignment, size_t size) { countAllocation(); return __libc_memalign (alignment, size); }
    void* aligned_alloc (size_t alignment, size_t size) { countAllocation(); return __libc_memalign (alignment, size); }

    // The count is taken before the checks, so a rejected request still adds one. The alignment
    // must be a power of two of at least pointer size: with 8-byte pointers 32 passes (32 & 31 is
    // 0), while 24 (24 & 23 is 16) and 4 fail.
    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        countAllocation();
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return 22; // EINVAL
        void* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return 12; // ENOMEM
        *result = p;
        return 0;
    }

    int pthread_mutex_lock (pthread_mutex_t* m) { countLock(); return next (realMutexLock, "pthread_mutex_lock") (m); }
    // A trylock is counted whether or not it gets the mutex.
    int pthread_mutex_trylock (pthread_mutex_t* m) { countLock(); return next (realMutexTryLock, "pthread_mutex_trylock") (m); }
    int pthread_rwlock_rdlock (pthread_rwlock_t* l) { countLock(); return next (realRdLock, "pthread_rwlock_rdlock") (l); }
    int pthread_rwlock_wrlock (pthread_rwlock_t* l) { countLock(); return next (realWrLock, "pthread_rwlock_wrlock") (l); }
    int sem_wait (sem_t* s) { countLock(); return next (realSemWait, "sem_wait") (s); }
}

// The counts are zeroed before arming, so readings start at zero. A second instance on the same
// thread resets them, and its destructor disarms the first.
ScopedAllocationCounter::ScopedAllocationCounter() noexcept
{
    allocationCount = 0;
    lockCount = 0;
    armed = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    armed = false;
}

long ScopedAllocationCounter::allocations() const noexcept { return allocationCount; }
long ScopedAllocationCounter::locks() const noexcept { return lockCount; }
