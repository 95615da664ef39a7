#include "messages/MessageGraphics.h"

namespace {
MessageGraphicSource g_source = nullptr;
const CGamePalette* g_palette = nullptr;
}  // namespace

void SetMessageGraphicSource(MessageGraphicSource source) { g_source = source; }
CDIB* LoadMessageGraphic(int id) { return g_source && id >= 0 ? g_source(id) : nullptr; }
void SetMessagePalette(const CGamePalette* palette) { g_palette = palette; }
const CGamePalette* GetMessagePalette() { return g_palette; }
