#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace testlocale
{
    /** A locale whose decimal separator is a comma: tests/CMakeLists.txt compiles it into VANTREL_TEST_LOCALES. */
    constexpr const char* commaDecimal = "de_DE.UTF-8";

    /**
        Sets the process's locale (LC_ALL) as a host does with setlocale (LC_ALL, ""), and puts back the locale and
        the LOCPATH that it found when it goes. Locales are looked for in the build's locale folder only.
    */
    class ScopedLocale
    {
    public:
        explicit ScopedLocale (const char* localeName)
            : name (localeName)
        {
            if (const char* path = std::getenv ("LOCPATH"))
                previousPath = path;
            setenv ("LOCPATH", VANTREL_TEST_LOCALES, 1); // glibc reads it on each call of setlocale
            previousLocale = std::setlocale (LC_ALL, nullptr);
            isSet = std::setlocale (LC_ALL, localeName) != nullptr;
        }

        ~ScopedLocale()
        {
            std::setlocale (LC_ALL, previousLocale.c_str());
            if (previousPath.has_value())
                setenv ("LOCPATH", previousPath->c_str(), 1);
            else
                unsetenv ("LOCPATH");
        }

        /** Why the locale could not be set; empty when it is. */
        std::string problem() const
        {
            if (isSet)
                return {};
            return "the locale " + name + " is missing in " VANTREL_TEST_LOCALES " (the build compiles it there "
                   "from the sources of Debian's locales package, which scripts/setup.sh installs)";
        }

        ScopedLocale (const ScopedLocale&) = delete;
        ScopedLocale& operator= (const ScopedLocale&) = delete;

    private:
        std::string name;
        std::optional<std::string> previousPath;
        std::string previousLocale;
        bool isSet = false;
    };

    /** A test fixture whose tests run in the comma-decimal locale. Without that locale they are skipped, and on CI
        (CI=true) they fail: there the set-up must have made it. */
    template <typename Fixture>
    struct InCommaDecimalLocale : public Fixture
    {
        void SetUp() override
        {
            Fixture::SetUp();
            const auto problem = locale.problem();
            if (problem.empty())
                return;

            const char* ci = std::getenv ("CI");
            if (ci != nullptr && std::string (ci) == "true")
                FAIL() << problem;
            GTEST_SKIP() << problem;
        }

        ScopedLocale locale { commaDecimal };
    };
} // namespace testlocale
