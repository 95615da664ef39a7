#pragma once
// The strategic map screen: a scrolling window onto the 12928 x 2752 map
// picture. What it shows over the picture is its scene (map/MainMapScene.h);
// the window scrolls and centres, fades, turns the mouse into messages for
// the running process and feeds the status panes.
#include "map/MainMapInput.h"
#include "map/MainMapScene.h"
#include "shell/win/Vesk5View.h"

#include <string>

class CMapPointList;

// Status-bar panes of the main map.
enum : UINT { ID_PANE_MAP_DEBUG = 8000, ID_PANE_MAP_TERRAIN = 8001, ID_PANE_MAP_NAME = 8002 };
// Main-window command that lets the player choose more player clans.
constexpr UINT kCommandChoosePlayers = 32909;

// The main window's information bar (its control bar 171) as the view feeds
// it; the bar's maker registers how to find it. Without one, or when the
// finder answers none, the view feeds nothing.
using MainInfoBarFinder = CMainInfoBarTarget* (*)(CWnd* mainWindow);
void RegisterMainInfoBar(MainInfoBarFinder finder);

class CVesk5MainView : public CVesk5View, public CMainMapHost {
    DECLARE_DYNCREATE(CVesk5MainView)
public:
    CVesk5MainView();
    ~CVesk5MainView() override;

    // Brings the cell into view; with force also when it is already in view.
    void CenterOn(int x, int y, int force, int fade);
    bool IsCellVisible(const CMapPoint& cell) const { return m_scene.IsCellVisible(cell); }
    int RefreshCell(const CMapPoint& cell) { return m_scene.RefreshCell(cell); }
    int RebuildUnitVisuals(CUnitHandle unit) { return m_scene.RebuildUnitVisuals(unit); }
    void RemoveUnitVisuals(CUnitHandle unit) { m_scene.RemoveUnitVisuals(unit); }
    int RefreshUnit(CGundanUnitHandle unit) { return RebuildUnitVisuals(ToUnitHandle(unit)); }
    void RemoveGundanUnit(CGundanUnitHandle unit) { RemoveUnitVisuals(ToUnitHandle(unit)); }
    int RebuildNaiseiUnit(CNaiseiUnitHandle unit) { return RebuildUnitVisuals(ToUnitHandle(unit)); }
    void RemoveNaiseiUnit(CNaiseiUnitHandle unit) { RemoveUnitVisuals(ToUnitHandle(unit)); }
    int RefreshAllUnits(int withBodies) { return m_scene.RefreshAllUnits(withBodies != 0); }
    int AnimateGundanUnit(CGundanUnitHandle unit, const CMapPointList& route);
    int AnimateNaiseiUnit(CNaiseiUnitHandle unit, const CMapPointList& route);
    int PlayCellEffect(const CMapPoint& cell) { return m_scene.PlayCellEffect(cell); }
    int PlayClashEffect(const CMapPoint& a, const CMapPoint& b) { return m_scene.PlayClashEffect(a, b); }
    int StartCastleAnimation(const CMapPoint& cell) { return m_scene.StartCastleAnimation(cell); }
    int PlayStrikeEffect(const CMapPoint& cell) { return m_scene.PlayStrikeEffect(cell); }
    int ShowTyphoon(const CMapPointList& route, int kind, int centreFirst);
    int IsTyphoonPlaying() const { return m_scene.IsTyphoonPlaying(); }
    int ShowMarkerLists(const CMapPointList* l0, const CMapPointList* l1, const CMapPointList* l2,
                        const CMapPointList* l3, int showImpassable);
    void ClearMarkers() { m_scene.ClearMarkers(); }
    int ShowRangeMarkers(const CMapPointList* l4, const CMapPointList* l5, int showImpassable)
    {
        return m_scene.ShowRangeMarkers(l4, l5, showImpassable);
    }
    void ClearRangeMarkers() { m_scene.ClearRangeMarkers(); }
    void SetFocusShiro(CShiroHandle castle) { m_scene.SetFocusShiro(castle); }
    int SetCursorShown(int on) { return m_scene.SetCursorShown(on); }
    int ShowSmallMap(int show);
    bool IsSmallMapShown();
    int HighlightSmallMapRect(int on);
    int ShowReport(const char* text, int tilePicture, unsigned placement)
    {
        return m_scene.ShowReport(text, tilePicture, placement);
    }
    void UpdateInfoBar(int bits);
    // A new picture of the map around the cell (n cells each way) with the
    // objects that share a bit with the mask; none without a map.
    CDIB* MakeAreaPicture(const CMapPoint& cell, int n, int mask);

    CMainMapScene& GetScene() { return m_scene; }
    int IsReady() const { return m_ready; }
    SIZE GetFrameClientSize();
    POINT GetInitialCenter();

    // Menu commands: the player's go to the running process chain.
    virtual void PostCommand(UINT id);
    void OnCenterHeadquarters();
    void OnToggleInfluence();
    void OnToggleBorder();
    void OnUpdateLoad(CCmdUI* ui);
    void OnUpdateCommand(CCmdUI* ui);
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    // CMainMapHost.
    void PostProcessMessage(int32_t code, int32_t a, int32_t b) override;
    CDaimyouHandle GetTurnDaimyou() override;

    // The game view.
    CVisualObjectList* GetObjectList() override { return &m_animations; }
    int SetBackground(CDIB* picture) override;
    int Update(int type, int a, int b, int c) override;
    int OnRefresh() override;
    bool OnIdle(LONG count) override;
    BOOL OnScrollBy(SIZE scroll, BOOL doScroll) override;
    void OnInitialUpdate() override;
    LPCSTR GetPictureFileName() override { return "mainmap.vrd"; }
    int GetHelpContext() override { return 1020; }
    void OnShow(BOOL shown) override { Activate(shown); }
    void OnLeave() override { BeforeDeactivate(); }
    void Activate(BOOL in);
    void BeforeDeactivate();

protected:
    CMapPoint CellAt(CPoint client) const;
    // The modeless window of that class through the document's hub; nothing without one.
    void OpenWindow(const CRuntimeClass* windowClass);
    void RunCommand(UINT id);

    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnDestroy();
    afx_msg void OnUpdateDebugPane(CCmdUI* ui);
    afx_msg void OnUpdateTerrainPane(CCmdUI* ui);
    afx_msg void OnUpdateNamePane(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

    CMainMapScene m_scene;
    CMainMapClicks m_clicks;
    int m_ready = 0;
    int m_smallMapHighlight = 0;
    int m_smallMapRequest = 0;
};
