/*
 * Builds two kinds of palette sprites that carry text: a balloon for the castle or unit at a map
 * point, and a report panel covered with a repeated tile. ShowFor picks the castle or unit, and
 * the Show methods choose the background, text and icon before calling Build. Both Build methods
 * measure the text, size the picture from it and create it from the message palette; only then can
 * they look up colours and draw the frame and text. A failed step answers 0.
 */
#include "map/MapPanelDIB.h"

#include "framework/GamePalette.h"
#include "messages/MapPanelLayout.h"
#include "messages/MessageGraphics.h"
#include "map/UnitQueries.h"
#include "records/Daimyou.h"
#include "records/GundanSoldiers.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Validity.h"
#include "world/World.h"

#include <cstdio>

#include <algorithm>
#include <memory>

IMPLEMENT_DYNAMIC(CBalloonDIB, CSprite)
IMPLEMENT_DYNAMIC(CReportDIB, CSprite)

namespace {

// Holds one reference to a loaded graphic and releases it on every way out of Build. It must not
// be copied, or the graphic would be released twice. The pointer may be null.
struct GraphicRef {
    explicit GraphicRef(int id) : p(LoadMessageGraphic(id)) {}
    ~GraphicRef()
    {
        if (p)
            p->Release();
    }
    CDIB* p;
};

// Picks the entry with the smallest squared RGB distance, the first one on a tie. Index 0 comes
// back only when the palette has no other entry, so drawn colours do not turn transparent.
BYTE Nearest(const CDIB* picture, COLORREF c)
{
    const BITMAPINFO* info = picture->GetInfo();
    const RGBQUAD* colours = info->bmiColors;
    const int n = CDIB::ColourCountOf(&info->bmiHeader);
    int best = 0;
    long bestDist = 0x7FFFFFFF;
    for (int i = 1; i < n; ++i) {  // index 0 is the transparent key
        const long dr = colours[i].rgbRed - GetRValue(c);
        const long dg = colours[i].rgbGreen - GetGValue(c);
        const long db = colours[i].rgbBlue - GetBValue(c);
        const long d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return static_cast<BYTE>(best);
}

void Frame(CDIB* p, int inset, BYTE index)
{
    const int w = p->GetWidth();
    const int h = p->GetHeight();
    for (int x = inset; x < w - inset; ++x) {
        if (BYTE* a = p->PixelAddress(x, inset))
            *a = index;
        if (BYTE* b = p->PixelAddress(x, h - 1 - inset))
            *b = index;
    }
    for (int y = inset; y < h - inset; ++y) {
        if (BYTE* a = p->PixelAddress(inset, y))
            *a = index;
        if (BYTE* b = p->PixelAddress(w - 1 - inset, y))
            *b = index;
    }
}

void Offset(RECT& r, int dx, int dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

// Draws the text three times in the shadow colour, d pixels down, across and both, and then once
// in its own colour on top. After a failed draw the remaining ones are skipped, but EndDraw still
// runs to match BeginDraw.
bool DrawShadowed(CDIB* p, const char* text, const CMessageFontDesc& font, const RECT& box, COLORREF shadow,
                  COLORREF colour, int d, UINT shadowFormat, UINT format)
{
    CMessageTextEngine& engine = GetMessageTextEngine();
    if (!engine.BeginDraw(p))
        return false;
    bool ok = true;
    const int offsets[3][2] = {{0, d}, {d, d}, {d, 0}};
    for (const auto& o : offsets) {
        RECT r = box;
        Offset(r, o[0], o[1]);
        ok = ok && engine.Draw(p, text, font, shadowFormat, r, shadow);
    }
    ok = ok && engine.Draw(p, text, font, format, box, colour);
    engine.EndDraw(p);
    return ok;
}

}  // namespace

CBalloonDIB::CBalloonDIB() : m_background(RGB(56, 48, 32))
{
    m_font.face = "細明體";
    m_font.height = -14;
    m_font.weight = 600;
}

int CBalloonDIB::Build(const char* text, int iconGraphic)
{
    if (!text || !*text)
        return 0;
    RECT t;
    if (!GetMessageTextEngine().Measure(text, m_font, 0x424, &t))
        return 0;
    GraphicRef icon(iconGraphic);
    const int tw = t.right - t.left;
    const int th = t.bottom - t.top;
    const SIZE size = BalloonSize(tw, th, icon.p != nullptr);
    const int iw = icon.p ? 24 : 0;
    const int ih = icon.p ? 24 : 0;
    m_textBox = {0, 0, tw, th};
    // With an icon the text starts at x = 28, past the 24 pixel icon and a gap of 4; without one
    // it starts at 4.
    Offset(m_textBox, iw + 4, (size.cy - th) / 2);
    m_iconBox = icon.p ? RECT{2, (size.cy - ih) / 2, 2 + iw, (size.cy - ih) / 2 + ih} : RECT{0, 0, 0, 0};
    const CGamePalette* palette = GetMessagePalette();
    if (!palette || !CreateFilled(palette, size.cx, size.cy, DIB_INDEX_FLAG))
        return 0;
    SetKeyColour(0);
    // Half-transparent: a checker of the key and the background colour.
    const BYTE back = Nearest(this, m_background);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if ((x + y) % 2)
                *PixelAddress(x, y) = back;
    Frame(this, 0, Nearest(this, RGB(240, 232, 208)));
    if (icon.p) {
        // The bits are unloaded afterwards only if this call reported loading them.
        const bool loaded = icon.p->LoadBits() != 0;
        icon.p->Blit(this, m_iconBox.left, m_iconBox.top, std::min(24, icon.p->GetWidth()),
                     std::min(24, icon.p->GetHeight()), 0, 0);
        if (loaded)
            icon.p->UnloadBits();
    }
    return DrawShadowed(this, text, m_font, m_textBox, RGB(56, 56, 56), RGB(240, 232, 208), 1, 0x24, 0x124) ? 1 : 0;
}

void CBalloonDIB::ChooseBackground(CDaimyouHandle daimyo)
{
    CDaimyouHandle turn = m_document ? m_document->GetTurnDaimyou() : NullDaimyouHandle;
    const bool player = IsValidDaimyou(turn) && turn->IsPlayer();
    const bool valid = IsValidDaimyou(daimyo) != 0;
    // The comparisons with the turn's daimyo run only when both handles are valid, since && stops
    // before the handle is used.
    m_background = BalloonBackground(player, valid, valid && player && daimyo->IsSame(turn),
                                     valid && player && daimyo->IsSelfOrAlly(turn));
}

int CBalloonDIB::ShowCastle(CShiroHandle castle)
{
    if (!IsValidShiro(castle))
        return 0;
    CDaimyouHandle owner = castle->GetOwner();
    int icon;
    if (IsValidDaimyou(owner))
        icon = owner->GetCrestPicture();
    else
        icon = castle->HasIndependentLord() ? kBalloonIndependentMarker : kBalloonNoOwnerMarker;
    ChooseBackground(owner);
    char text[96];
    std::snprintf(text, sizeof text, "%s %d", castle->GetFullName(), castle->GetSoldiers());
    return Build(text, icon);
}

int CBalloonDIB::ShowUnit(CUnitHandle unit)
{
    if (!IsValidUnit(unit))
        return 0;
    CDaimyouHandle daimyo = unit->GetDaimyou();
    const int icon = IsValidDaimyou(daimyo) ? daimyo->GetCrestPicture() : kBalloonIndependentMarker;
    ChooseBackground(daimyo);
    char text[96];
    // Only this kind of unit shows a soldier count, and the cast below relies on this test.
    if (unit->IsGundanUnit())
        std::snprintf(text, sizeof text, "%s %d", unit->GetCommanderName(),
                      GetGundanUnitSoldiers(CGundanUnitHandle(reinterpret_cast<CGundanUnit*>(unit.Get()))));
    else
        std::snprintf(text, sizeof text, "%s", unit->GetCommanderName());
    return Build(text, icon);
}

int CBalloonDIB::ShowFor(const CMapPoint& point)
{
    CWorld* world = GetCurrentWorld();
    if (!point.IsValid() || !world)
        return 0;
    CMapCellHandle cell;
    world->GetMapCell(point, cell);
    // A castle cell decides the outcome: a unit on it is not looked up, even when ShowCastle
    // answers 0.
    if (IsValidMapCell(cell) && cell->IsCastle())
        return ShowCastle(cell->GetCastle());
    return ShowUnit(FindUnitAt(point.x, point.y));
}

CReportDIB::CReportDIB()
{
    m_font.face = "細明體";
    m_font.height = -24;
    m_font.weight = 600;
}

int CReportDIB::Build(const char* text, int tileGraphic)
{
    GraphicRef tile(tileGraphic);
    if (!tile.p || !text || !*text)
        return 0;
    const int tw = tile.p->GetWidth();
    const int th = tile.p->GetHeight();
    RECT t;
    if (!GetMessageTextEngine().Measure(text, m_font, 0x404, &t))
        return 0;
    const SIZE panel = ReportPanelSize(t.right - t.left, t.bottom - t.top, tw, th);
    if (panel.cx <= 0 || panel.cy <= 0)
        return 0;
    m_textBox = {0, 0, t.right - t.left, t.bottom - t.top};
    // The box still starts at 0, so its right and bottom are the text's width and height. A panel
    // 300 wide with text 200 wide puts the left edge at 50.
    Offset(m_textBox, (panel.cx - m_textBox.right) / 2, (panel.cy - m_textBox.bottom) / 2);
    const CGamePalette* palette = GetMessagePalette();
    if (!palette || !CreateFilled(palette, panel.cx, panel.cy, DIB_INDEX_FLAG))
        return 0;
    SetKeyColour(0);
    const bool loaded = tile.p->LoadBits() != 0;
    // The bits themselves are tested, not the answer of LoadBits, which only decides about
    // unloading. Without bits the panel gets a plain dark blue.
    if (tile.p->GetBits()) {
        for (int x = 0; x < panel.cx; x += tw)
            for (int y = 0; y < panel.cy; y += th)
                tile.p->Blit(this, x, y, tw, th, 0, 0);
    } else {
        Fill(DIB_INDEX_FLAG | Nearest(this, RGB(0, 0, 128)));
    }
    if (loaded)
        tile.p->UnloadBits();
    const BYTE white = Nearest(this, RGB(255, 255, 255));
    Frame(this, 0, white);
    Frame(this, 1, white);
    return DrawShadowed(this, text, m_font, m_textBox, RGB(120, 120, 112), RGB(255, 255, 255), 2, 4, 0x104) ? 1 : 0;
}
