/*
 * Replaces the C allocators, the throwing and nothrow forms of operator new and delete, and
 * pthread_mutex_lock and trylock with versions that count on an armed thread. Each call then
 * forwards to glibc's __libc_* allocators or to the next pthread symbol. RealtimeGuard zeroes the
 * thread-local counters and arms them for its lifetime. Its getters read the live counts.
 */
#include "RealtimeGuard.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstdlib>
#include <new>

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void __libc_free (void*);
extern "C" void* __libc_memalign (size_t, size_t);

namespace
{
thread_local bool armed = false;
thread_local size_t allocationCount = 0;
thread_local size_t lockCount = 0;

void countAllocation() noexcept
{
    if (armed)
        ++allocationCount;
}

// A zero-size request asks for one byte, so every new gets a distinct non-null pointer. When the C
// allocator returns null, the call throws std::bad_alloc, as throwing operator new must.
void* allocate (size_t size)
{
    countAllocation();
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Nothing is cached here. Each lock wrapper stores the result in a function-local static, so each
// name is looked up once, on that wrapper's first call.
template <typename Function>
Function nextSymbol (const char* name) noexcept
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}
} // namespace

// The counts are reset before arming, so nothing from earlier code on this thread shows up in the
// readings.
RealtimeGuard::RealtimeGuard() noexcept
{
    allocationCount = 0;
    lockCount = 0;
    armed = true;
}

RealtimeGuard::~RealtimeGuard() { armed = false; }

size_t RealtimeGuard::allocations() const noexcept { return allocationCount; }
size_t RealtimeGuard::locks() const noexcept { return lockCount; }

//==============================================================================
extern "C" void* malloc (size_t size)
{
    countAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    countAllocation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* p, size_t size)
{
    countAllocation();
    return __libc_realloc (p, size);
}

extern "C" void free (void* p) { __libc_free (p); }

// The aligned allocators, which aligned operator new goes through.
extern "C" void* memalign (size_t alignment, size_t size)
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

extern "C" void* aligned_alloc (size_t alignment, size_t size)
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

// The call is counted before validation, so a rejected request still adds one. With 8-byte
// pointers an alignment of 16 passes, while 12 (12 & 11 is 8) and 4 fail.
extern "C" int posix_memalign (void** result, size_t alignment, size_t size)
{
    countAllocation();
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}

void* operator new (size_t size) { return allocate (size); }
void* operator new[] (size_t size) { return allocate (size); }
// The nothrow forms return null on failure instead of throwing, and like the throwing forms they
// turn a size of zero into one byte.
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    countAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    countAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
// Every delete goes straight to the C library without counting, because only acquisitions are
// measured.
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    static const auto real = nextSymbol<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
    // A call is counted whether or not the mutex was free, and the same holds for trylock whether
    // or not it succeeds.
    if (armed)
        ++lockCount;
    return real (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    static const auto real = nextSymbol<int (*) (pthread_mutex_t*)> ("pthread_mutex_trylock");
    if (armed)
        ++lockCount;
    return real (mutex);
}
