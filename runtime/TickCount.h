#pragma once
// Milliseconds since some fixed start, as the system's tick count gives them.
// Animations and delays read time only through here, so tests can drive time
// by hand instead of waiting.

#include <cstdint>

uint32_t GetTickCountMs();

using TickSource = uint32_t (*)();
// Installs a clock (nullptr puts the system one back); returns the previous.
TickSource SetTickSource(TickSource source);
