/*
 * Routes requests for message pictures and the shared palette to an installed override, or to the
 * picture manager while none is set; negative ids get no picture either way.
 */
#include "messages/MessageGraphics.h"

#include "runtime/GraphicManager.h"

namespace {
MessageGraphicSource g_source = nullptr;
const CGamePalette* g_palette = nullptr;
}  // namespace

void SetMessageGraphicSource(MessageGraphicSource source) { g_source = source; }

CDIB* LoadMessageGraphic(int id)
{
    if (id < 0)
        return nullptr;
    return g_source ? g_source(id) : CreateGraphicDIB(id, true);
}

void SetMessagePalette(const CGamePalette* palette) { g_palette = palette; }
const CGamePalette* GetMessagePalette() { return g_palette ? g_palette : GetGraphicPalette(); }
