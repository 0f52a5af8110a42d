// The value texts of juce::AudioParameterFloatVantrel: how each ParameterKind prints a normalised value, and how
// typed text reads back as one.

#include "framework/AudioParameterFloatVantrel.h"
#include "platform/Platform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <iterator>
#include <limits>
#include <optional>

namespace juce
{

namespace
{
    constexpr size_t maxUnitBytes = 19;
    constexpr size_t maxTextBytes = 49;

    /** printf into a bounded text: at most maxTextBytes bytes are kept. Numbers are written as in the "C" locale,
        with a decimal point, whichever locale the host runs in: the texts stay the same in every host and session,
        as JUCE's own number texts do. */
    std::string format (const char* pattern, ...)
    {
        va_list args;
        va_start (args, pattern);
        std::string result = vantrel::platform::formatInCLocale (pattern, args);
        va_end (args);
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

    bool isSpace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    /** text in ASCII lower case without white space: the form in which typed and shown texts are compared. */
    std::string squeeze (const std::string& text)
    {
        std::string result;
        for (const char c : text)
            if (! isSpace (c))
                result += (c >= 'A' && c <= 'Z') ? (char) (c - 'A' + 'a') : c;
        return result;
    }

    /** text with a decimal comma in the number at its start made a decimal point, as typed where the locale writes
        one ("1,5 kHz" for "1.5 kHz", ",5" for ".5"). In such a locale a comma right after the whole part is the
        decimal separator; any other comma stays, and such a text reads as nothing. */
    std::string withDecimalPoint (std::string text)
    {
        size_t i = 0;
        while (i < text.size() && isSpace (text[i]))
            ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i < text.size() && text[i] == ',')
            text[i] = '.';
        return text;
    }

    /** A squeezed text without the squeezed unit at its end. */
    std::string withoutUnit (const std::string& text, const std::string& unit)
    {
        if (! unit.empty() && text.size() >= unit.size() && text.compare (text.size() - unit.size(), unit.size(), unit) == 0)
            return text.substr (0, text.size() - unit.size());
        return text;
    }

    struct LeadingNumber
    {
        double value;
        std::string rest; // what follows the number, squeezed
    };

    /** The decimal number at the start of text (white space before it allowed, a sign directly before its digits:
        "+25", "-0.5", ".5", "1e3"). Nothing when there is none or it lies beyond the range of a double. */
    std::optional<LeadingNumber> readLeadingNumber (const std::string& text)
    {
        size_t start = 0;
        while (start < text.size() && isSpace (text[start]))
            ++start;
        const bool negative = start < text.size() && text[start] == '-';
        if (start < text.size() && (text[start] == '+' || text[start] == '-'))
            ++start;
        if (start >= text.size() || ! ((text[start] >= '0' && text[start] <= '9') || text[start] == '.'))
            return {};

        double value = 0.0;
        const char* end = text.data() + text.size();
        const auto result = std::from_chars (text.data() + start, end, value);
        if (result.ec != std::errc())
            return {};
        return LeadingNumber { negative ? -value : value, squeeze (std::string (result.ptr, end)) };
    }

    /** The number of seconds that a count and a duration unit's name stand for ("3" and "sec"), or nothing when
        the name is none of durationToText's. A whole count stands for the middle of the periods shown with it:
        "3 sec" is shown for 3 up to 4 seconds, "12 months" for 12 months up to a year. */
    std::optional<double> secondsFromWords (double count, const std::string& name)
    {
        for (size_t i = 0; i < std::size (durationUnits); ++i)
        {
            const auto& u = durationUnits[i];
            if (name != squeeze (u.singular) && name != squeeze (u.plural))
                continue;
            if (count < 1.0 || count != std::floor (count))
                return count * u.seconds;
            const double next = i > 0 ? durationUnits[i - 1].seconds : std::numeric_limits<double>::infinity();
            return 0.5 * (count * u.seconds + std::min ((count + 1.0) * u.seconds, next));
        }
        return {};
    }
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

std::optional<float> AudioParameterFloatVantrel::getValueFromText (const std::string& text) const
{
    // Where the host runs in a locale that writes a decimal comma, users type "1,5 kHz" for the "1.5 kHz" shown: the
    // comma reads as the point. Elsewhere a comma is no decimal separator ("1,000" may be a thousand), and such text
    // reads as nothing, as it always has.
    const bool decimalComma = vantrel::platform::decimalSeparator() == ",";
    auto asTyped = [decimalComma] (const std::string& t) { return decimalComma ? withDecimalPoint (t) : t; };
    const std::string pointed = asTyped (text);
    const std::string typed = squeeze (pointed);
    if (typed.empty())
        return {};

    if (kind == choice)
    {
        // A choice reads its names; an index without a name shows an empty text, which reads as nothing.
        const int lastIndex = numSteps < 2 ? 0 : numSteps - 1;
        for (size_t i = 0; i < choiceNames.size() && (int) i <= lastIndex; ++i)
            if (squeeze (asTyped (choiceNames[i])) == typed)
                return numSteps < 2 ? 0.0f : (float) i / (float) (numSteps - 1);
        return {};
    }

    if ((kind == cubic || kind == gain10Db || kind == gain18Db) && typed == "off")
        return 0.0f;

    const auto number = readLeadingNumber (pointed);
    if (! number.has_value())
        return {};

    std::string unitText = unit.toStdString();
    if (unitText.size() > maxUnitBytes)
        unitText.resize (maxUnitBytes);
    const std::string u = squeeze (unitText);

    const double x = number->value;
    const std::string& rest = number->rest;
    const bool inUnitShown = rest.empty() || rest == u;
    const double minimum = minValue;
    const double maximum = maxValue;
    const double span = (double) (maxValue - minValue);

    // The inverse of the logarithmic mapping, from the same single-precision logarithms of the range's ends.
    const double lnMin = (double) std::log (minValue);
    const double lnMax = (double) std::log (maxValue);
    auto fromLogarithmic = [&] (double f) { return (std::log (f) - lnMin) / (lnMax - lnMin); };

    double v = std::numeric_limits<double>::quiet_NaN();
    switch (kind)
    {
        case percent:
            if (inUnitShown)
                v = x / 100.0;
            break;

        case cubic:
            if (inUnitShown)
                v = std::cbrt ((x - minimum) / span);
            break;

        case gain10Db:
        case gain18Db:
            if (inUnitShown)
                v = std::cbrt (std::pow (10.0, x / 20.0) / (kind == gain10Db ? 3.162278 : 8.0));
            break;

        case frequency:
            if (const auto seconds = secondsFromWords (x, rest))
                v = fromLogarithmic (1.0 / *seconds);
            else if (inUnitShown)
                v = fromLogarithmic (x);
            else if (rest == "k" || rest == "k" + u)
                v = fromLogarithmic (x * 1000.0);
            break;

        case logarithmic:
            if (inUnitShown)
                v = fromLogarithmic (x);
            break;

        case scaled15:
            if (inUnitShown)
                v = x / 15.0;
            break;

        case octaves:
            if (inUnitShown)
                v = std::sqrt (std::max (0.0, (x - 0.1) / 4.9));
            break;

        case bipolar:
            if (inUnitShown)
                v = (x - minimum) / span;
            break;

        case ratio:
            if (inUnitShown)
            {
                // q = 1 / (sqrt (v) * (b - a) + a); a q of 0 is shown only for v = 0.
                const double a = minValue != 0.0f ? 1.0 / minimum : 0.0;
                const double b = maxValue != 0.0f ? 1.0 / maximum : 0.0;
                const double s = x == 0.0 ? 0.0 : (1.0 / x - a) / (b - a);
                v = s < 0.0 ? 0.0 : s * s;
            }
            break;

        case duration:
            if (const auto seconds = secondsFromWords (x, rest))
                v = fromLogarithmic (*seconds);
            else if (inUnitShown)
                v = fromLogarithmic (x);
            break;

        default:
            if (inUnitShown)
                v = minValue == 0.0f && maxValue == 1.0f ? x : (x - minimum) / span;
            break;
    }

    if (std::isnan (v))
        return {};
    const float candidate = (float) std::clamp (v, 0.0, 1.0);

    // Rounding can put the inverse a hair on the wrong side of a boundary between two texts ("1000 Hz" and
    // "1.0 kHz", "19.0 kHz" and "19 kHz", "-0" and "+0"). When the typed text is one the parameter shows (with a
    // decimal comma or point), the value returned must show it: look for it close by, nearest first.
    const std::string wanted = withoutUnit (typed, u);
    auto shows = [&] (float tried) { return withoutUnit (squeeze (getTextForValue (tried)), u) == wanted; };
    if (shows (candidate))
        return candidate;
    for (float offset = std::max (std::nextafter (candidate, 2.0f) - candidate, 1.0e-9f); offset < 1.0e-3f; offset *= 2.0f)
        for (const float nearby : { candidate - offset, candidate + offset })
            if (nearby >= 0.0f && nearby <= 1.0f && shows (nearby))
                return nearby;
    return candidate;
}

} // namespace juce
