#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

/**
    The few things the state chunk and the value texts ask of the operating system: who runs the host, which
    program the host is, what time it is in UTC, and reading and writing decimal numbers whatever the host's locale.
*/
namespace vantrel::platform
{

/** The name of the account the host runs under (the effective user's passwd entry), UTF-8; empty when none. */
std::string currentUserName();

/** The full path of the host process's executable; empty when it cannot be found. */
std::string hostExecutablePath();

/** The current time in UTC as "%FT%TZ", for example "2026-12-17T07:04:36Z". */
std::string utcTimestamp();

/** The same format for a given time in seconds since 1970 (UTC). */
std::string utcTimestamp (long long secondsSinceEpoch);

/** The decimal number at the start of a text (a state chunk's value), read as the C library reads it in the "C"
    locale: white space before it skipped, "inf" and "nan" taken, +/-infinity or 0 for a number beyond the double
    range, 0 when there is none. (JUCE's own reader overflows an int on an exponent of ten or more digits.) */
double readDecimal (const std::string& text);

/** vsnprintf as in the "C" locale: a decimal point, whatever locale the process or the calling thread has set (a
    host may have set the user's, whose decimal separator may be a comma). The whole text, of any length. The
    calling thread's locale is the same afterwards, and no other thread's changes. */
std::string formatInCLocale (const char* pattern, va_list args);

/** The decimal separator of the locale the calling thread runs in: "." in the "C" locale, "," where the host has
    set a locale that writes numbers with a decimal comma (the user's, with setlocale (LC_ALL, "")). */
std::string decimalSeparator();

} // namespace vantrel::platform
