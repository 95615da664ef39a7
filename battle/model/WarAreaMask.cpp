/*
 * Keeps the shape and fighting numbers of the formation kinds in one table and lays a shape out as
 * cells on the battle map. The mask classes differ only in the table row they read. A mask is made
 * by CreateWarAreaMask, which also finds its centre; after that CollectCells takes each place's
 * offset from the centre, turns it to the mask's facing and adds it to the unit's cell.
 */
#include "battle/model/WarAreaMask.h"

#include "battle/model/WarButai.h"
#include "battle/model/WarButaiList.h"
#include "battle/model/WarMap.h"

namespace {
// The rows are read as rows[y][x], north at the top, and a digit is the place number. The strong
// and weak sets hold one bit for each formation kind.
struct Formation {
    const char* rows[5]; // "." is -1
    int movement;
    int attack;
    int defence;
    unsigned strong;
    unsigned weak;
};

// A second kind of 0 means there is none, so Bits(6) is 64 and Bits(4, 5) is 16 + 32 = 48.
constexpr unsigned Bits(int a, int b = 0) { return (1u << a) | (b ? 1u << b : 0u); }

// The index is the formation kind itself. The blank row 0 keeps kinds 1..8 in step with their
// rows, so the order must not change.
const Formation kFormations[9] = {
    {{".....", ".....", ".....", ".....", "....."}, 0, 0, 0, 0, 0},
    {{".....", ".1.2.", "3.0.4", ".....", "....."}, 3, 4, 1, Bits(4, 5), Bits(6, 7)},
    {{".....", ".....", ".102.", ".3.4.", "....."}, 4, 2, 3, Bits(6), Bits(4)},
    {{".....", ".2.1.", "..0..", ".3.4.", "....."}, 6, 3, 3, Bits(8), Bits(7)},
    {{".....", ".3...", ".102.", "...4.", "....."}, 3, 3, 3, Bits(2), Bits(1)},
    {{".....", ".213.", "..0..", "..4..", "....."}, 3, 3, 3, Bits(7), Bits(1)},
    {{"..3..", "..1..", "..0..", "..2..", "..4.."}, 5, 3, 3, Bits(1), Bits(2)},
    {{".....", "..0..", ".1.2.", "3...4", "....."}, 4, 3, 3, Bits(1, 3), Bits(5, 8)},
    {{".....", "..1..", ".304.", "..2..", "....."}, 3, 3, 3, Bits(7), Bits(3)},
};

// Anything outside the 5 x 5 pattern reads as empty, so GetCell may be asked about an offset of
// any size.
signed char PatternAt(int kind, int x, int y)
{
    if (x < 0 || x > 4 || y < 0 || y > 4)
        return -1;
    const char c = kFormations[kind].rows[y][x];
    return c == '.' ? -1 : static_cast<signed char>(c - '0');
}
} // namespace

#define VK_WAR_AREA_MASK_BODY(NAME, KIND)                                                                     \
    signed char NAME::GetPatternCell(int x, int y, int unused) const                                          \
    {                                                                                                         \
        (void)unused;                                                                                         \
        return PatternAt(KIND, x, y);                                                                         \
    }                                                                                                         \
    int NAME::GetMovement() const { return kFormations[KIND].movement; }                                      \
    int NAME::GetKind() const { return KIND; }                                                                \
    int NAME::AttackBonus() const { return kFormations[KIND].attack; }                                        \
    int NAME::DefenseBonus() const { return kFormations[KIND].defence; }                                      \
    unsigned NAME::GetStrongSet() const { return kFormations[KIND].strong; }                                  \
    unsigned NAME::GetWeakSet() const { return kFormations[KIND].weak; }
// Each number here must agree with the case that makes the class in CreateWarAreaMask.
VK_WAR_AREA_MASK_BODY(CWarKakuyokuMask, 1)
VK_WAR_AREA_MASK_BODY(CWarGyorinMask, 2)
VK_WAR_AREA_MASK_BODY(CWarGankouMask, 3)
VK_WAR_AREA_MASK_BODY(CWarEngetsuMask, 4)
VK_WAR_AREA_MASK_BODY(CWarKouyakuMask, 5)
VK_WAR_AREA_MASK_BODY(CWarChoudaMask, 6)
VK_WAR_AREA_MASK_BODY(CWarHoushiMask, 7)
VK_WAR_AREA_MASK_BODY(CWarHouenMask, 8)
#undef VK_WAR_AREA_MASK_BODY

CWarAreaMask* CreateWarAreaMask(int kind)
{
    CWarAreaMask* mask = nullptr;
    switch (kind) {
    case 1: mask = new CWarKakuyokuMask; break;
    case 2: mask = new CWarGyorinMask; break;
    case 3: mask = new CWarGankouMask; break;
    case 4: mask = new CWarEngetsuMask; break;
    case 5: mask = new CWarKouyakuMask; break;
    case 6: mask = new CWarChoudaMask; break;
    case 7: mask = new CWarHoushiMask; break;
    case 8: mask = new CWarHouenMask; break;
    default: return nullptr;
    }
    // The search calls the virtual GetPatternCell, which is pure in the base, so it has to wait
    // until the whole object is built. The caller owns the mask.
    mask->FindCentre();
    return mask;
}

// The offset is one of the north-facing pattern; the facing is not applied here.
signed char CWarAreaMask::GetCell(int dx, int dy, int unused) const
{
    return GetPatternCell(dx + m_centre.x, dy + m_centre.y, unused);
}

void CWarAreaMask::FindCentre()
{
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (GetPatternCell(x, y) == 0) {
                // Kind 7 has its 0 in the second row, which gives (2, 1); the other kinds give (2,
                // 2).
                m_centre = CPoint(x, y);
                return;
            }
}

// For kind 7 this is (-2, -1, 2, 3).
CRect CWarAreaMask::GetRect() const { return CRect(-m_centre.x, -m_centre.y, 4 - m_centre.x, 4 - m_centre.y); }

// Quarter turns clockwise, with y growing southward: the offset (0, -1), one cell north, becomes
// (1, 0) for f = 1, (0, 1) for 2 and (-1, 0) for 3.
CPoint CWarAreaMask::Turn(CPoint o, int f)
{
    switch (f) {
    case 1: return CPoint(-o.y, o.x);
    case 2: return CPoint(-o.x, -o.y);
    case 3: return CPoint(o.y, -o.x);
    default: return o;
    }
}

// The list is not emptied first, so the count includes cells it already held. With kind 1 facing 1
// and the unit at (10, 10), place 1 has offset (-1, -1), turns to (1, -1) and lands on (11, 9).
int CWarAreaMask::CollectCells(CWarPointList& cells, const CWarButai* unit) const
{
    const CWarMap* map = CWarMap::Get();
    const CPoint at = unit ? unit->GetCell() : CPoint(-1, -1);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            if (GetPatternCell(x, y) == -1)
                continue;
            const CPoint t = Turn(CPoint(x - m_centre.x, y - m_centre.y), m_facing);
            const CPoint cell(at.x + t.x, at.y + t.y);
            // Places that fall off the map are dropped, so a formation at the edge gives fewer
            // than five cells.
            if (map && map->IsValidCell(cell))
                cells.AddTail(cell);
        }
    }
    return cells.GetCount();
}
