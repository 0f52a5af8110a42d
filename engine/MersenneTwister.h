#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/**
    The 32-bit Mersenne Twister MT19937: the same sequence, for the same seed, as std::mt19937, and a drop-in
    engine for the standard distributions.

    The oscillators' random walk draws two numbers per control update while it runs. The state is refilled every
    624 numbers; that refill is written here without a branch on the random low bit of each word (the usual
    `y & 1 ? a : 0`), which the processor mispredicts for about every second word.
    Audio thread only; nothing here allocates or blocks.
*/
struct MersenneTwister
{
    using result_type = uint32_t;

    static constexpr size_t stateSize = 624;
    static constexpr uint32_t defaultSeed = 5489u;

    static constexpr result_type min() noexcept { return 0; }
    static constexpr result_type max() noexcept { return 0xffffffffu; }

    MersenneTwister() noexcept { seed (defaultSeed); }
    explicit MersenneTwister (result_type value) noexcept { seed (value); }

    /** Starts the sequence that the seed gives. */
    void seed (result_type value) noexcept;

    /** The next number of the sequence. */
    result_type operator()() noexcept
    {
        if (index >= stateSize)
            refill();

        uint32_t y = state[index++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return y;
    }

private:
    /** Moves all 624 words of the state on by one step of the recurrence. */
    void refill() noexcept;

    std::array<uint32_t, stateSize> state {};
    size_t index = stateSize;
};
