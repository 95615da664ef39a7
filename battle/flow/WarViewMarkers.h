#pragma once
// The battle view's changeable and temporary layers: castle gates and the
// gates beside the selected unit, fences and earth walls, fires, the cells a
// unit can attack, reach or move to, the command areas and the commander's
// range, the deployment cells and the formation preview, the cells to pick a
// unit from, the hover cursor, the facing arrows, the mark of the unit being
// commanded and the name above the unit under the pointer. Each layer puts
// its objects into the view's list marked with its own flag bit.

#include "battle/flow/WarViewLayers.h"
#include "battle/model/WarButaiList.h"
#include "runtime/AnimationVO.h"

#include <map>
#include <vector>

class CWarAreaMask;
class CWarGate;
class CWarGateList;
class CWarGundan;
class CWarStructure;
class CWarStructureList;

// Flag bits of the layers of this file (the others are in WarViewLayers.h).
enum : int {
    kWarVoAttackArea = 0x20,
    kWarVoPlaceCells = 0x40,
    kWarVoGates = 0x100,
    kWarVoSelect = 0x200,
    kWarVoFire = 0x400,
    kWarVoStructures = 0x800,
    kWarVoRange1 = 0x1000,
    kWarVoRange0 = 0x2000,
    kWarVoGateTargets = 0x40000,
    kWarVoReachArea = 0x80000,
    kWarVoPlacePreview = 0x200000,
    kWarVoCommandMark = 0x400000,
};

// Fixed depths above every map depth.
enum : int {
    kWarDepthArrows = 1300,
    kWarDepthToolTip = 1303,
    kWarDepthGateTargets = 1321,
};

// The cell key of the marker tables: x in the high half, y in the low one.
inline int WarMarkerKey(int x, int y) { return x * 65536 + y; }
inline CPoint WarMarkerCell(int key) { return CPoint(key / 65536, key & 0xFFFF); }

// Markers kept by cell, for the layers that answer which cell a marker is on.
class CWarMarkerTable {
public:
    void Put(int x, int y, CVisualObject* object) { m_cells[WarMarkerKey(x, y)] = object; }
    CVisualObject* Get(CPoint cell) const;
    CVisualObject* Take(CPoint cell);
    CPoint FindCell(const CVisualObject* object) const;
    void Clear() { m_cells.clear(); }
    bool IsEmpty() const { return m_cells.empty(); }
    int GetCount() const { return static_cast<int>(m_cells.size()); }

private:
    std::map<int, CVisualObject*> m_cells;
};

// --- gates, works and fire ---------------------------------------------------------

class CWarViewGateMap : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewGateMap)
public:
    explicit CWarViewGateMap(CWarGateList* gates) : m_gates(gates) {}
    void DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list) override;
    // A gate under the pointer stands for its cell, so the bar can tell of it.
    CPoint FindCell(CWarMapViewManager& manager, CVisualObject* object) override;
    void ForgetObjects() override;
    // The gate on the cell's side shows its state again.
    void UpdateGate(CWarMapViewManager& manager, int x, int y, int side);
    // The picture of a gate seen on a screen side.
    static int GetGatePicture(int screenSide, bool broken);
    static CPoint GetGateOffset(int screenSide);

private:
    CWarGateList* m_gates;
};

class CWarViewGateTargetMap : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewGateTargetMap)
public:
    void DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list) override;
    void ForgetObjects() override;
    CWarGate* GetGateAt(const CVisualObject* object) const;
    void Highlight(CWarGate* gate);
    CAnimationVO* GetMarker(int side) const { return side >= 0 && side < 4 ? m_markers[side] : nullptr; }
    CWarGate* GetHighlighted() const { return m_highlighted; }

private:
    CAnimationVO* m_markers[4] = {};
    CPoint m_cell = CPoint(-1, -1);
    CWarGate* m_highlighted = nullptr;
};

// The drawing record of one fence or earth wall: where it was placed and its two pieces.
class CWarViewStructure : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewStructure)
public:
    CPoint pixel = CPoint(0, 0);
    int depth = 0;
    CVisualObject* pieces[2] = {};
    // The back (0) and front (1) pictures of a state; -1 for none.
    static int GetPiecePicture(int state, int piece);
};

class CWarViewStructureMap : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewStructureMap)
public:
    explicit CWarViewStructureMap(CWarStructureList* structures) : m_structures(structures) {}
    ~CWarViewStructureMap() override;
    void DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list) override;
    CPoint FindCell(CWarMapViewManager& manager, CVisualObject* object) override;
    void ForgetObjects() override;
    void UpdateCell(int x, int y);
    CWarViewStructure* GetRecord(const CWarStructure* structure) const;
    // The map went first: its works are not touched again.
    void ForgetList() { m_structures = nullptr; }

private:
    CWarViewStructure& RecordOf(CWarStructure* structure);

    CWarStructureList* m_structures;
    std::map<const CWarStructure*, CWarViewStructure*> m_records;
};

class CWarViewFireArea : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewFireArea)
public:
    explicit CWarViewFireArea(const CWarMapViewManager& manager);
    void DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y) override;
    CPoint FindCell(CWarMapViewManager& manager, CVisualObject* object) override;
    void ForgetObjects() override;
    CVisualObject* GetFire(int x, int y) const;

private:
    int m_width;
    int m_height;
    std::vector<CVisualObject*> m_grid;
};

// --- area markers -------------------------------------------------------------------

class CWarViewAttackArea : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewAttackArea)
public:
    // The attack kinds shown, by pattern bits; -1 for all.
    void SetMask(int mask) { m_mask = mask; }
    void DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y) override;
    void DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list) override;
    CPoint FindCell(CWarMapViewManager& manager, CVisualObject* object) override;
    void ForgetObjects() override;
    void Highlight(CPoint cell);
    void ClearTable();
    CAnimationVO* GetMarker(CPoint cell) const { return static_cast<CAnimationVO*>(m_table.Get(cell)); }
    CAnimationVO* GetHighlighted() const { return m_highlighted; }
    // The plain picture of a cell's attack bits: close combat, or only shots.
    static int GetAreaPicture(int bits) { return bits & 89 ? 2913 : 2937; }

private:
    CWarMarkerTable m_table;
    CAnimationVO* m_highlighted = nullptr;
    int m_highlightId = 0;
    int m_mask = -1;
};

class CWarViewReachAttackArea : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewReachAttackArea)
public:
    explicit CWarViewReachAttackArea(CWarButai* unit) : m_unit(unit) {}
    void DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y) override;
    CWarButai* GetButai() const { return m_unit; }

private:
    CWarButai* m_unit;
};

class CWarViewMoveAreaMap : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewMoveAreaMap)
public:
    void DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y) override;
};

// The command-area tiles of both armies: which leader commands each cell.
class CWarViewDirectMap : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewDirectMap)
public:
    void DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y) override
    {
        DrawArmy(manager, list, 0, x, y);
        DrawArmy(manager, list, 1, x, y);
    }
    void DrawArmy(CWarMapViewManager& manager, CVisualObjectList& list, int army, int x, int y);
    // The tile of leader n (0 the commander-in-chief) of an army, -1 for none.
    static int GetTilePicture(int army, int n);
};

// The outline of the commander-in-chief's range, on the large field only.
class CWarViewMeireiArea : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewMeireiArea)
public:
    void DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y) override
    {
        DrawArmy(manager, list, 0, x, y);
        DrawArmy(manager, list, 1, x, y);
    }
    void DrawArmy(CWarMapViewManager& manager, CVisualObjectList& list, int army, int x, int y);
    // Which of the eight ways the offset from the commander points once turned.
    static int GetOutlineDirection(int dx, int dy, int rotation);
};

class CWarViewPlaceMap : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewPlaceMap)
public:
    CWarViewPlaceMap(int facing, CWarGundan* army) : m_facing(facing), m_army(army) {}
    void DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y) override;
    CPoint FindCell(CWarMapViewManager& manager, CVisualObject* object) override;
    void ForgetObjects() override { m_table.Clear(); }
    void ClearCell(CWarMapViewManager& manager, CPoint cell);
    CVisualObject* GetMarker(CPoint cell) const { return m_table.Get(cell); }
    // The marker of a facing seen on the screen; 2919 for no facing.
    static int GetPlacePicture(int facing, int rotation);

private:
    int m_facing;
    CWarGundan* m_army;
    CWarMarkerTable m_table;
};

class CWarViewPlaceDirect : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewPlaceDirect)
public:
    CWarViewPlaceDirect(CWarButai* unit, CPoint target);
    void DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y) override;
    void DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list) override;
    // Whether the formation set at the target covers the cell.
    bool Covers(int x, int y) const;

private:
    CWarButai* m_unit;
    CWarAreaMask* m_mask = nullptr;
    int m_value = 0;
    CPoint m_target;
};

class CWarViewSelectButai : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewSelectButai)
public:
    CWarViewSelectButai(const CWarPointList& cells, int graphicId);
    void DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list) override;
    CPoint FindCell(CWarMapViewManager& manager, CVisualObject* object) override;
    void ForgetObjects() override;
    void Highlight(CPoint cell);
    CAnimationVO* GetMarker(CPoint cell) const { return static_cast<CAnimationVO*>(m_table.Get(cell)); }
    CAnimationVO* GetHighlighted() const { return m_highlighted; }

private:
    CWarPointList m_cells;
    int m_graphicId;
    CWarMarkerTable m_table;
    CAnimationVO* m_highlighted = nullptr;
};

// --- the pointer and single units ------------------------------------------------------

class CWarViewCursor : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewCursor)
public:
    void DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list) override;
    void ForgetObjects() override { m_cursor = nullptr; }
    void Update(CWarMapViewManager& manager);
    void Hide(CWarMapViewManager& manager);
    CPoint GetCellShown() const { return m_cell; }
    CAnimationVO* GetCursor() const { return m_cursor; }

private:
    CPoint m_cell = CPoint(-1, -1);
    CAnimationVO* m_cursor = nullptr;
};

class CWarViewDirectionMap : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewDirectionMap)
public:
    void DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list) override;
    void ForgetObjects() override;
    void Update(CWarMapViewManager& manager);
    bool SetMask(int mask)
    {
        m_mask = mask;
        return mask != 0;
    }
    CVisualObject* GetArrow(int screen) const { return screen >= 0 && screen < 4 ? m_arrows[screen] : nullptr; }
    int GetHighlighted() const { return m_highlighted; }
    // The arrow picture of a screen direction, highlighted or plain.
    static int GetArrowPicture(int screen, bool highlighted);
    static CPoint GetArrowOffset(int screen);

private:
    int PointerQuadrant(const CWarMapViewManager& manager) const;

    CVisualObject* m_arrows[4] = {};
    int m_highlighted = 0x7FFFFFFF;
    int m_mask = 0;
};

class CWarViewCommandButai : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewCommandButai)
public:
    void DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list) override;
    void ForgetObjects() override { m_mark = nullptr; }
    bool SetButai(CWarButai* unit)
    {
        m_unit = unit;
        return unit != nullptr;
    }
    CWarButai* GetButai() const { return m_unit; }

private:
    CWarButai* m_unit = nullptr;
    CVisualObject* m_mark = nullptr;
};

class CWarViewToolTip : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewToolTip)
public:
    void DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list) override;
    void ForgetObjects() override { m_text = nullptr; }
    void SetButai(CWarButai* unit) { m_unit = unit; }
    CWarButai* GetButai() const { return m_unit; }
    CVisualObject* GetText() const { return m_text; }

private:
    CWarButai* m_unit = nullptr;
    CVisualObject* m_text = nullptr;
};
