#pragma once

/**
    Counts heap allocations and mutex locks taken by the calling thread while an instance lives.

    The test binary replaces the global operator new and the pthread lock functions (RealtimeGuard.cpp);
    they count only on a thread that has a guard open.
*/
class RealtimeGuard
{
public:
    RealtimeGuard();
    ~RealtimeGuard();

    int allocations() const;
    int locks() const;

private:
    int allocationsAtStart;
    int locksAtStart;
};
