#pragma once

/**
    Counts heap allocations and lock acquisitions made by the calling thread while an instance is alive.

    The binary that links AllocationCounter.cpp replaces malloc, calloc, realloc, the aligned allocators (which
    operator new and new[] of the C++ runtime go through) and pthread_mutex_lock / trylock, rwlock and semaphore
    waits with versions that count on an armed thread and then forward to the C library.
*/
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();

    long allocations() const noexcept;
    long locks() const noexcept;

private:
    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;
};
