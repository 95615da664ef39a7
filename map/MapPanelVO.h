#pragma once
// The main map's information balloon and report panel as visual objects.
#include "map/MapPanelDIB.h"
#include "runtime/AnimationVO.h"

// The balloon beside the cell under the mouse, kept inside the visible map.
class CBalloonVO : public CVisualObject {
    DECLARE_DYNAMIC(CBalloonVO)
public:
    // view: the visible map area in picture coordinates; none is empty.
    explicit CBalloonVO(const RECT* view = nullptr);

    void SetViewRect(const RECT& view) { m_view = view; }
    const RECT& GetViewRect() const { return m_view; }
    int SetFlag(int flag);

    // An empty balloon for the document, attached hidden at (-1, -1).
    int CreateBalloon(CTurnDaimyouSource* document);
    // Fills and places the balloon; false (and hidden) when the cell is out
    // of view or has nothing to show.
    int PlaceAt(const CMapPoint& point);

    CBalloonDIB* GetBalloon() const { return static_cast<CBalloonDIB*>(m_pPicture); }

private:
    RECT m_view;
    int m_flag = 1;
};

// A report next to a rectangle of the view, shown for a given time.
class CReportVO : public CAnimationVO {
    DECLARE_DYNAMIC(CReportVO)
public:
    explicit CReportVO(const RECT* anchor = nullptr);

    // An empty panel attached hidden at (-1, -1), shown for durationMs.
    int CreateReport(int durationMs);
    // Builds the panel and places it next to the anchor; false (and hidden)
    // when it cannot be built.
    int PlaceNear(const char* text, int tileGraphic, unsigned alignFlags);
    bool Advance(int& phase, POINT& position, int& layer, int steps) override;

    int GetStepCount() const { return m_stepCount; }
    CReportDIB* GetPanel() const { return static_cast<CReportDIB*>(m_pPicture); }

private:
    RECT m_anchor;
    int m_elapsed = 0;
    int m_stepCount = 0;
};
