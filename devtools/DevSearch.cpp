#include "devtools/DevSearch.h"

#include <cstring>

namespace {

// The length of the Big5 character at p: 2 for a lead byte with a trail, else 1.
size_t DevSearchCharLength(const unsigned char* p)
{
    return p[0] >= 0x81 && p[0] <= 0xFE && p[1] != 0 ? 2 : 1;
}

}  // namespace

bool DevSearchMatches(const char* line, const char* text, int mode)
{
    const auto* l = reinterpret_cast<const unsigned char*>(line ? line : "");
    const auto* t = reinterpret_cast<const unsigned char*>(text ? text : "");
    const size_t textLength = std::strlen(reinterpret_cast<const char*>(t));
    if (mode == kDevSearchWhole) {
        if (textLength == 0)
            return true;
        // Only whole characters of the line: a match starts and ends on a character.
        for (const unsigned char* p = l; *p; p += DevSearchCharLength(p)) {
            if (std::strncmp(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(t), textLength) != 0)
                continue;
            const unsigned char* end = p;
            while (end < p + textLength)
                end += DevSearchCharLength(end);
            if (end == p + textLength)
                return true;
        }
        return false;
    }
    for (const unsigned char* c = t; *c; c += DevSearchCharLength(c)) {
        const size_t n = DevSearchCharLength(c);
        for (const unsigned char* p = l; *p; p += DevSearchCharLength(p))
            if (DevSearchCharLength(p) == n && std::memcmp(p, c, n) == 0)
                return true;
    }
    return false;
}
