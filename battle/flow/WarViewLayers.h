#pragma once
// The battle view's layer manager: the battle map projected isometrically
// (cells of 96 x 48 pixels, 12 pixels a height step, quarter turns), the
// depth key of every picture, the grid of view cells with the ground
// pictures, and the ordered layers that put their visual objects into the
// view's object list. Objects are made only for what meets the visible
// rectangle; every scroll, resize or turn empties the list and redraws.

#include "battle/model/WarViewManager.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <vector>

class CAnimationVO;
class CVisualObject;
class CVisualObjectList;
class CWarLand;
class CWarMap;
class CWarMapViewManager;
class CWarButai;
class CWarGate;
class CWarPointList;
class CWarViewButaiMap;

// Flag bits of the battle view's objects, one per layer.
enum : int {
    kWarVoMoveArea = 0x1,
    kWarVoArrows = 0x2,
    kWarVoButai = 0x4,
    kWarVoDirect0 = 0x8,
    kWarVoDirect1 = 0x10,
    kWarVoCursor = 0x10000,
    kWarVoToolTip = 0x100000,
    // What the pointer's hit test passes over.
    kWarVoNotHit = 0x11001B,
};

// Depth offsets within a cell's depth base.
enum : int {
    kWarDepthBackWall = 0,
    kWarDepthBanner = 1,
    kWarDepthGround = 2,
    kWarDepthButai = 11,
    kWarDepthFoundation = 17,
    kWarDepthFrontWall = 18,
};

class CWarViewCompositionMap : public CObject {
    DECLARE_DYNAMIC(CWarViewCompositionMap)
public:
    ~CWarViewCompositionMap() override = default;
    virtual void DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y);
    virtual void DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list);
    virtual CPoint FindCell(CWarMapViewManager& manager, CVisualObject* object);
    // The view is about to delete every object: pointers into its list go.
    virtual void ForgetObjects() {}

    // A plain object showing the graphic's sprite, inserted; none when the
    // sprite cannot be made.
    static CVisualObject* CreateMarker(CVisualObjectList& list, int graphicId, int x, int y, int depth, int flags);
    static CAnimationVO* CreateAnimatedMarker(CVisualObjectList& list, int graphicId, CPoint at, int depth,
                                              int flags, int rows, int columns, int intervalMs);
    static void SetAnimatedPicture(CAnimationVO* object, int graphicId, int rows, int columns, int intervalMs);
    static void SetMarkerPicture(CVisualObject* object, int graphicId);
    // A plain object showing the text in the given style; none when the
    // text picture cannot be made.
    static CVisualObject* CreateTextMarker(CVisualObjectList& list, const char* text, int style, int x, int y,
                                           int depth, int flags);
};

// The ground pictures of one map cell.
struct CWarViewCell {
    CWarLand* land = nullptr;
    CPoint pixel = CPoint(0, 0);
    int depth = 0;
    uint16_t code = 0;
    CVisualObject* ground = nullptr;
    CVisualObject* leftFoundation = nullptr;
    CVisualObject* rightFoundation = nullptr;
    CVisualObject* walls[4] = {};
    CAnimationVO* banner = nullptr;

    void Forget();
    bool Owns(const CVisualObject* object) const;
    // A base changed hands: the banner shows its new holder.
    void SetPicture(CPoint cell);
};

class CWarViewLandMap : public CWarViewCompositionMap {
    DECLARE_DYNAMIC(CWarViewLandMap)
public:
    void DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y) override;
    CPoint FindCell(CWarMapViewManager& manager, CVisualObject* object) override;
    void ForgetObjects() override;

    // The ground picture of a cell for the rotation, and how far it is drawn below the box.
    static int GetGroundPicture(const CWarMapViewManager& manager, int x, int y, int rotation);
    static int GetGroundOffset(int graphicId, int code);
    // The banner of a watchtower cell, -1 for none.
    static int GetBannerPicture(CPoint cell);
    // Variant of the cell among n pictures from the base, the same in every rotation.
    static int VariantOf(int x, int y, int base, int n);
};

class CWarMapViewManager : public CWarViewManager {
public:
    // Reads the map's size, towers and picture size and sets up the cells
    // from the land; the cells' slopes become terrain kind 17 in the model.
    CWarMapViewManager(CWarMap* map, int rotation, CVisualObjectList* list, CWarBattleView* view);
    // Unregisters from the map and lets go of the units before the layers go.
    ~CWarMapViewManager() override;
    CWarMapViewManager(const CWarMapViewManager&) = delete;
    CWarMapViewManager& operator=(const CWarMapViewManager&) = delete;

    // The rotation scaler's turn of a cell.
    CPoint TurnCell(int x, int y) const;
    CPoint GetCellPixel(int x, int y, bool withStructures) const;
    CPoint GetCellTop(int x, int y, bool withStructures) const
    {
        return GetCellPixel(x, y, withStructures) + CPoint(48, 0);
    }
    int GetDepthKey(int x, int y) const;
    int GetDepthBase(CPoint cell) const { return GetDepthKey(cell.x, cell.y); }
    int GetUnitDepth(int x, int y) const { return GetDepthKey(x, y) + kWarDepthButai; }
    // Where a unit's sprite stands on the cell.
    CPoint GetButaiAnchor(CPoint cell) const { return GetCellPixel(cell.x, cell.y, true) + CPoint(0, -54); }
    CWarViewCell* GetCell(int x, int y);
    const CWarViewCell* GetCell(int x, int y) const;
    CSize GetSize() const { return CSize(m_width, m_height); }
    CSize GetPictureSize() const { return m_pictureSize; }
    const RECT& GetVisibleRect() const { return m_visible; }
    void SetVisibleRect(const RECT& r) { m_visible = r; }
    CPoint GetMousePoint() const { return m_mouse; }
    int GetRotation() const override { return m_rotation; }
    int GetTowerCount() const { return m_towerCount; }
    CWarBattleView* GetView() const { return m_view; }
    CVisualObjectList* GetObjectList() const { return m_list; }
    CWarMap* GetMap() const { return m_map; }
    // Whether a box of the map picture meets the visible rectangle.
    bool IsVisible(CPoint corner, int width, int height) const;

    void RotateLeft() { m_rotation = (m_rotation - 1) & 3; }
    void RotateRight() { m_rotation = (m_rotation + 1) & 3; }
    void ResetRotation() { m_rotation = 0; }

    void RedrawAll(CVisualObjectList& list, const RECT& visible, CPoint mouse);
    // Before the view deletes every object of its list.
    void ForgetObjects();

    CWarViewCompositionMap* FindLayer(const CRuntimeClass* layerClass) const;
    int RemoveLayer(const CRuntimeClass* layerClass);
    void AddLayer(CWarViewCompositionMap* layer);
    void RemoveObjectsByFlag(int bits);
    CPoint FindCellOfObject(CVisualObject* object);
    int GetLayerCount() const { return static_cast<int>(m_layers.size()); }

    // The drawn unit of a battle unit put on the field, and its removal.
    CWarViewButai* AddDrawnButai(CWarButai* unit);
    void RemoveDrawnButai(CWarViewButai* drawn);
    CWarViewButaiMap* GetButaiLayer() const;

    // What the battle model asks (the interface).
    void BeginUpdate() override;
    void EndUpdate() override;
    void UpdateTowerCell(int x, int y) override;
    void UpdateGateCell(int x, int y, int d) override;
    void UpdateStructureCell(int x, int y) override;
    void ShowFireArea() override;
    void ShowDirectMaps() override;

    // The area markers, the pointer's layers and the single-unit marks
    // (WarViewMarkers.cpp). A show operation stores the visible rectangle.
    void ShowMoveArea(CVisualObjectList& list, const RECT& visible);
    void HideMoveArea(CVisualObjectList& list);
    // The pointer in map-picture pixels; bit d of the mask allows map direction d.
    int ShowDirectionArrows(CVisualObjectList& list, const RECT& visible, int x, int y, int mask);
    void UpdateDirectionArrows(int x, int y);
    void HideDirectionArrows(CVisualObjectList& list);
    void ShowDirectMap(int army, const RECT& visible);
    void RemoveLayerObjects(int army);
    void ShowDirectMaps(const RECT& visible);
    void ShowMeireiArea(int army, const RECT& visible);
    void HideCommandRange(int army);
    void ShowMeireiAreas(const RECT& visible);
    // The selected unit's reach for the attack kinds of the pattern mask.
    void ShowAttackArea(const RECT& visible, int mask = -1);
    void HideAttackArea();
    void HighlightAttackCell(CPoint cell);
    void ShowPlacementCells(const RECT& visible);
    void ClearPlaceCell(CPoint cell);
    void HidePlaceMap();
    void ShowSelectButai(const CWarPointList& cells, int graphicId);
    void HideSelectButai();
    void HighlightSelectButai(CPoint cell);
    // The pointer in client pixels of the view.
    int UpdateCursor(int x, int y);
    int HideCursor();
    int ShowReachArea(CWarButai* unit);
    int HideReachArea();
    int ShowGateTargets();
    int HideGateTargets();
    CWarGate* GetGateAtTarget(const CVisualObject* object) const;
    void HighlightGateTarget(CWarGate* gate);
    int ShowCommandButai(CWarButai* unit);
    int HideCommandButai();
    int ShowToolTip(CWarButai* unit);
    int HideToolTip();
    int ShowPlaceDirect(CWarButai* unit, CPoint target);
    int HidePlaceDirect();

private:
    void SetUpCell(int x, int y);
    void AddPermanentLayers();
    void DrawAllCells(CWarViewCompositionMap& layer, CVisualObjectList& list);
    static void RemoveObjectsFrom(CVisualObjectList& list, int bits);

    CWarBattleView* m_view;
    CVisualObjectList* m_list;
    CWarMap* m_map;
    std::vector<CWarViewCell> m_cells;
    int m_width = 0;
    int m_height = 0;
    CSize m_pictureSize;
    RECT m_visible = {0, 0, 0, 0};
    CPoint m_mouse = CPoint(0x7FFFFFFF, 0x7FFFFFFF);
    int m_rotation = 0;
    int m_towerCount = 0;
    std::vector<CWarViewCompositionMap*> m_layers;
};
