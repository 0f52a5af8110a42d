#pragma once

#include <cstddef>

/**
    Counts heap allocations and mutex locks made by the current thread while a guard is alive. The allocation
    functions (operator new, malloc, calloc, realloc, the aligned allocators) and pthread_mutex_lock/trylock are
    replaced in this test binary (RealtimeGuard.cpp).
*/
class RealtimeGuard
{
public:
    RealtimeGuard() noexcept;
    ~RealtimeGuard();

    size_t allocations() const noexcept;
    size_t locks() const noexcept;

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;
};
