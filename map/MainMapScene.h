#pragma once
// What the main map view shows over its map picture: for the cells in view
// their roads, constructions, castle flags and overlays, the units with their
// marks, the influence and border overlays, the cell cursor, the marks that
// commands put on cells, effects, the balloon, the report panel and the
// ambient life of the map, each a visual object with its layer key, flags and
// tag. It works on any drawing surface (the view's window, or a memory
// surface in tests); the window part (map/win/Vesk5MainView.h) scrolls,
// fades and takes the mouse.

#include "map/MainMapArea.h"
#include "map/MainMapInput.h"
#include "map/MapPanelDIB.h"
#include "map/MapPointList.h"
#include "runtime/CosmeticRandom.h"
#include "world/Handles.h"

#include <cstdint>
#include <string>
#include <vector>

class CAnimationList;
class CAnimationVO;
class CBalloonVO;
class CObList;
class CReportVO;
class CVOSurface;
class CVisualObject;
class CWorld;

// Flag words of the main map's objects: the view finds, removes and selects
// them by these bits.
enum MainMapObjectFlags : int {
    kMapVoCorps = 0x1,
    kMapVoDomestic = 0x2,
    kMapVoUnitMark = 0x4,
    kMapVoConstruction = 0x10,
    kMapVoRoad = 0x20,
    kMapVoSnow = 0x40,
    kMapVoSet3 = 0x80,
    kMapVoFlood = 0x100,
    kMapVoBorder = 0x200,
    kMapVoInfluence = 0x400,
    kMapVoSet0 = 0x10000,
    kMapVoReportsEnd = 0x20000,  // movements and typhoons: their end goes to the process chain
    kMapVoFocus = 0x100000,
    kMapVoCursor = 0x200000,
    kMapVoReport = 0x400000,
    kMapVoBalloon = 0x800000,
    kMapVoSet4 = 0x1000000,
    kMapVoSet5 = 0x2000000,
    kMapVoEventPicture = 0x10000000,  // the map battle event's standing pictures
    kMapVoAmbient = 0x20000000,  // kept across rebuilds
    kMapVoMarkersShown = 0x40000000,
};

// Tags of the main map's objects (the data says which record or cell).
enum : int {
    kMapTagCastle = 3,   // influence marks: the castle
    kMapTagCell = 9,     // the cell's own objects: the packed cell
    kMapTagRange = 34000,  // range marks and the cell flash: the packed cell
};

// What the scene asks of the program around it.
class CMainMapHost : public CTurnDaimyouSource {
public:
    // A message to the running process chain.
    virtual void PostProcessMessage(int32_t code, int32_t a, int32_t b) = 0;

protected:
    ~CMainMapHost() = default;
};

// A list of cells the view marks with one picture.
class CMapMarkerSet {
public:
    CMapMarkerSet() : m_points(50) {}
    void Clear();
    // A copy of the list (none leaves the set empty).
    void Fill(const CMapPointList* points, int picture, int flags);

    const CMapPointList& GetPoints() const { return m_points; }
    int GetPicture() const { return m_picture; }
    int GetFlags() const { return m_flags; }

private:
    CMapPointList m_points;
    int m_picture = -1;
    int m_flags = 0;
};

class CMainMapScene {
public:
    enum { kMarkerSets = 6 };

    // objects: the surface's own object list, in which the scene keeps its objects.
    CMainMapScene(CVOSurface* surface, CAnimationList* objects, CMainMapHost* host);
    ~CMainMapScene();
    CMainMapScene(const CMainMapScene&) = delete;
    CMainMapScene& operator=(const CMainMapScene&) = delete;

    void SetWorld(CWorld* world);
    CWorld* GetWorld() const { return m_world; }
    RECT GetVisibleRect() const;
    bool IsCellVisible(const CMapPoint& cell) const;

    // The whole object set anew for the visible rectangle; 0 when it is empty.
    int Rebuild();
    // The cell's own objects anew; 0 for a cell off the map.
    int RefreshCell(const CMapPoint& cell);

    // Units.
    int RebuildUnitVisuals(CUnitHandle unit);
    void RemoveUnitVisuals(CUnitHandle unit);
    int RefreshAllUnits(bool withBodies);
    void ShowUnits(bool show, bool withBodies);
    // Removes the unit's objects and, when the route has two cells or more and
    // both ends are in view, starts its movement: 1 then, else 0.
    int AnimateUnit(CUnitHandle unit, const CMapPointList& route);

    // Overlays.
    void ShowInfluence(bool show);
    void ShowBorders(bool show);
    int GetInfluenceToggle() const { return m_influence; }
    int GetBorderToggle() const { return m_border; }
    void SetInfluenceToggle(int on) { m_influence = on; }
    void SetBorderToggle(int on) { m_border = on; }

    // Cursor, focus, hover.
    int SetCursorShown(int on);
    void SetFocusShiro(CShiroHandle castle);
    // The cell under the mouse: the cursor follows it.
    void SetHoverCell(const CMapPoint& cell);
    const CMapPoint& GetHoverCell() const { return m_hover; }
    CVisualObject* GetCursor() const { return m_cursor; }

    // Marker sets.
    int ShowMarkerLists(const CMapPointList* const lists[4], int showImpassable);
    void ClearMarkers();
    int ShowRangeMarkers(const CMapPointList* first, const CMapPointList* second, int showImpassable);
    void ClearRangeMarkers();
    // Empties all six sets; their marks stay until the next rebuild.
    void ClearMarkerSets();
    int AreMarkersShown() const { return m_markersShown; }

    // Effects.
    int PlayCellEffect(const CMapPoint& cell);
    int PlayClashEffect(const CMapPoint& a, const CMapPoint& b);
    // The animation over a castle taken in the battle view: 1 when it
    // plays (its end is the view's animation-ended notice), 0 when it cannot.
    int StartCastleAnimation(const CMapPoint& cell);
    int PlayStrikeEffect(const CMapPoint& cell);
    // A typhoon over the visible rectangle along the route; 0 when it does not start.
    int StartTyphoon(const CMapPointList& route, int kind);
    // A typhoon started there still plays.
    int IsTyphoonPlaying() const;
    // The cell to centre on so that the typhoon's picture, standing on the
    // route's first cell, shows at the bottom-left of the view.
    CMapPoint GetTyphoonCentre(const CMapPointList& route, int kind) const;

    // Balloon and report.
    CBalloonVO* GetBalloon() const { return m_balloon; }
    CReportVO* GetReport() const { return m_report; }
    void HidePanels();
    int ShowReport(const char* text, int tilePicture, unsigned placement);
    // The castle text of a place the view centres on; false without one.
    static bool GetPlaceReport(const CMapPoint& cell, std::string& text);

    // Removal by flags (mode 1 any bit, 2 all, 3 none, 4 not all) or by tag; the count.
    int RemoveVisualsByFlags(int mask, int mode, bool deleteThem);
    int RemoveVisualsByTag(int tag, int data, bool deleteThem);

    // The map battle event's pictures: moving ones along their roads (speed
    // 0 the walk's own), inserted in one batch, answering how many; a
    // standing one on a cell, answering its centre; and the removal of the
    // topmost standing one under a view pixel.
    int MarchEventPictures(int picture, const CMapPointList* const* roads, int count, int speed);
    bool PlaceEventPicture(int picture, const CMapPoint& cell, int facing, int interval, POINT& centre);
    bool RemoveEventPictureAt(int x, int y);

    // The number of objects created since the last rebuild began (tests and benchmarks).
    int GetObjectCount() const;

    // Ambient animations are on in the game's settings.
    static bool AreAmbientAnimationsAllowed();

private:
    class Batch;

    void Add(CVisualObject* object);
    void Place(CVisualObject* object);
    void FlushPending();
    int NextStartDelay() { return m_delays.Next(); }

    CAnimationVO* MakeAnimation(int picture, int rows, int columns, int startDelay, int loops);
    CVisualObject* MakePlain(int picture, POINT at, int layer, int flags);
    void CreateCellVisuals(const CMapPoint& cell, CMapCellHandle record);
    int CreateCastleVisuals(const CMapPoint& cell, CMapCellHandle record);
    void CreateUnitVisuals(CUnitHandle unit, bool withBody);
    void CreateInfluenceMark(const CMapPoint& cell, CMapCellHandle record, CDaimyouHandle viewer);
    void CreateBorderOverlay(const CMapPoint& cell, CMapCellHandle record);
    void CreateCursor(const CMapPoint& cell);
    void CreateFocusMarker(CShiroHandle castle);
    void CreateMarkerVisual(int set, const CMapPoint& cell);
    void CreateRangeMarker(int picture, int flags, const CMapPoint& cell);
    void CreateSetMarks();
    void CreateImpassableMarks();
    void CreateRangeMarks();
    void CreateBalloon();
    void CreateReport();
    void CreateAmbientAnimations();
    int AddEffect(CAnimationVO* effect, POINT at, int layer);
    void ForgetObject(CVisualObject* object);
    // Removes the objects found (with exactData, only those of that tag data).
    int RemoveFound(const CObList& found, bool deleteThem, const int* exactData);

    CVOSurface* m_surface;
    CAnimationList* m_objects;
    CMainMapHost* m_host;
    CWorld* m_world = nullptr;

    CVisualObject* m_cursor = nullptr;
    CVisualObject* m_focusMark = nullptr;
    CBalloonVO* m_balloon = nullptr;
    CReportVO* m_report = nullptr;
    CMapPoint m_hover = CMapPoint(0, 0);
    CMapMarkerSet m_sets[kMarkerSets];
    int m_influence = 1;
    int m_showImpassable = 0;
    int m_border = 1;
    int m_cursorShown = 0;
    int m_markersShown = 0;
    CShiroHandle m_focus;

    // A rebuild creates its objects here and inserts them sorted, so that
    // filling the list stays linear.
    std::vector<CVisualObject*>* m_pending = nullptr;
    int m_created = 0;
    // Start delays are decoration: their own stream, never the game's generator.
    CCosmeticRandom m_delays;
};
