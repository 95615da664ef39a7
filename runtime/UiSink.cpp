#include "runtime/UiSink.h"

namespace {
CUiSink g_silentSink;
CUiSink* g_sink = &g_silentSink;
}  // namespace

CUiSink& GetUiSink() { return *g_sink; }

void SetUiSink(CUiSink* sink) { g_sink = sink ? sink : &g_silentSink; }
