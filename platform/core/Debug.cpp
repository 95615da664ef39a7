/*
 * Writes trace text and invalid-access messages to stderr, flushing the latter because abort need
 * not flush streams.
 */
#include "platform/core/Debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void AfxTrace(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void AfxInvalidAccess(const char* what)
{
    std::fprintf(stderr, "invalid access: %s\n", what);
    std::fflush(stderr);
    std::abort();
}
