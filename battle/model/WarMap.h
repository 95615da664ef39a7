#pragma once
// The terrain of the battle in progress: 7 x 7, 13 x 13 or 25 x 25 land cells
// cut from the middle of a 25 x 25 map record, with the castle's gates,
// watchtowers and enclosures, the fences and earth walls built in battle, fire,
// and the searches the battle uses on it. Exactly one exists while a battle
// runs; everything else reaches it through CWarMap::Get.

#include "battle/model/WarBase.h"
#include "battle/model/WarGate.h"
#include "platform/core/Geometry.h"
#include "platform/core/Object.h"
#include "world/HandleLists.h"
#include "world/Handles.h"

#include <cstdint>
#include <memory>
#include <vector>

class CWarAreaMask;
class CWarButai;
class CWarPointList;
class CWarGundan;
class CWarMeireiMap;
class CWarFileHaichiMapData;
class CWarFileMapData;
class CWarRouteSearch;
class CWarSetFieldKuruwa;
class CWarViewManager;

// Edge codes of a land cell's sides.
enum { kEdgeOpen = 0, kEdgeWall = 1, kEdgeClosedGate = 2, kEdgeOpenGate = 3 };

class CWarLand : public CObject {
    DECLARE_SERIAL(CWarLand)
public:
    CWarLand() = default;

    // The edge bits are kept only on castle ground.
    void Init(int height, int terrain, int edges, int tower, int deployFacing);
    int GetHeight() const { return m_height; }
    int GetTerrain() const { return m_terrain; }
    void SetTerrain(int kind) { m_terrain = kind; }
    int GetEdges() const { return m_edges; }
    int GetEdge(int d) const { return (m_edges >> (2 * d)) & 3; }
    void SetEdgeOpenGate(int d) { SetEdge(d, kEdgeOpenGate); }
    void SetEdgeClosedGate(int d) { SetEdge(d, kEdgeClosedGate); }
    int IsCastleTerrain() const { return IsCastleKind(m_terrain); }
    int IsMainCastle() const { return m_terrain == 16; }
    int IsFenceGround() const { return m_terrain == 0 || m_terrain == 3 || m_terrain == 5; }
    int IsEarthWallGround() const { return m_terrain == 0 || m_terrain == 5; }
    int GetTowerNumber() const { return m_tower; }
    int GetDeployFacing() const { return m_deployFacing; }
    int IsBurning() const { return m_burning; }
    void SetBurning(int burning) { m_burning = burning ? 1 : 0; }

    static bool IsCastleKind(int kind) { return kind == 7 || kind == 15 || kind == 16; }

private:
    void SetEdge(int d, int code) { m_edges = (m_edges & ~(3 << (2 * d))) | (code << (2 * d)); }

    int32_t m_height = 0;
    int32_t m_terrain = 0;
    int32_t m_edges = 0;
    int32_t m_tower = 0;
    int32_t m_deployFacing = 0;
    uint8_t m_viewMark1 = 0;
    uint8_t m_viewMark2 = 0;
    int32_t m_burning = 0;
};

class CWarMap : public CObject {
    DECLARE_DYNAMIC(CWarMap)
public:
    // Replaces the current map by one cut from record `mapNumber` at the size
    // code, for the castle fought over (the null castle in a field battle).
    // Null, and no map, when the record cannot be loaded.
    static CWarMap* Create(int mapNumber, int sizeCode, CShiroHandle castle);
    static void Destroy();
    static CWarMap* Get();

    explicit CWarMap(int sizeCode);
    ~CWarMap() override;

    // 1 when the record was read and the land built.
    int Load(int mapNumber, CShiroHandle castle);
    int LoadRecord(int mapNumber);
    void SetupLand();
    void BuildLand(const CWarFileHaichiMapData& deploy);

    void SetViewManager(CWarViewManager* view) { m_view = view; }
    CWarViewManager* GetViewManager() const { return m_view; }

    CSize GetSize() const { return CSize(m_width, m_height); }
    int GetSide() const { return m_width; }
    int GetSizeCode() const { return m_sizeCode; }
    CSize GetPictureSize() const { return m_pictureSize; }
    CWarGateList& GetGateList() { return *m_gates; }
    const CWarGateList& GetGateList() const { return *m_gates; }
    CWarStructureList& GetStructureList() { return *m_structures; }
    const CWarStructureList& GetStructureList() const { return *m_structures; }
    CWarBaseManager& GetBaseManager() { return *m_bases; }
    CWarArea& GetAreas() { return *m_areas; }
    const CWarArea& GetAreas() const { return *m_areas; }
    CWarSetFieldKuruwa& GetEnclosures() { return *m_enclosures; }
    const CWarSetFieldKuruwa& GetEnclosures() const { return *m_enclosures; }
    CWarRouteSearch& GetReachSearch() { return *m_reach; }
    CWarRouteSearch& GetRouteSearch() { return *m_route; }
    CWarRouteSearch& GetDistanceSearch() { return *m_distance; }

    bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    bool IsValidCell(CPoint p) const { return IsInside(p.x, p.y); }
    CWarLand* GetLandAt(int x, int y) const { return IsInside(x, y) ? &m_land[y * m_width + x] : nullptr; }
    CWarLand* GetLand(int x, int y) const { return GetLandAt(x, y); }
    CWarLand* GetLand(CPoint p) const { return GetLandAt(p.x, p.y); }
    int GetYaguraCount() const { return m_towerCount; }
    int GetMaxYaguraCount() const { return m_towerMax; }
    CShiroHandle GetCastleHandle() const { return m_castle; }

    int GetLandHeight(int x, int y) const;
    // The land height, plus 1 under a finished earth wall.
    int GetHeight(int x, int y) const;
    int GetHeight(CPoint p) const { return GetHeight(p.x, p.y); }
    int GetHeightChecked(int x, int y) const { return GetHeight(x, y); }
    // The height an attack across edge d has to overcome.
    int GetHeightToward(int x, int y, int d) const;
    int GetLandHeightToward(int x, int y, int d) const
    {
        (void)d;
        return GetLandHeight(x, y);
    }
    // 19 under a finished earth wall, 18 under a finished fence, else the land's kind.
    int GetTerrain(int x, int y) const;
    int IsCastleGround(CPoint p) const;
    // The cell lies in a castle enclosure area that is not open.
    bool IsInClosedArea(CPoint p) const;
    int GetEdge(int x, int y, int d) const;
    // The edge between the cell and its neighbour toward d, from both sides: a
    // wall on either side is a wall; else an open gate on either side is open
    // (breaking a gate opens only its first side); else a closed gate is closed.
    int GetEdgeBetween(int x, int y, int d) const;
    // The same from the two sides' own edge codes.
    static int CombineEdges(int own, int across)
    {
        if (own == kEdgeWall || across == kEdgeWall)
            return kEdgeWall;
        if (own == kEdgeOpenGate || across == kEdgeOpenGate)
            return kEdgeOpenGate;
        if (own == kEdgeClosedGate || across == kEdgeClosedGate)
            return kEdgeClosedGate;
        return kEdgeOpen;
    }
    // A wall or a closed gate lies between the cell and its neighbour toward d.
    int IsEdgeBlocked(CPoint p, int d) const;
    int GetDeployFacing(int x, int y) const;
    int GetDeployFacingChecked(int x, int y) const { return GetDeployFacing(x, y); }
    CPoint FindMainCastleCell() const;
    // The centre cell when a castle is fought over, else (-1, -1).
    CPoint GetCastleCentre() const;
    CPoint GetEdgeCell(int side) const;
    int IsEdgeCell(CPoint p) const;
    int GetEdgeSide(CPoint p) const;
    int IsButaiOnEdge(const CWarButai* unit) const;
    int HasCommandAreas() const;

    // The start of a battle day: fire spreads or goes out, then gates and
    // fences take fire damage, and the view redraws in one batch.
    void StartDay();
    void SetBurning(CPoint p, int burning);
    int IsBurning(CPoint p) const;
    int IsBurning(int x, int y) const { return IsBurning(CPoint(x, y)); }
    int IsFireChanged() const { return m_fireChanged; }
    // A fire set on the cell: its structure, then the gates around it.
    int FireAt(CPoint p);
    void UpdateFire();

    int IsFenceAt(CPoint p) const { return m_structures->IsFenceAt(p); }
    int IsEarthWallAt(CPoint p) const { return m_structures->IsEarthWallAt(p); }
    int OrderFence(CPoint p, int instant) { return m_structures->OrderFence(p, instant); }
    int OrderEarthWall(CPoint p, int instant) { return m_structures->OrderEarthWall(p, instant); }
    int IsFenceGround(CPoint p) const;
    int IsEarthWallGround(CPoint p) const;
    int CanAttackWorks(CPoint p, int d) const;
    int AttackWorks(CPoint p, int d);
    void SetEdgeOpenGate(int x, int y, int d);
    int CheckCapture(const CWarButai* unit) { return m_bases->CheckCapture(*this, unit); }

    // Reach, routes and targets over the three searches. Cells are scanned
    // row by row; (-1, -1) or null answers "none".
    int ComputeReachOf(int x, int y, CWarButai* unit, CWarAreaMask* formation);
    int ComputeReach(int x, int y);
    int IsInReach(int x, int y) const;
    int32_t GetReachCost(CPoint p) const;
    void SearchRoute(int x1, int y1, int x2, int y2, CWarButai* unit);
    void SearchRouteSelected(int x1, int y1, int x2, int y2);
    void FindPath(int x1, int y1, int x2, int y2, CWarPointList& path);
    int ComputeDistanceFrom(CWarButai* unit);
    // The distance search from the unit, run only until the given cells'
    // costs are final; the distance search's other cells are then not to be read.
    int ComputeDistanceTo(CWarButai* unit, const std::vector<CPoint>& cells);
    // The free cell in reach nearest the target by route cost, and strictly
    // cheaper than the unit's own cell.
    CPoint FindCellToward(CWarButai* unit, CPoint target);
    // The same, leaving out the cells the enemy can strike.
    CPoint FindSafeCellToward(CWarButai* unit, CPoint target);
    CPoint FindSafeCell(CWarButai* unit);
    // Behind, then the flank, then in front of the target.
    CPoint FindAttackPosition(CWarButai* unit, CWarButai* target);
    CPoint FindAttackCell(CWarButai* unit, CWarButai* target);
    // A cell toward the target from which the leader's whole group stays under its command.
    CPoint FindGroupCellToward(CWarButai* leader, CWarButai* target);
    CPoint FindBestOfList(CWarButai* unit, CPoint target, const CWarPointList& cells);
    CPoint FindNearestOfList(CWarButai* unit, const CWarPointList& cells);
    CPoint FindNearestBorderCell(CWarButai* unit);
    CWarButai* FindNearestEnemy(CWarButai* unit);

    // Command areas, one map per army; none are kept in a castle battle.
    void ShowMeireiArea(int i, CWarGundan* army);
    void ShowAllMeireiAreas();
    void ClearMeireiArea(int i);
    void ClearAllMeireiAreas();
    int IsInMeireiArea(int x, int y, int i) const;
    CWarMeireiMap* GetMeireiMap(const CWarGundan* army) const;
    // The leader index of the army's command area at the cell; 2147483647 for none.
    int GetMeireiValue(const CWarGundan* army, CPoint p) const;
    CWarButai* GetLeaderAt(const CWarGundan* army, CPoint p) const;
    // The leader whose area holds the cell, whoever stands there.
    CWarButai* GetLeaderAtRaw(const CWarGundan* army, CPoint p) const;
    // The formation leader commanding the unit's cell for its own army.
    CWarButai* GetCommandingLeader(const CWarButai* unit) const;
    // The leader's army's field units under its command (the leader too when
    // its own cell names it); answers the count appended.
    int CollectSubordinates(const CWarButai* leader, CWarButaiPtrList& out) const;
    // Of those, the ones neither confused nor provoked (and, strict, not acted).
    int CountFreeSubordinates(const CWarButai* leader, CWarButaiPtrList& out, bool strict) const;

    // Redraws through the view manager, when the battle is shown.
    void RedrawGate(int x, int y, int d);
    void RedrawStructure(CPoint p);

private:
    int32_t m_width;
    int32_t m_height;
    std::unique_ptr<CWarLand[]> m_land;
    CWarViewManager* m_view = nullptr;
    CSize m_pictureSize;
    int32_t m_towerCount = 7;
    int32_t m_towerMax = 7;
    int32_t m_sizeCode;
    CShiroHandle m_castle;
    std::unique_ptr<CWarRouteSearch> m_reach;
    std::unique_ptr<CWarRouteSearch> m_route;
    std::unique_ptr<CWarRouteSearch> m_distance;
    std::unique_ptr<CWarFileMapData> m_landData;
    std::unique_ptr<CWarFileHaichiMapData> m_deploy[3];
    std::unique_ptr<CWarGateList> m_gates;
    std::unique_ptr<CWarStructureList> m_structures;
    std::unique_ptr<CWarBaseManager> m_bases;
    std::unique_ptr<CWarArea> m_areas;
    std::unique_ptr<CWarSetFieldKuruwa> m_enclosures;
    int32_t m_fireChanged = 0;
    std::unique_ptr<CWarMeireiMap> m_meirei[2];
};
