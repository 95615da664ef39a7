/*
 * Keeps the current sink and sends picture-file failures through it.
 */
#include "runtime/UiSink.h"

#include "framework/PictureHost.h"

namespace {
CUiSink g_silentSink;
CUiSink* g_sink = &g_silentSink;
}  // namespace

CUiSink& GetUiSink() { return *g_sink; }

// Null is never stored, so GetUiSink can dereference unchecked.
void SetUiSink(CUiSink* sink) { g_sink = sink ? sink : &g_silentSink; }

void ShowPictureFileFailure(const char* text) { GetUiSink().ShowMessage(text, 0); }
