#pragma once

#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

/** Whether two values of a plain type have the same bits (for floats: the same value, with 0.0 and -0.0 apart,
    and a value that is no number the same as itself only). */
template <typename T>
bool sameBits (const T& a, const T& b) noexcept
{
    static_assert (std::is_trivially_copyable_v<T>, "compared by their bits");

    if constexpr (sizeof (T) == sizeof (uint32_t) || sizeof (T) == sizeof (uint64_t))
    {
        // Compared as integers in registers.
        using Bits = std::conditional_t<sizeof (T) == sizeof (uint32_t), uint32_t, uint64_t>;
        Bits x, y;
        std::memcpy (&x, &a, sizeof (Bits));
        std::memcpy (&y, &b, sizeof (Bits));
        return x == y;
    }
    else
    {
        return std::memcmp (&a, &b, sizeof (T)) == 0;
    }
}

/**
    Keeps the result of a pure computation together with the inputs it was computed from, and hands the kept
    result back while a new call brings the same inputs. Inputs count as the same only when every one of them has
    the same bits, so that 0.0 and -0.0 differ and a value that is no number matches only itself: a reused result
    is always the very result the computation would give again.

    The control update runs before every sample while the sound moves, but much of what it derives (exponentials,
    the oscillators' sines and curves) comes from inputs that stay put for many samples. Audio thread only;
    allocates nothing.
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

private:
    template <size_t... I>
    bool sameInputs (std::index_sequence<I...>, const Inputs&... inputs) const noexcept
    {
        return (sameBits (std::get<I> (lastInputs), inputs) && ...);
    }

    std::tuple<Inputs...> lastInputs {};
    Result lastResult {};
    bool valid = false;
};
