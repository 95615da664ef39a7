/*
 * Answers the tick count from a replaceable clock, by default the steady one.
 */
#include "runtime/TickCount.h"

#include <chrono>

namespace {
uint32_t SystemTicks()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps about every 49.7 days.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
TickSource g_source = nullptr;
}  // namespace

uint32_t GetTickCountMs() { return g_source ? g_source() : SystemTicks(); }

TickSource SetTickSource(TickSource source)
{
    TickSource old = g_source;
    g_source = source;
    return old;
}
