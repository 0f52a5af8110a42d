#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

/**
    Keeps the result of a pure computation together with the inputs it was computed from, and hands the kept
    result back while a new call brings the same inputs. Inputs count as the same only when every one of them has
    the same bits, so that 0.0 and -0.0 differ and a value that is no number matches only itself: a reused result
    is always the very result the computation would give again.

    The control update runs before every sample while the sound moves, but most of what it derives (exponentials,
    curve exponents, phase increments, filter coefficients, the sequencer) comes from inputs that stay put for
    many samples. Audio thread only; allocates nothing.
*/
template <typename Result, typename... Inputs>
class ExactInputCache
{
    static_assert ((std::is_trivially_copyable_v<Inputs> && ...), "inputs are compared by their bits");

public:
    /** compute (inputs...), or the kept result when the inputs are those of the last computation. */
    template <typename Compute>
    Result get (Compute&& compute, Inputs... inputs) noexcept
    {
        if (valid && sameInputs (std::index_sequence_for<Inputs...> {}, inputs...))
            return lastResult;

        // The fresh result is handed back as computed, not read back from the copy just stored.
        const Result result = compute (inputs...);
        lastResult = result;
        lastInputs = std::tuple<Inputs...> { inputs... };
        valid = true;
        return result;
    }

    /** Whether two values have the same bits; an array compares element by element. */
    template <typename T>
    static bool sameBits (const T& a, const T& b) noexcept
    {
        if constexpr (sizeof (T) == sizeof (uint32_t))
            return asBits<uint32_t> (a) == asBits<uint32_t> (b);
        else if constexpr (sizeof (T) == sizeof (uint64_t))
            return asBits<uint64_t> (a) == asBits<uint64_t> (b);
        else
            return std::memcmp (&a, &b, sizeof (T)) == 0;
    }

    template <typename T, size_t N>
    static bool sameBits (const std::array<T, N>& a, const std::array<T, N>& b) noexcept
    {
        // Eight bytes at a time (an array of floats compares in pairs), then what is left.
        constexpr size_t bytes = sizeof (T) * N;
        const auto* pa = reinterpret_cast<const unsigned char*> (a.data());
        const auto* pb = reinterpret_cast<const unsigned char*> (b.data());
        uint64_t difference = 0;
        size_t i = 0;
        for (; i + sizeof (uint64_t) <= bytes; i += sizeof (uint64_t))
            difference |= bitsAt<uint64_t> (pa + i) ^ bitsAt<uint64_t> (pb + i);
        return difference == 0 && std::memcmp (pa + i, pb + i, bytes - i) == 0;
    }

private:
    template <typename Bits, typename T>
    static Bits asBits (const T& value) noexcept
    {
        Bits bits;
        std::memcpy (&bits, &value, sizeof (Bits));
        return bits;
    }

    template <typename Bits>
    static Bits bitsAt (const unsigned char* bytes) noexcept
    {
        Bits bits;
        std::memcpy (&bits, bytes, sizeof (Bits));
        return bits;
    }

    template <size_t... I>
    bool sameInputs (std::index_sequence<I...>, const Inputs&... inputs) const noexcept
    {
        return (sameBits (std::get<I> (lastInputs), inputs) && ...);
    }

    std::tuple<Inputs...> lastInputs {};
    Result lastResult {};
    bool valid = false;
};
