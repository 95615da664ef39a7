/*
 * Keeps one global casts pointer that falls back to a local default object.
 */
#include "world/ShellCasts.h"

namespace {
CShellCasts g_none;
CShellCasts* g_casts = &g_none;
}  // namespace

CShellCasts& GetShellCasts() { return *g_casts; }
void SetShellCasts(CShellCasts* casts) { g_casts = casts ? casts : &g_none; }
