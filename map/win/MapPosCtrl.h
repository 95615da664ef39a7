#pragma once
// Small pictures of a spot on the strategic map in dialogs: the part of the
// map round a cell as the background, with a corps badge or a domestic unit
// on it. Mouse input on the control goes to the dialog as if it hit the dialog.
#include "framework/VisualObject.h"
#include "framework/win/VOCtrl.h"
#include "map/MapPoint.h"
#include "runtime/AnimationVO.h"
#include "world/Handles.h"

// The plain background, shown when there is no cell.
constexpr int MAPPOS_BACKGROUND_GRAPHIC = 553;
// Objects of the map drawn into a cut-out.
constexpr int MAPPOS_PICTURE_SELECTION = 305;

// The dialog takes a picture control's mouse as if the control were not
// there: true when the message was the mouse's, sent on to the parent.
bool PassMouseToParent(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

class CMapPosCtrl : public CVOCtrl {
    DECLARE_DYNAMIC(CMapPosCtrl)
public:
    CMapPosCtrl();
    ~CMapPosCtrl() override;

    BOOL AttachDlgItem(UINT itemId, CWnd* parent, CGameDoc* doc);
    // Shows the map round the cell (the plain background for an invalid one)
    // and refreshes the objects on it.
    BOOL ShowPosition(const CMapPoint& cell);

    CVisualObjectList* GetObjectList() override { return &m_list; }
    int OnRefresh() override;
    const CMapPoint& GetCell() const { return m_cell; }
    BOOL IsAttached() const { return m_bAttached; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The map round the cell, 16 pixels more above it; none without a map view.
    CDIB* MakeCutOut(const CMapPoint& cell);
    void UseBackground(CDIB* picture);

    CGameDoc* m_pDoc;
    CVisualObjectList m_list;
    CMapPoint m_cell;
    CControlAnimationNotify m_notify;
    BOOL m_bAttached;
};

// A corps as a badge: the marker of its house and size, and its strength.
class CDaimyouPosCtrl : public CMapPosCtrl {
    DECLARE_DYNAMIC(CDaimyouPosCtrl)
public:
    CDaimyouPosCtrl();
    BOOL SetGundanUnit(CGundanUnitHandle unit);
    // A corps still being put together: its house, generals and soldiers;
    // no house clears the badge.
    BOOL SetComposition(CDaimyouHandle house, int generals, int soldiers);
    int OnRefresh() override;

protected:
    int m_nSize;
    int m_nStrength;
    CDaimyouHandle m_daimyou;
};

// A domestic unit, or a construction unit, standing on its cell.
class CNaiseiPosCtrl : public CMapPosCtrl {
    DECLARE_DYNAMIC(CNaiseiPosCtrl)
public:
    CNaiseiPosCtrl() = default;
    BOOL SetUnit(CUnitHandle unit, BOOL showPlace);
    int OnRefresh() override;

protected:
    CUnitHandle m_unit;
};
