// Whether a work may be done on a map cell, and what the work leaves there:
// each rule checks in a fixed order and refuses with the first text that applies.
#include "map/MapCell.h"

#include "map/MapCellList.h"
#include "map/MapPointList.h"
#include "map/MapPoints.h"
#include "map/MapTables.h"
#include "platform/core/String.h"
#include "records/Country.h"
#include "records/Shiro.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
// A null why is allowed. The constant 0 lets a rule set its text and refuse in one statement.
int Refuse(CString* why, const char* text)
{
    if (why)
        *why = text;
    return 0;
}

int IsPlannedSite(int site)
{
    return site >= 144 && site <= 151;
}

// Sea, mountains, ports, the pasture and gold mines; rivers where the rule says.
int IsForbiddenGround(const CMapCell& cell, bool withRiver)
{
    return (withRiver && cell.IsRiver()) || cell.IsWater() || cell.IsMountain() || cell.IsPort()
           || cell.IsHorsePasture() || cell.IsGoldMine();
}

// Each direction steps from a fresh copy of the point, so the steps do not add up. A step may
// leave the map, so the handle is checked before it is read.
int HasLakeBeside(const CMapPoint& at)
{
    for (int d = 0; d < 4; ++d) {
        CMapPoint next = at;
        next.StepInDirection(d);
        const CMapCellHandle cell(next);
        if (IsValidMapCell(cell) && cell->IsLake())
            return 1;
    }
    return 0;
}

// A river within three steps that has an embankment or lies right beside.
int HasRiverNear(const CMapPoint& at)
{
    CMapCellList rivers;
    CMapPointList points(10);
    // Only the terrain class criterion is on; 255 switches the other two off. Both lists start
    // empty and gain an entry for each match, so they can be walked in step below.
    rivers.CollectDiamond(MatchCell, MakeCellMatch(12, 255, 255, false), at.x, at.y, 3, &points);
    POSITION cellPos = rivers.GetHeadPosition();
    for (POSITION pos = points.GetHeadPosition(); pos;) {
        const CMapPoint p = points.GetNext(pos);
        const CMapCellHandle cell = rivers.GetNext(cellPos);
        if (cell->IsEmbankment() || p.Distance(at) == 1)
            return 1;
    }
    return 0;
}

// Predicate for the block around a new castle, with the province's id as the value. Lake, water
// and mountain cells pass whichever country they carry.
int IsUsableAreaCell(CMapCellHandle cell, int32_t province)
{
    return cell->IsLake() || cell->IsWater() || cell->IsMountain() || cell->GetCountryId() == province;
}
} // namespace

// Every rule here except CanBuildPaddy asks this first, so a change reaches all of them. Rivers
// and castles are not tested by name; the rules that care decide on them.
int CMapCell::IsUnbuildable() const
{
    const int terrainClass = GetTerrainClass();
    return IsHorsePasture() || IsGoldMine() || (terrainClass >= 7 && terrainClass <= 10)
           || IsPlannedSite(m_data.castleSite) || IsImpassable() || IsWater() || IsMountain() || IsPort() || IsTemple();
}

// Marsh needs no water nearby, while a plain needs the cell's flag and then a river close by or a
// lake beside it. Other ground is refused.
int CMapCell::CanBuildPaddy(const CMapPoint& at, CString* why) const
{
    if (IsForbiddenGround(*this, true))
        return Refuse(why, "田地不能位於海、山脈、港。");
    if (IsCastle())
        return Refuse(why, "不能在城內建設。");
    if (IsPlain()) {
        if (m_data.construction == 3)
            return Refuse(why, "不能再提高等級了。");
        if (!HasFlag4())
            return Refuse(why, "周圍沒有河流，所以不能建設田地。");
        if (!HasRiverNear(at) && !HasLakeBeside(at))
            return Refuse(why, "周圍沒有河流，所以不能建設田地。");
    } else if (!IsMarsh()) {
        return Refuse(why, "不是平地、濕地﹐所以不能建設田地。");
    }
    return m_data.construction == 3 ? 0 : 1;
}

// On plains this mirrors CanBuildPaddy: the water a paddy needs rules out a dry field, so the two
// never both pass there. Hills skip the water test.
int CMapCell::CanBuildDryField(const CMapPoint& at, CString* why) const
{
    if (IsUnbuildable())
        return Refuse(why, "這是不能建設的地形。");
    if (IsForbiddenGround(*this, true))
        return Refuse(why, "海、山脈、港不能建設田地。");
    if (IsCastle())
        return Refuse(why, "不能在城內建設。");
    if (IsPlain()) {
        if (HasFlag4() && (HasRiverNear(at) || HasLakeBeside(at)))
            return Refuse(why, "周圍有河流，所以不能建設旱田。");
    } else if (!IsHills()) {
        return Refuse(why, "不是平地、丘陵﹐所以不能建設旱田。");
    }
    if (GetKensetsuKind() == 0)
        return Refuse(why, "已經有旱田了，不能再建設。");
    return 1;
}

int CMapCell::CanControlFlood(const CMapPoint&, CString* why) const
{
    if (IsUnbuildable())
        return Refuse(why, "這是不能建設的地形。");
    if (IsWater() || IsMountain() || IsPort())
        return Refuse(why, "不能在海、山脈、港治水。");
    if (IsCastle())
        return Refuse(why, "不能在城內建設。");
    if (!IsRiver())
        return Refuse(why, "不是河流，所以不能治水。");
    if (IsEmbankment())
        return Refuse(why, "已經治水完畢。");
    return 1;
}

int CMapCell::CanBuildTown(const CMapPoint&, CString* why) const
{
    if (IsUnbuildable())
        return Refuse(why, "這是不能建設的地形。");
    if (IsForbiddenGround(*this, true))
        return Refuse(why, "不能在海、山脈、港口建造道路。");
    if (IsCastle())
        return Refuse(why, "不能在城內建造。");
    // 6 is the top of the group 4 to 6 in GroupOfObject. GetWorkResult has no next level for it
    // and would go back to 4.
    if (m_data.construction == 6)
        return Refuse(why, "不能再提高等級了。");
    return IsPlain() || m_data.construction == 4;
}

int CMapCell::CanBuildVillage(const CMapPoint&, CString* why) const
{
    if (IsUnbuildable())
        return Refuse(why, "這是不能建設的地形。");
    if (IsForbiddenGround(*this, true))
        return Refuse(why, "海、山脈、港不能建設村莊。");
    if (IsCastle())
        return Refuse(why, "不能在城內建設。");
    if (!IsHills() && !IsPlain())
        return Refuse(why, "不是平地、丘陵﹐所以不能建設村莊。");
    if (m_data.construction == 13)
        return Refuse(why, "不能再提高等級了。");
    return 1;
}

int CMapCell::CanBuildSpecialty(const CMapPoint&, CString* why) const
{
    if (IsUnbuildable())
        return Refuse(why, "這是不能建設的地形。");
    if (IsForbiddenGround(*this, true))
        return Refuse(why, "不能在海、山脈、港建設村莊。");
    if (IsCastle())
        return Refuse(why, "不能在城內建設。");
    if (IsSpecialty())
        return Refuse(why, "已經有特產了。");
    if (IsHills() || IsPlain())
        return 1;
    return Refuse(why, "不是平地、丘陵，不能出產特產。");
}

// A bridge is a road on a river; it may not stand right beside another, while
// roads on the banks join it freely.
int CMapCell::CanBuildRoad(const CMapPoint& at, CString* why) const
{
    if (IsUnbuildable())
        return Refuse(why, "這是不能建設的地形。");
    // False leaves rivers open, since a road there is a bridge.
    if (IsForbiddenGround(*this, false))
        return Refuse(why, "不能在海、山丘、港建設村莊。");
    if (IsCastle())
        return Refuse(why, "不能在城內建設。");
    if (HasNoRoadFlag())
        return Refuse(why, "不能建設道路。");
    // Only a river cell looks at its neighbours, and only one that is both river and road blocks
    // it.
    if (IsRiver()) {
        for (int d = 0; d < 4; ++d) {
            CMapPoint next = at;
            next.StepInDirection(d);
            const CMapCellHandle cell(next);
            if (IsValidMapCell(cell) && cell->IsRiver() && cell->HasRoad())
                return Refuse(why, "不能緊靠著橋架橋。");
        }
    }
    if (HasRoad())
        return Refuse(why, "已經有道路了。");
    if (IsHills() || IsPlain() || IsRiver())
        return 1;
    return Refuse(why, "不是平地、丘陵、河流，不能修建道路。");
}

int CMapCell::CanBuildCastle(const CMapPoint& at, CString* why) const
{
    if (IsUnbuildable())
        return Refuse(why, "這是不可以建設的地形。");
    if (IsForbiddenGround(*this, true))
        return Refuse(why, "不能在海、山脈、港建設村莊。");
    if (IsCastle())
        return Refuse(why, "不能在城內建設。");
    const CCountryHandle province = GetCountry();
    if (!IsValidCountry(province))
        return Refuse(why, "國數據壞了。");
    const CShiroHandle main = province->GetMainCastle();
    if (IsValidShiro(main)) {
        bool free = false;
        // A province has five consecutive castle ids starting at its main castle, and an id that
        // is not valid is a free slot. With main id 40 the loop tries 40 to 44. Without a valid
        // main castle this limit is not applied.
        for (int k = 0; k < 5 && !free; ++k)
            free = !IsValidShiro(CShiroHandle(main->GetId() + k));
        if (!free)
            return Refuse(why, "這個國已經不能再築城了。");
    }
    if (IsValidShiro(GetCastle()) || IsPlannedSite(m_data.castleSite))
        return Refuse(why, "不能在別的城的支配範圍建設。");
    if (!IsHills() && !IsPlain())
        return Refuse(why, "不能在丘陵、平地以外築城。");
    CMapCellList block;
    // Radius 1 covers 3 x 3 cells, so 9 means that all of them passed. At the map's edge the block
    // is smaller and the count falls short, so the castle is refused.
    if (block.CollectAround(IsUsableAreaCell, province->GetId(), at, 1) != 9)
        return Refuse(why, "城的支配範圍不能跨國。");
    return 1;
}

// Only the main castle blocks removal, not every castle cell, and rivers stay open so that a
// bridge can be removed.
int CMapCell::CanRemove(const CMapPoint&, CString* why) const
{
    if (IsUnbuildable())
        return Refuse(why, "這是不可以建設的地形。");
    if (IsForbiddenGround(*this, false))
        return Refuse(why, "不能在海、山脈、港建設村莊。");
    if (IsMainCastle())
        return Refuse(why, "不能在城內建設。");
    if (GetKensetsuKindRow(GetKensetsuKind()) || HasRoad())
        return 1;
    return Refuse(why, "沒有要廢除的。");
}

namespace {
int HasValidCastle(CMapCellHandle cell, int32_t)
{
    return IsValidShiro(cell->GetCastle());
}
} // namespace

int CMapCell::CanRepair(const CMapPoint& at, CString* why) const
{
    if (IsUnbuildable())
        return Refuse(why, "這是不可以建設的地形。");
    if (IsForbiddenGround(*this, false))
        return Refuse(why, "不能在海、山脈、港建設村莊。");
    CMapCellList block;
    // One cell under a valid castle is enough, and the block includes the cell itself. A smaller
    // block at the map's edge can still pass.
    if (block.CollectAround(HasValidCastle, 0, at, 1) > 0)
        return 1;
    return Refuse(why, "不與城鄰接，不能修建。");
}

// Foundries and markets share one rule: plain land outside a castle, without
// one of the same kind already there.
static int CanBuildOnPlain(const CMapCell& cell, int kind, const char* exists, const char* notPlain, CString* why)
{
    if (cell.IsUnbuildable())
        return Refuse(why, "這是不可以建設的地形。");
    if (IsForbiddenGround(cell, true))
        return Refuse(why, "不能在海、山脈、港建設村莊。");
    if (cell.IsCastle())
        return Refuse(why, "不能在城內建設。");
    if (cell.GetKensetsuKind() == kind)
        return Refuse(why, exists);
    if (cell.IsPlain())
        return 1;
    return Refuse(why, notPlain);
}

int CMapCell::CanBuildFoundry(const CMapPoint&, CString* why) const
{
    return CanBuildOnPlain(*this, 7, "已經有鑄造村了。", "不是平地，不能建設鑄造村。", why);
}

int CMapCell::CanBuildMarket(const CMapPoint&, CString* why) const
{
    return CanBuildOnPlain(*this, 14, "已經有市集存在了。", "不是平地，不能建設市集。", why);
}

namespace {
// The group of works an object belongs to; -1 for none.
int GroupOfObject(int object)
{
    // Group numbers match the kinds in GetWorkResult. Up to 15 a group is named by its first
    // object; after that object 19 is group 16, 20 to 33 are 17 and 34 to 97 are 18.
    if (object == 0)
        return 0;
    if (object >= 1 && object <= 3)
        return 1;
    if (object >= 4 && object <= 6)
        return 4;
    if (object == 7)
        return 7;
    if (object >= 8 && object <= 10)
        return 8;
    if (object >= 11 && object <= 13)
        return 11;
    if (object == 14)
        return 14;
    if (object >= 15 && object <= 18)
        return 15;
    if (object == 19)
        return 16;
    if (object >= 20 && object <= 33)
        return 17;
    if (object >= 34 && object <= 97)
        return 18;
    return -1;
}

// The object one level up within its group; -1 at the top.
int NextLevel(int object)
{
    // The tops 3, 6, 10, 13 and 18 are left out, because adding one there would run into another
    // group.
    switch (object) {
    case 1: case 2: case 4: case 5: case 8: case 9: case 11: case 12: case 15: case 16: case 17:
        return object + 1;
    default:
        return -1;
    }
}
} // namespace

// Works out the object a work leaves, without changing the cell. The kind gives a first object and
// a group; an object already in that group moves to its next level instead. Kind 5 gives 4 on
// object 0, but 5 on object 4. Object 255 stands for the cell's own construction, and a kind
// outside 0 to 18 hands the object back.
int CMapCell::GetWorkResult(int kind, int object) const
{
    if (object == 255)
        object = m_data.construction;
    int base = object, group = kind;
    if (kind == 0) {
        base = 0;
        group = 0;
    } else if (kind >= 1 && kind <= 3) {
        base = group = 1;
    } else if (kind >= 4 && kind <= 6) {
        base = group = 4;
    } else if (kind == 7 || kind == 14 || kind == 15) {
        base = group = kind;
    } else if (kind >= 8 && kind <= 10) {
        base = group = 8;
    } else if (kind >= 11 && kind <= 13) {
        base = group = 11;
    } else if (kind == 16) {
        base = 19;
        group = 16;
    } else if (kind == 17) {
        // The embankment piece that matches the river piece.
        base = m_data.terrain - 129;
        // Terrain 149 gives object 20 and 162 gives 33, the bounds GroupOfObject has for this
        // group.
        group = 17;
    } else if (kind == 18) {
        base = m_data.country + 34;
        group = 18;
    }
    if (GroupOfObject(object) == group) {
        const int next = NextLevel(object);
        if (next >= 0)
            return next;
    }
    return base;
}

int CMapCell::ApplyWork(const CMapPoint& at, int kind)
{
    const int object = m_data.construction;
    // A work never overwrites these objects; the answer is the unchanged construction.
    if ((object >= 8 && object <= 10) || (object >= 15 && object <= 19) || (object >= 129 && object <= 134))
        return object;
    // For kinds 0 to 3 the ground decides: 1 where a paddy passes, else 0 where a dry field does.
    // If neither passes, the kind goes on as given.
    if (kind >= 0 && kind <= 3) {
        if (CanBuildPaddy(at))
            kind = 1;
        else if (CanBuildDryField(at))
            kind = 0;
    }
    m_data.construction = static_cast<uint8_t>(GetWorkResult(kind));
    return m_data.construction;
}

// Lowers one level per call: 6 falls to 5, then 4, then 255, which is outside every group. The
// ranges tested under default keep their value.
int CMapCell::DegradeKensetsu()
{
    const int object = m_data.construction;
    switch (object) {
    case 2: case 3: case 5: case 6: case 12: case 13:
        m_data.construction = static_cast<uint8_t>(object - 1);
        break;
    default:
        if (!((object >= 8 && object <= 10) || (object >= 15 && object <= 19) || (object >= 98 && object <= 134)))
            m_data.construction = 255;
        break;
    }
    return m_data.construction;
}

// Bit d is set when the neighbour in direction d joins this cell; ports and castles count like
// roads. Neighbours in directions 1 and 3 give 2 + 8 = 10.
int CMapCell::GetRoadNeighbourMask(const CMapPoint& at) const
{
    int mask = 0;
    for (int d = 0; d < 4; ++d) {
        CMapPoint next = at;
        next.StepInDirection(d);
        const CMapCellHandle cell(next);
        if (!IsValidMapCell(cell))
            continue;
        if (!cell->HasRoad() && !cell->IsPort() && !cell->IsCastle())
            continue;
        // A bridge joins only the banks it spans.
        if (cell->IsRiver() && cell->GetRoadPiece() == 11 && (d == 0 || d == 2))
            continue;
        // Piece 11 joins in directions 1 and 3, piece 12 in 0 and 2.
        if (cell->IsRiver() && cell->GetRoadPiece() == 12 && (d == 1 || d == 3))
            continue;
        mask |= 1 << d;
    }
    return mask;
}

// A cell without a road returns at once, so any valid neighbour may be asked. A bridge takes its
// piece from the river terrain alone, other roads from the neighbour mask, whose sixteen values
// index the table.
int CMapCell::RecomputeRoadPiece(const CMapPoint& at)
{
    static const uint8_t kPieceOfMask[16] = {0, 0, 1, 4, 0, 0, 2, 9, 1, 3, 1, 8, 5, 7, 6, 10};
    if (!HasRoad())
        return m_data.road;
    if (IsRiver())
        m_data.road = (m_data.terrain == 149 || m_data.terrain == 159 || m_data.terrain == 161) ? 11 : 12;
    else
        m_data.road = kPieceOfMask[GetRoadNeighbourMask(at)];
    return m_data.road;
}

namespace {
void RecomputeNeighbours(const CMapPoint& at)
{
    for (int d = 0; d < 4; ++d) {
        CMapPoint next = at;
        next.StepInDirection(d);
        const CMapCellHandle cell(next);
        if (IsValidMapCell(cell))
            cell->RecomputeRoadPiece(next);
    }
}
} // namespace

int CMapCell::BuildRoad(const CMapPoint& at)
{
    // The cell must hold a road before the neighbours build their masks, or they would leave it
    // out. The point must be this cell's own position.
    m_data.road = 0;
    RecomputeNeighbours(at);
    return RecomputeRoadPiece(at);
}

// 255 marks no road and is stored first, so the neighbours drop their link to this cell when they
// recompute.
int CMapCell::RemoveRoad(const CMapPoint& at)
{
    m_data.road = 255;
    RecomputeNeighbours(at);
    return m_data.road;
}
