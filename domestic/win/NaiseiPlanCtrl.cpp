/*
 * Supplies the pictures that stand on the cells of a development plan and a text that follows the
 * mouse. GetCellObject builds one object for a cell and a layer number, reading the map, the units
 * and the command's plan. SetMode chooses the work and IsInRange judges cells for it; that answer
 * drives both the barred marks of layer 32 and the hover text, so those marks must be refreshed
 * after a change of mode. SetCommand has to come first, for without a command there are no cell
 * objects and no cell is selectable.
 */
#include "domestic/win/NaiseiPlanCtrl.h"

#include "domestic/NaiseiPlanEdit.h"
#include "framework/DIB.h"
#include "framework/GamePalette.h"
#include "map/GundanUnitVO.h"
#include "map/MapCell.h"
#include "map/MapTables.h"
#include "map/NaiseiUnitVO.h"
#include "map/UnitAnimations.h"
#include "map/UnitQueries.h"
#include "messages/MessageDIB.h"
#include "messages/MessagePictureFactory.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "runtime/GraphicManager.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

#include <windows.h>

IMPLEMENT_DYNCREATE(CNaiseiPlanCtrl, CMapChipCtrl)

BEGIN_MESSAGE_MAP(CNaiseiPlanCtrl, CMapChipCtrl)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {

constexpr int kPlanCellWidth = 64;
constexpr int kPlanCellHeight = 32;

// A still picture of the graphic, standing on the cell (left, bottom) or centred on it.
CVisualObject* PlanChipObject(int graphic, bool centred)
{
    if (graphic < 0)
        return nullptr;
    CSprite* sprite = CreateGraphicSprite(graphic);
    if (!sprite)
        return nullptr;
    auto* o = new CVisualObject;
    const int w = sprite->GetWidth(), h = sprite->GetHeight();
    o->SetPicture(sprite);
    // A sprite 40 by 40 is centred at (12, -4), reaching over the cell at top and bottom;
    // uncentred it stands at (0, -8) with its foot on the lower edge.
    if (centred)
        o->MoveTo((kPlanCellWidth - w) / 2, (kPlanCellHeight - h) / 2);
    else
        o->MoveTo(0, kPlanCellHeight - h);
    return o;
}

// A frame of the picture grid standing on the cell.
CAnimationVO* PlanFramesObject(int graphic, int rows, int columns, const CMapPoint& cell, bool paddy)
{
    if (graphic < 0 || rows <= 0 || columns <= 0)
        return nullptr;
    RECT r;
    if (!GetGraphicRect(graphic, &r))
        return nullptr;
    // Height of a single frame, as the graphic holds the rows one above another: 4 rows in 192
    // pixels give 48, and MoveTo then uses 32 - 48 = -16.
    const int h = (r.bottom - r.top) / rows;
    CAnimationVO* o = nullptr;
    if (paddy) {
        auto* field = new CLandSuidenVO;
        if (!field->Setup(graphic, cell)) {
            delete field;
            return nullptr;
        }
        field->SetInterval(500);
        o = field;
    } else {
        o = new CAnimationVO;
        if (!o->Create(graphic, rows, columns)) {
            delete o;
            return nullptr;
        }
    }
    o->MoveTo(0, kPlanCellHeight - h);
    return o;
}

}  // namespace

void CNaiseiPlanCtrl::SetMode(int orderCode)
{
    m_mode = orderCode;
    m_modeKind = NaiseiPlanModeKind(orderCode);
}

bool CNaiseiPlanCtrl::IsInRange(const CMapPoint& cell) const
{
    return m_command && IsNaiseiPlanCellSelectable(*m_command, m_mode, cell, m_grid.IsInRange(cell));
}

CVisualObject* CNaiseiPlanCtrl::GetCellObject(int x, int y, int type, int& index)
{
    // There is at most one object per cell and layer, so an index other than 0 gets none.
    if (!m_command || index != 0)
        return nullptr;
    const CMapPoint p(x, y);
    if (!p.IsValid() || !IsValidMapCell(CMapCellHandle(p)))
        return nullptr;
    CMapCellHandle cell(p);
    CShiroHandle castle = m_command->GetCastle();
    // Stays -1 without a valid castle or outside the block, and the layers that need this index
    // test it first.
    const int block = IsValidShiro(castle) && m_grid.IsInRange(p)
                          ? CNaiseiDevelopCommand::GetBlockIndex(castle->GetPosition(), p)
                          : -1;
    // Layers are single bits, so callers can refresh several together, as 0x70 for 16, 32 and 64.
    switch (type) {
    case 1: {
        // A castle belongs to layer 8 and would be drawn twice if it were let through here.
        if (cell->IsCastle())
            return nullptr;
        int rows = 0, columns = 0;
        const int graphic = cell->GetKensetsuPicture(rows, columns);
        const int kind = cell->GetKensetsuKind();
        CVisualObject* o = PlanFramesObject(graphic, rows, columns, p, kind >= 1 && kind <= 3);
        if (o && kind == 18)
            index = 25;  // above the road
        return o;
    }
    case 2: {
        int rows = 0, columns = 0;
        return PlanFramesObject(cell->GetRoadPicture(rows, columns), rows, columns, p, false);
    }
    case 4: {
        CUnitHandle unit = FindUnitAt(x, y);
        if (!IsValidUnit(unit))
            return nullptr;
        CAnimationVO* o = nullptr;
        if (unit->IsGundanUnit()) {
            auto* corps = new CGundanUnitVO;
            if (corps->SetupFromUnit(ToGundanUnitHandle(unit)))
                o = corps;
            else
                delete corps;
        } else if (unit->IsNaiseiUnit() && unit->GetNaiseiWork() != 0) {
            // This branch needs work other than 0, so a domestic unit that reaches the next one
            // has none. A failed setup deletes the object and the cell shows no unit.
            auto* works = new CNaiseiUnitVO;
            if (works->Setup(ToNaiseiUnitHandle(unit)))
                o = works;
            else
                delete works;
        } else if (unit->IsNaiseiUnit()) {
            auto* builders = new CKensetsuUnitVO;
            if (builders->SetUnit(unit))
                o = builders;
            else
                delete builders;
        }
        if (o)
            o->MoveTo(0, -16);
        return o;
    }
    case 8: {
        if (!cell->IsCastle())
            return nullptr;
        index = 0;
        int rows = 0, columns = 0;
        return PlanFramesObject(cell->GetKensetsuPicture(rows, columns), rows, columns, p, false);
    }
    case 16:
        return block >= 0 ? PlanChipObject(NaiseiPlanChipGraphic(m_command->GetCellPlan(block)), true) : nullptr;
    case 32:
        // Three cases: outside the block 811, inside but closed to the selected work 812, open to
        // it no mark.
        if (!m_grid.IsInRange(p))
            return PlanChipObject(811, false);
        return IsInRange(p) ? nullptr : PlanChipObject(812, false);
    case 64:
        return block >= 0 && IsNaiseiPlanCellStalled(*m_command, p) ? PlanChipObject(428, true) : nullptr;
    case 128:
        return block >= 0 ? PlanChipObject(NaiseiPlanOrderGraphic(m_command->GetWorkOrderIndex(block)), true)
                          : nullptr;
    default:
        return nullptr;
    }
}

void CNaiseiPlanCtrl::RemoveHover()
{
    // No cell lies at (-1, -1), so the next selectable cell counts as new and gets a fresh text.
    m_hovered = CMapPoint(-1, -1);
    DeleteMatching(kPlanHoverTextLayer | kPlanHoverShadowLayer, nullptr);
}

void CNaiseiPlanCtrl::OnMouseMove(UINT flags, CPoint point)
{
    CVOCtrl::OnMouseMove(flags, point);
    if (!m_command)
        return;
    const CMapPoint cell = m_grid.PixelToCell(point);
    BeginUpdate();
    if (m_grid.IsReady() && IsInRange(cell)) {
        CVisualObject* text = nullptr;
        CVisualObject* shadow = nullptr;
        // The pair is found by its flags each time instead of by stored pointers, so this class
        // holds none that could go stale when the list changes.
        for (POSITION pos = m_list.GetHeadPosition(); pos;) {
            auto* o = static_cast<CVisualObject*>(m_list.GetNext(pos));
            if (o->GetFlags() & kPlanHoverTextLayer)
                text = o;
            else if (o->GetFlags() & kPlanHoverShadowLayer)
                shadow = o;
        }
        // Build anew on a new cell or if either half is missing; within the same cell the pair is
        // merely moved. RemoveHover discards the objects the two locals point to, and both
        // branches below set them again.
        if (!cell.Equals(m_hovered.x, m_hovered.y) || !text || !shadow) {
            RemoveHover();
            CString s;
            FormatNaiseiPlanHover(m_modeKind, cell, s);
            // Eight pixels for each unit of length: 20 give a width of 160. An empty text still
            // gets 8, so the picture has some width.
            const int w = (s.GetLength() > 0 ? s.GetLength() : 1) * 8, h = 17;
            CMessageDIB* picture = CreateFixedMessageDIB(w, h, s, 0xF8F8F8, 0x202818, 1);
            auto* back = new CSprite;
            const CGamePalette* palette = GetGraphicPalette();
            const BYTE key = NearestPaletteIndex(palette, 0, 0, 0);
            const BYTE blue = NearestPaletteIndex(palette, 0, 0, 128);
            if (picture && back->CreateFilled(palette, w, h, DIB_INDEX_FLAG | key)) {
                // A checkerboard of dark blue and the transparent key.
                for (int yy = 0; yy < h; ++yy)
                    for (int xx = 0; xx < w; ++xx)
                        *back->PixelAddress(xx, yy) = ((xx + yy) & 1) ? key : blue;
                back->SetKeyColour(key);
                back->OnChange();
                shadow = new CVisualObject;
                shadow->SetPicture(back);
                shadow->SetFlags(kPlanHoverShadowLayer);
                shadow->SetLayer(0xFFFE);
                text = new CVisualObject;
                text->SetPicture(picture);
                text->SetFlags(kPlanHoverTextLayer);
                text->SetLayer(0xFFFF);
                m_list.Insert(shadow);
                m_list.Insert(text);
                // Set after success alone, so a failed attempt is repeated at the next mouse move.
                m_hovered = cell;
            } else {
                // No visual object has taken the sprites over yet, so they are released here.
                back->Release();
                if (picture)
                    picture->Release();
                text = shadow = nullptr;
            }
        }
        if (text && shadow) {
            RECT client = {0, 0, 0, 0};
            ::GetClientRect(m_hWnd, &client);
            const int w = text->GetPicture()->GetWidth(), h = text->GetPicture()->GetHeight();
            int left = point.x + 20;
            // In a client 320 wide, with the mouse at 250 and a text of 160, 430 is too far right
            // and left becomes 160. A text wider than the client starts at 0.
            if (client.right < point.x + w + 20)
                left = client.right - w < 0 ? 0 : client.right - w;
            int top = point.y - h - 8;
            // With the mouse at y 10, 10 - 17 - 8 is -15, so the text goes below the pointer at
            // 38.
            if (top < 0)
                top = point.y + 28;
            text->MoveTo(left, top);
            shadow->MoveTo(left, top);
        }
    } else {
        RemoveHover();
    }
    EndUpdate();
}
