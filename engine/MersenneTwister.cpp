#include "engine/MersenneTwister.h"

namespace
{
constexpr size_t shift = 397;
constexpr uint32_t twistMatrix = 0x9908b0dfu;
constexpr uint32_t upperBit = 0x80000000u;
constexpr uint32_t lowerBits = 0x7fffffffu;

/** One word of the recurrence from the word, its successor and the word `shift` places on. */
uint32_t twist (uint32_t word, uint32_t next, uint32_t far) noexcept
{
    const uint32_t y = (word & upperBit) | (next & lowerBits);
    // The matrix applies where the low bit of y is set: a mask instead of a branch.
    return far ^ (y >> 1) ^ ((0u - (y & 1u)) & twistMatrix);
}
} // namespace

void MersenneTwister::seed (result_type value) noexcept
{
    state[0] = value;
    for (size_t i = 1; i < stateSize; ++i)
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + (uint32_t) i;
    index = stateSize;
}

void MersenneTwister::refill() noexcept
{
    // In three runs, so that no index wraps inside a loop: the words whose far word is still the old one, those
    // whose far word was already renewed in this refill, and the last, whose successor is the renewed first.
    size_t i = 0;
    for (; i < stateSize - shift; ++i)
        state[i] = twist (state[i], state[i + 1], state[i + shift]);
    for (; i < stateSize - 1; ++i)
        state[i] = twist (state[i], state[i + 1], state[i + shift - stateSize]);
    state[stateSize - 1] = twist (state[stateSize - 1], state[0], state[shift - 1]);
    index = 0;
}
