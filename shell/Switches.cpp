/*
 * Matches one switch at a time against fixed names in upper case and records it in the caller's
 * structure, which IsAutoSaveMode later reads together with a date.
 */
#include "shell/Switches.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Upper(const char* text)
{
    std::string s(text ? text : "");
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool ParseSwitch(const char* text, CVesk5Switches& switches)
{
    const std::string s = Upper(text);
    if (s == "AS")
        return switches.as = 1, true;
    if (s == "NP")
        return switches.np = 1, true;
    if (s == "CL")
        return switches.cl = 1, true;
    if (s == "NM")
        return switches.nm = 1, true;
    if (s.size() > 2 && s.compare(0, 2, "AT") == 0) {
        // The number is read from at most five characters.
        const std::string digits = s.substr(2, 5);
        char* end = nullptr;
        const long n = std::strtol(digits.c_str(), &end, 10);
        if (end == digits.c_str())
            return false;
        // A number of 100 or more is still accepted as a switch but leaves the value alone: AT250
        // answers true, and AT0000123 is cut to 00001 and sets 1.
        if (n < 100)
            switches.at = static_cast<int>(n);
        return true;
    }
    return false;
}

bool IsAutoSaveMode(const CVesk5Switches& switches, int year, int month)
{
    if (!switches.as)
        return false;
    return (year == 1998 && month == 12) || (year == 1999 && month == 1);
}
