// The value texts of juce::AudioParameterFloatVantrel: how each ParameterKind prints a normalised value.

#include "framework/AudioParameterFloatVantrel.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace juce
{

namespace
{
    constexpr size_t maxUnitBytes = 19;
    constexpr size_t maxTextBytes = 49;

    /** printf into a bounded text: at most maxTextBytes bytes are kept. */
    std::string format (const char* pattern, ...)
    {
        char text[256] = {};
        va_list args;
        va_start (args, pattern);
        std::vsnprintf (text, sizeof (text), pattern, args);
        va_end (args);
        std::string result (text);
        if (result.size() > maxTextBytes)
            result.resize (maxTextBytes);
        return result;
    }

    /** Nearest whole number, halves away from zero, as a 32-bit integer that never overflows. */
    int roundToInt32 (double x) noexcept
    {
        const double r = std::round (x);
        if (! (r > (double) std::numeric_limits<int>::min()))
            return std::isnan (r) ? 0 : std::numeric_limits<int>::min();
        if (r >= (double) std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        return (int) r;
    }

    struct DurationUnit
    {
        double seconds;
        const char* singular;
        const char* plural;
    };

    constexpr DurationUnit durationUnits[] = {
        { 31536000.0, " year", " years" },
        { 2592000.0, " month", " months" },
        { 86400.0, " day", " days" },
        { 3600.0, " hour", " hours" },
        { 60.0, " minute", " minutes" },
        { 1.0, " sec", " sec" },
        { 0.001, " ms", " ms" },
        { 0.000001, " micros", " micros" },
    };
} // namespace

std::string AudioParameterFloatVantrel::durationToText (double seconds) const
{
    for (const auto& u : durationUnits)
    {
        const double count = std::floor (seconds / u.seconds);
        if (count != 0.0 && ! std::isnan (count))
        {
            // Counts beyond 32 bits (periods of billions of years) are printed as whole numbers all the same.
            if (std::abs (count) < 2147483648.0)
                return format ("%d%s", (int) count, count == 1.0 ? u.singular : u.plural);
            return format ("%.0f%s", count, u.plural);
        }
    }
    return {};
}

std::string AudioParameterFloatVantrel::getTextForValue (float v) const
{
    std::string unitText = unit.toStdString();
    if (unitText.size() > maxUnitBytes)
        unitText.resize (maxUnitBytes);
    const char* u = unitText.c_str();

    const float minimum = minValue;
    const float maximum = maxValue;

    // Logarithmic mapping into the display range, in single precision.
    auto logMap = [&]
    {
        const float lnMin = std::log (minimum);
        const float lnMax = std::log (maximum);
        return (double) std::exp (lnMin + (lnMax - lnMin) * v);
    };

    switch (kind)
    {
        case percent:
        {
            const float scaled = v * 100.0f;
            return format ("%d %s", roundToInt32 ((double) scaled), u);
        }

        case cubic:
        {
            if (! (v > 0.0f))
                return "OFF";
            const float span = maximum - minimum;
            const double x = (double) span * (double) v * ((double) v * (double) v) + (double) minimum;
            return format ("%+.1f %s", x, u);
        }

        case gain10Db:
        case gain18Db:
        {
            if (! (v > 0.0f))
                return "OFF";
            const double dv = (double) v;
            const double factor = kind == gain10Db ? 3.162278 : 8.0;
            const double x = 20.0 * std::log10 (dv * dv * (dv * factor));
            return format ("%+.1f %s", x, u);
        }

        case frequency:
        {
            const double f = logMap();
            if (f == 0.0)
                return format ("0 %s", u);
            if (f < 0.3)
                return durationToText (1.0 / f);
            if (f < 3.0)
                return format ("%.2f %s", f, u);
            if (f < 30.0)
                return format ("%.1f %s", f, u);
            if (f <= 1000.0)
                return format ("%.0f %s", f, u);
            if (f <= 19000.0)
                return format ("%.1f k%s", f * 0.001, u);
            return format ("%.0f k%s", f * 0.001, u);
        }

        case logarithmic:
        {
            const double f = logMap();
            if (f == 0.0)
                return format ("0 %s", u);
            if (f < 3.0)
                return format ("%.2f %s", f, u);
            if (f < 30.0)
                return format ("%.1f %s", f, u);
            return format ("%.0f %s", f, u);
        }

        case scaled15:
            return format ("%+.01f %s", (double) (v * 15.0f), u);

        case octaves:
        {
            const float squared = v * v;
            return format ("%.01f %s", 4.9 * (double) squared + 0.1, u);
        }

        case choice:
        {
            if (choiceNames.empty())
                return "Modes not set!";
            const int index = getChoiceIndexForValue (v);
            if (index < 0 || index >= (int) choiceNames.size())
                return {};
            std::string text = choiceNames[(size_t) index];
            if (text.size() > maxTextBytes)
                text.resize (maxTextBytes);
            return text;
        }

        case bipolar:
        {
            const float span = maximum - minimum;
            const float x = span * v + minimum;
            if (span >= 11.0f)
            {
                const int n = roundToInt32 ((double) std::roundf (x));
                if (n == 0)
                    return format ("  0 %s", u);
                return format ("%+d %s", n, u);
            }
            if (std::abs (x) < 0.1f)
                return format ("  0.0 %s", u);
            return format ("%+.1f %s", (double) x, u);
        }

        case ratio:
        {
            const double a = minimum != 0.0f ? 1.0 / (double) minimum : 0.0;
            const double b = maximum != 0.0f ? 1.0 / (double) maximum : 0.0;
            const float s = std::sqrt (v);
            const double d = (double) s * (b - a) + a;
            const double q = d != 0.0 ? 1.0 / d : 0.0;
            if (q < 10.0)
                return format ("%.1f%s", q, u);
            return format ("%.0f%s", q, u);
        }

        case duration:
        {
            const double f = logMap();
            if (f > 0.0)
                return durationToText (f);
            return format ("0 %s", u);
        }

        default:
            break;
    }

    // plain, wholeNumber and unknown kinds.
    if (minimum == 0.0f && maximum == 1.0f)
        return format ("%.01f %s", (double) convertFrom0to1 (v), u);

    const float x = (maximum - minimum) * v + minimum;
    const bool whole = kind == wholeNumber || maximum > 29.0f;
    const bool oneDecimal = ! whole && maximum > 2.9f;

    if (minimum >= 0.0f)
        return format (whole ? "%.0f %s" : oneDecimal ? "%.01f %s" : "%.02f %s", (double) x, u);
    return format (whole ? "%+.0f %s" : oneDecimal ? "%+.01f %s" : "%+.02f %s", (double) x, u);
}

} // namespace juce
