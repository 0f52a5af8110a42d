#pragma once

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
    curve exponents, phase increments, filter coefficients) comes from inputs that stay put for many samples.
    Audio thread only; allocates nothing.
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
        const std::tuple<Inputs...> key { inputs... };
        if (! valid || ! sameBits (key, lastInputs, std::index_sequence_for<Inputs...> {}))
        {
            lastResult = compute (inputs...);
            lastInputs = key;
            valid = true;
        }
        return lastResult;
    }

private:
    template <typename T>
    static bool sameBits (const T& a, const T& b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (T)) == 0;
    }

    template <size_t... I>
    static bool sameBits (const std::tuple<Inputs...>& a, const std::tuple<Inputs...>& b,
                          std::index_sequence<I...>) noexcept
    {
        return (sameBits (std::get<I> (a), std::get<I> (b)) && ...);
    }

    std::tuple<Inputs...> lastInputs {};
    Result lastResult {};
    bool valid = false;
};
