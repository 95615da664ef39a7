#pragma once
// ASSERT, VERIFY and TRACE as the game's code uses them. ASSERT is the C
// library's assert: it checks in debug builds and vanishes with NDEBUG.
// VERIFY always evaluates its argument. TRACE writes to stderr in debug builds;
// in release builds its arguments are still type-checked but never evaluated.

#include <cassert>
#include <cstdio>  // defines the mingw printf flavour

#if defined(_WIN32)
#define VK_PRINTF_FORMAT(fmt, args) __attribute__((format(__MINGW_PRINTF_FORMAT, fmt, args)))
#else
#define VK_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#endif

void AfxTrace(const char* format, ...) VK_PRINTF_FORMAT(1, 2);

#define ASSERT(f) assert(f)

// Ends the program with a message: for a misuse that would otherwise read or
// write through a null or out-of-range position (an empty list's head, an
// index past an array's end), in every build.
[[noreturn]] void AfxInvalidAccess(const char* what);

#ifdef NDEBUG
#define VERIFY(f) ((void)(f))
#define TRACE(...) (false ? AfxTrace(__VA_ARGS__) : (void)0)
#else
#define VERIFY(f) assert(f)
#define TRACE(...) AfxTrace(__VA_ARGS__)
#endif
