#pragma once

#include <ctime>

/** CPU time the calling thread has used so far, in seconds: what the benchmark hosts add up around process calls. */
inline double threadCpuSeconds() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}
