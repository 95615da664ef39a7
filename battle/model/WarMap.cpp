/*
 * Builds the land of one battle from a map record and answers questions about it: heights,
 * terrain, edges between cells, fire, gates and built works. A single map is held in a static
 * owner; Create replaces it, and Load copies a centred window of the record into the cell array
 * before the gates, bases and enclosures are built from those cells. Later queries lay finished
 * fences and earth walls over the stored land, which itself keeps its kind and height. Attacks and
 * fire go to the gate and structure lists, and a broken gate is written back into the cell's edge
 * bits. Redraws go through the view manager and are skipped while none is set.
 */
#include "battle/model/WarMap.h"

#include "battle/model/WarButai.h"
#include "battle/model/WarButaiList.h"
#include "battle/model/WarKuruwa.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMapFile.h"
#include "battle/model/WarMeireiMap.h"
#include "battle/model/WarRouteSearch.h"
#include "battle/model/WarViewManager.h"
#include "platform/core/Archive.h"
#include "records/Shiro.h"
#include "world/Validity.h"

#include <new>

IMPLEMENT_SERIAL(CWarLand, CObject, 1)
IMPLEMENT_DYNAMIC(CWarMap, CObject)

void CWarLand::Init(int height, int terrain, int edges, int tower, int deployFacing)
{
    // Land that is not castle ground loses its edge bits, so GetEdge answers kEdgeOpen there
    // whatever the record held.
    m_height = height;
    m_terrain = terrain;
    m_edges = IsCastleKind(terrain) ? edges : 0;
    m_tower = tower;
    m_deployFacing = deployFacing;
}

namespace {
std::unique_ptr<CWarMap>& Current()
{
    static std::unique_ptr<CWarMap> map;
    return map;
}

// Any code other than 1 or 2 gives side 7, so the land array always has cells.
int SideOf(int sizeCode) { return sizeCode == 1 ? 13 : sizeCode == 2 ? 25 : 7; }

CSize PictureSizeOf(int sizeCode)
{
    switch (sizeCode) {
    case 0: return CSize(672, 464);
    case 1: return CSize(1248, 752);
    case 2: return CSize(2400, 1328);
    default: return CSize(0, 0);
    }
}
} // namespace

CWarMap* CWarMap::Create(int mapNumber, int sizeCode, CShiroHandle castle)
{
    // The old map goes first, so a failed Create leaves no map rather than the previous one.
    // Pointers taken from Get earlier are dead after this call.
    Destroy();
    try {
        Current().reset(new CWarMap(sizeCode));
    } catch (const std::bad_alloc&) {
        Current().reset();
        return nullptr;
    }
    // A map whose record is missing or damaged has no land to fight on.
    if (!Current()->Load(mapNumber, castle))
        Current().reset();
    return Current().get();
}

void CWarMap::Destroy() { Current().reset(); }

CWarMap* CWarMap::Get() { return Current().get(); }

// The searches and enclosures read m_width and m_height, which works because those two members are
// declared first in the class. The land holds 49, 169 or 625 cells, all at their defaults until
// BuildLand fills them.
CWarMap::CWarMap(int sizeCode)
    : m_width(SideOf(sizeCode)),
      m_height(SideOf(sizeCode)),
      m_land(new CWarLand[static_cast<size_t>(SideOf(sizeCode) * SideOf(sizeCode))]),
      m_pictureSize(PictureSizeOf(sizeCode)),
      m_sizeCode(sizeCode),
      m_reach(new CWarRouteSearch(m_width, m_height)),
      m_route(new CWarRouteSearch(m_width, m_height)),
      m_distance(new CWarRouteSearch(m_width, m_height)),
      m_gates(new CWarGateList),
      m_structures(new CWarStructureList),
      m_bases(new CWarBaseManager),
      m_areas(new CWarArea),
      m_enclosures(new CWarSetFieldKuruwa(m_width, m_height))
{
}

// Defined here, where the included headers complete the types held by the unique_ptr members; the
// class header only forward-declares several of them.
CWarMap::~CWarMap() = default;

int CWarMap::Load(int mapNumber, CShiroHandle castle)
{
    m_landData.reset(new CWarFileMapData);
    m_deploy[0].reset(new CWarFileHaichiMapData(7));
    m_deploy[1].reset(new CWarFileHaichiMapData(13));
    m_deploy[2].reset(new CWarFileHaichiMapData(25));
    m_castle = castle;
    // The tower count has to be set before the land is built, since BuildLand compares each cell's
    // tower number with it. Without a valid castle it is 0 and no tower is raised.
    if (IsValidShiro(castle)) {
        m_towerCount = castle->GetWatchtowers();
        m_towerMax = castle->GetMaxWatchtowers();
    } else {
        m_towerCount = 0;
        m_towerMax = 0;
    }
    const int loaded = LoadRecord(mapNumber);
    if (loaded)
        SetupLand();
    // The record buffers serve only the building of the land, so they are freed whether or not the
    // load succeeded.
    m_landData.reset();
    for (std::unique_ptr<CWarFileHaichiMapData>& d : m_deploy)
        d.reset();
    if (!loaded)
        return 0;
    // These builders are handed the map itself and so run after SetupLand has filled the cells.
    m_gates->Build(*this, m_width);
    m_bases->Build(*this);
    if (IsValidShiro(castle))
        m_enclosures->Compute(*this);
    return 1;
}

int CWarMap::LoadRecord(int mapNumber)
{
    CWarMapRecordReader reader;
    if (!reader.ReadWarMapRecord(mapNumber))
        return 0;
    // The land and all three deployment tables are read in this order whatever the map's size;
    // SetupLand then picks the one table that fits.
    ReadWarFileMapData(reader, *m_landData);
    for (std::unique_ptr<CWarFileHaichiMapData>& d : m_deploy)
        ReadWarFileHaichiMapData(reader, *d);
    // Terrain kinds index fixed tables; a record with kinds or edges no map
    // can hold is damaged.
    if (!IsSoundWarFileMapData(*m_landData)) {
        ShowWarMapDamaged();
        return 0;
    }
    return 1;
}

void CWarMap::SetupLand()
{
    if (m_sizeCode < 0 || m_sizeCode > 2)
        return;
    BuildLand(*m_deploy[m_sizeCode]);
}

void CWarMap::BuildLand(const CWarFileHaichiMapData& deploy)
{
    // The window is centred in the record. For a 13-wide map the offset is (25 - 13) / 2 = 6, so
    // map cell (0, 0) comes from record cell (6, 6) and (12, 12) from (18, 18).
    const int ox = (kWarMapSide - m_width) / 2;
    const int oy = (kWarMapSide - m_height) / 2;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const CWarFileLand& cell = m_landData->At(x + ox, y + oy);
            int terrain = cell.terrain;
            // Only towers the castle has are raised. With a count of 3, kind 7 cells numbered 1 to
            // 3 become kind 15, while one numbered 4 stays 7. Both are castle kinds, so the edges
            // survive Init.
            if (terrain == 7 && cell.tower >= 1 && cell.tower <= m_towerCount)
                terrain = 15;
            // The deployment table has the map's own side and is read without the record offset.
            const int facing = deploy.GetSide() == m_width ? deploy.GetValue(x, y) : kWarNoDeploy;
            m_land[y * m_width + x].Init(cell.height, terrain, cell.edges, cell.tower, facing);
        }
    }
}

int CWarMap::GetLandHeight(int x, int y) const
{
    const CWarLand* land = GetLandAt(x, y);
    return land ? land->GetHeight() : 0;
}

int CWarMap::GetHeight(int x, int y) const
{
    const CWarLand* land = GetLandAt(x, y);
    if (!land)
        return 0;
    return land->GetHeight() + (m_structures->IsEarthWallAt(CPoint(x, y)) ? 1 : 0);
}

int CWarMap::GetHeightToward(int x, int y, int d) const
{
    const CWarLand* land = GetLandAt(x, y);
    if (!land)
        return 0;
    // Only this cell's own edge code counts here, not the neighbour's, and d must be 0 to 3. A
    // wall and an earth wall do not add up: on land of height 2 with both, each gives 3 and the
    // answer is 3.
    const int edge = land->GetEdge(d);
    const int behindEdge = land->GetHeight() + (edge == kEdgeWall || edge == kEdgeClosedGate ? 1 : 0);
    const int h = GetHeight(x, y);
    return h > behindEdge ? h : behindEdge;
}

int CWarMap::GetTerrain(int x, int y) const
{
    const CWarLand* land = GetLandAt(x, y);
    if (!land)
        return 0;
    const CPoint p(x, y);
    if (m_structures->IsEarthWallAt(p))
        return 19;
    if (m_structures->IsFenceAt(p))
        return 18;
    return land->GetTerrain();
}

int CWarMap::IsCastleGround(CPoint p) const
{
    const CWarLand* land = GetLand(p);
    return land && land->IsCastleTerrain();
}

bool CWarMap::IsInClosedArea(CPoint p) const
{
    // A cell whose enclosure number matches no area counts as not closed, and so does the outside
    // area.
    const CWarKuruwa* area = m_areas->FindArea(m_enclosures->GetNumber(p));
    return area && area->GetId() != kWarOutsideArea && !area->IsOpen();
}

int CWarMap::GetEdge(int x, int y, int d) const
{
    const CWarLand* land = GetLandAt(x, y);
    return land && d >= 0 && d < 4 ? land->GetEdge(d) : 0;
}

int CWarMap::GetEdgeBetween(int x, int y, int d) const
{
    const CWarLand* land = GetLandAt(x, y);
    if (!land || d < 0 || d > 3)
        return 0;
    const int own = land->GetEdge(d);
    const CPoint step = CPoint(x + RelationToSign(d), y + OrderToSign(d));
    const CWarLand* other = GetLand(step);
    // (d + 2) % 4 is the neighbour's side facing back, so d = 1 is matched with its side 3. Beyond
    // the map the other side counts as open, which leaves the cell's own code to decide.
    return CombineEdges(own, other ? other->GetEdge((d + 2) % 4) : kEdgeOpen);
}

int CWarMap::IsEdgeBlocked(CPoint p, int d) const
{
    const int edge = GetEdgeBetween(p.x, p.y, d);
    return edge == kEdgeWall || edge == kEdgeClosedGate;
}

int CWarMap::GetDeployFacing(int x, int y) const
{
    const CWarLand* land = GetLandAt(x, y);
    return land ? land->GetDeployFacing() : 0;
}

CPoint CWarMap::FindMainCastleCell() const
{
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            if (m_land[y * m_width + x].IsMainCastle())
                return CPoint(x, y);
    return CPoint(-1, -1);
}

CPoint CWarMap::GetCastleCentre() const
{
    if (!IsValidShiro(m_castle))
        return CPoint(-1, -1);
    return CPoint((m_width - 1) / 2, (m_height - 1) / 2);
}

CPoint CWarMap::GetEdgeCell(int side) const
{
    const int cx = (m_width - 1) / 2, cy = (m_height - 1) / 2;
    switch (side) {
    case 0: return CPoint(cx, 0);
    case 1: return CPoint(m_width - 1, cy);
    case 2: return CPoint(cx, m_height - 1);
    case 3: return CPoint(0, cy);
    default: return CPoint(cx, cy);
    }
}

int CWarMap::IsEdgeCell(CPoint p) const
{
    return p.x == 0 || p.y == 0 || p.x == m_width - 1 || p.y == m_height - 1;
}

// The order of the tests settles the corners: both left corners answer 3, the upper right 0 and
// the lower right 1. An inner cell answers 4, for which GetEdgeCell gives the centre.
int CWarMap::GetEdgeSide(CPoint p) const
{
    if (p.x == 0)
        return 3;
    if (p.y == 0)
        return 0;
    if (p.x == m_width - 1)
        return 1;
    if (p.y == m_height - 1)
        return 2;
    return 4;
}

int CWarMap::IsButaiOnEdge(const CWarButai* unit) const { return unit && IsEdgeCell(unit->GetCell()); }

int CWarMap::HasCommandAreas() const { return m_sizeCode == 2 || (m_sizeCode == 1 && IsValidShiro(m_castle)); }

void CWarMap::StartDay()
{
    UpdateFire();
    // The batch must stay a named object: it lives to the end of the function and so spans the
    // damage and the redraws below.
    CWarViewBatch batch(m_view);
    m_gates->FireDamage(*this);
    m_structures->FireDamage(*this);
    if (m_view) {
        m_view->ShowDirectMaps();
        m_view->ShowFireArea();
    }
}

void CWarMap::SetBurning(CPoint p, int burning)
{
    if (CWarLand* land = GetLand(p)) {
        land->SetBurning(burning);
        m_fireChanged = 1;
    }
}

int CWarMap::IsBurning(CPoint p) const
{
    const CWarLand* land = GetLand(p);
    return land && land->IsBurning();
}

// The answer comes from the gates alone; the structure's result is not passed on.
int CWarMap::FireAt(CPoint p)
{
    m_structures->FireDamageAt(*this, p);
    return m_gates->FireDamageAt(*this, p);
}

// This tests the stored land, not GetTerrain, so a finished work on the cell does not change the
// answer.
int CWarMap::IsFenceGround(CPoint p) const
{
    const CWarLand* land = GetLand(p);
    return land && land->IsFenceGround();
}

int CWarMap::IsEarthWallGround(CPoint p) const
{
    const CWarLand* land = GetLand(p);
    if (!land || !land->IsEarthWallGround())
        return 0;
    // At least one neighbour on the map must be as high as this cell, counting finished earth
    // walls. A cell of height 2 among neighbours of height 1 is refused, until one of them carries
    // an earth wall and reaches 1 + 1 = 2.
    const int own = GetHeightChecked(p.x, p.y);
    for (int d = 0; d < 4; ++d) {
        const CPoint n(p.x + RelationToSign(d), p.y + OrderToSign(d));
        if (IsValidCell(n) && GetHeightChecked(n.x, n.y) >= own)
            return 1;
    }
    return 0;
}

int CWarMap::CanAttackWorks(CPoint p, int d) const
{
    if (m_structures->CanAttackAt(*this, p, d))
        return 1;
    // Exists is asked first because Get would make a new manager when there is none.
    const CWarManager* manager = CWarManager::Exists() ? CWarManager::Get() : nullptr;
    return manager && manager->IsSiege() && m_gates->IsClosedAt(p.x, p.y, d);
}

int CWarMap::AttackWorks(CPoint p, int d)
{
    const CWarManager* manager = CWarManager::Exists() ? CWarManager::Get() : nullptr;
    if (manager && manager->IsSiege()) {
        // ToFirstSide works on copies, since AttackGate and the structure attack below still need
        // the attacker's own cell and direction.
        CPoint first = p;
        int facing = d;
        m_gates->ToFirstSide(first, facing);
        if (m_gates->IsClosedAt(first.x, first.y, facing)) {
            // At 0 the gate is broken and only its first side is marked open. If the codes were 2
            // and 2, they become 3 and 2, and GetEdgeBetween still answers open from both cells.
            if (m_gates->AttackGate(*this, p.x, p.y, d) == 0)
                SetEdgeOpenGate(first.x, first.y, facing);
            RedrawGate(first.x, first.y, facing);
            // A closed gate takes the whole attack, so a fence or earth wall behind it is not hit
            // by the same blow.
            return 0;
        }
    }
    // The work struck stands on the neighbouring cell toward d, not on p.
    if (m_structures->CanAttackAt(*this, p, d))
        m_structures->AttackAt(CPoint(p.x + RelationToSign(d), p.y + OrderToSign(d)));
    return 0;
}

void CWarMap::SetEdgeOpenGate(int x, int y, int d)
{
    if (CWarLand* land = GetLandAt(x, y)) {
        land->SetEdgeOpenGate(d);
        RedrawGate(x, y, d);
    }
}

void CWarMap::RedrawGate(int x, int y, int d)
{
    if (m_view && IsInside(x, y))
        m_view->UpdateGateCell(x, y, d);
}

void CWarMap::RedrawStructure(CPoint p)
{
    if (m_view && IsValidCell(p))
        m_view->UpdateStructureCell(p.x, p.y);
}
