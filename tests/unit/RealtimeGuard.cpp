/*
 * Counts heap allocations and lock calls made on the current thread while a RealtimeGuard is
 * alive. It replaces the global new and delete operators and wraps four pthread lock functions
 * that forward to the C library's own, found with dlsym. Counters and the flag are thread-local,
 * so each thread counts for itself. A guard records the counts at construction, reports the
 * difference since then, and stops counting when destroyed.
 */
#include "RealtimeGuard.h"

#include <pthread.h>

#include <cstdlib>
#include <new>

#include <dlfcn.h>

namespace
{
    thread_local bool counting = false;
    thread_local int allocationCount = 0;
    thread_local int lockCount = 0;

    void* allocate (std::size_t size)
    {
        if (counting)
            ++allocationCount;
        // A zero size is raised to 1 so that new still returns a distinct non-null pointer; a
        // malloc failure throws bad_alloc as throwing new must.
        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    void countLock() noexcept
    {
        if (counting)
            ++lockCount;
    }

    using MutexFunction = int (*) (pthread_mutex_t*);
    using RwLockFunction = int (*) (pthread_rwlock_t*);

    // The C library's own lock functions, behind the counting ones below.
    template <typename Function>
    Function next (Function& cached, const char* name) noexcept
    {
        // RTLD_NEXT finds the next definition after this one, the library's real function, not the
        // wrapper below; the result is cached.
        if (cached == nullptr)
            cached = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        return cached;
    }

    MutexFunction realMutexLock = nullptr, realMutexTryLock = nullptr;
    RwLockFunction realReadLock = nullptr, realWriteLock = nullptr;

    // Resolves all four at static initialisation; the wrappers still resolve lazily for lock calls
    // made before this runs.
    const bool resolved = [] {
        next (realMutexLock, "pthread_mutex_lock");
        next (realMutexTryLock, "pthread_mutex_trylock");
        next (realReadLock, "pthread_rwlock_rdlock");
        next (realWriteLock, "pthread_rwlock_wrlock");
        return true;
    }();
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting)
        ++allocationCount;
    // The nothrow form returns null on failure instead of throwing.
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (counting)
        ++allocationCount;
    const auto a = (std::size_t) alignment;
    // The size is rounded up to a multiple of the alignment: size 10 with alignment 64 asks for
    // 64.
    if (void* p = std::aligned_alloc (a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
// Every delete frees, matching the malloc and aligned_alloc behind the news above.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* m)
{
    countLock();
    return next (realMutexLock, "pthread_mutex_lock") (m);
}

int pthread_mutex_trylock (pthread_mutex_t* m)
{
    countLock();
    return next (realMutexTryLock, "pthread_mutex_trylock") (m);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    countLock();
    return next (realReadLock, "pthread_rwlock_rdlock") (l);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    countLock();
    return next (realWriteLock, "pthread_rwlock_wrlock") (l);
}
}

RealtimeGuard::RealtimeGuard()
    : allocationsAtStart (allocationCount), locksAtStart (lockCount)
{
    counting = true;
}

RealtimeGuard::~RealtimeGuard()
{
    counting = false;
}

int RealtimeGuard::allocations() const { return allocationCount - allocationsAtStart; }
int RealtimeGuard::locks() const { return lockCount - locksAtStart; }
