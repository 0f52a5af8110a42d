/*
 * Wraps the POSIX calls the plug-in needs: the effective user's name, UTC time stamps, and reading
 * and printing numbers through one shared "C" locale object. formatInCLocale switches only the
 * calling thread's locale and restores it before returning.
 */
#include "platform/Platform.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include <juce_core/juce_core.h>

namespace vantrel::platform
{

std::string currentUserName()
{
    const long suggested = sysconf (_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system sets no limit, so a 16384-byte buffer is used then.
    std::vector<char> buffer ((size_t) (suggested > 0 ? suggested : 16384));
    passwd entry {};
    passwd* result = nullptr;

    if (getpwuid_r (geteuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr
        || result->pw_name == nullptr)
        return {};

    return result->pw_name;
}

std::string hostExecutablePath()
{
    return juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName().toStdString();
}

std::string utcTimestamp (long long secondsSinceEpoch)
{
    const std::time_t t = (std::time_t) secondsSinceEpoch;
    std::tm utc {};
    if (gmtime_r (&t, &utc) == nullptr)
        return {};

    char text[30] = {};
    std::strftime (text, sizeof (text), "%FT%TZ", &utc);
    return text;
}

std::string utcTimestamp()
{
    return utcTimestamp ((long long) std::time (nullptr));
}

namespace
{
    locale_t cLocale()
    {
        // Created once on the first call as a function-local static and kept for the life of the
        // process; readDecimal and formatInCLocale share it.
        static const locale_t locale = newlocale (LC_ALL_MASK, "C", nullptr);
        return locale;
    }
} // namespace

double readDecimal (const std::string& text)
{
    return strtod_l (text.c_str(), nullptr, cLocale());
}

std::string formatInCLocale (const char* pattern, va_list args)
{
    va_list again;
    // The first vsnprintf consumes args, so the copy serves the second pass when the text outgrows
    // the stack buffer.
    va_copy (again, args);

    // The thread's own locale while the text is printed: setlocale() would change it for every thread.
    const locale_t previous = uselocale (cLocale());
    char text[256];
    const int length = std::vsnprintf (text, sizeof (text), pattern, args);
    std::string result;
    // For a 300-character result the first call returns 300, the string is sized to 300 and the
    // second call writes all of it; a negative length leaves the result empty.
    if (length >= (int) sizeof (text))
    {
        result.resize ((size_t) length);
        std::vsnprintf (result.data(), (size_t) length + 1, pattern, again);
    }
    else if (length > 0)
    {
        result.assign (text, (size_t) length);
    }
    uselocale (previous);

    va_end (again);
    return result;
}

std::string decimalSeparator()
{
    return nl_langinfo (RADIXCHAR);
}

} // namespace vantrel::platform
