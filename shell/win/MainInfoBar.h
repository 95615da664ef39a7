#pragma once
// The control bar along the main map: the date, the crest of the clan whose
// turn it is, one line of location text and ten buttons that send the main
// menu's command ids.
#include "framework/win/VOCtrl.h"
#include "map/MainMapInput.h"
#include "map/MapPoint.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/GameDlg.h"
#include "world/Handles.h"

class CMainInfoBar : public CVesk5DialogBar, public CMainInfoBarTarget {
public:
    CMainInfoBar();
    ~CMainInfoBar() override;

    void SetDate(int year, int month) override;
    void SetCrest(int graphicId) override;
    void SetLabel(const char* text);
    void ShowDaimyouLabel(CDaimyouHandle daimyou, int force);
    void ShowCellLabel(const CMapPoint& point, int force);
    // What the main map view feeds.
    void SetDaimyouLabel(CDaimyouHandle daimyou, bool force) override { ShowDaimyouLabel(daimyou, force ? 1 : 0); }
    void SetPlaceLabel(const CMapPoint& cell, bool force) override { ShowCellLabel(cell, force ? 1 : 0); }

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CVOCtrl m_crest;
    CColorStatic m_year, m_month, m_location;
    CDIBButton m_buttons[10];
    int m_shownYear = -1, m_shownMonth = -1, m_shownCrest = -1;
    CMapPoint m_shownPoint = CMapPoint(-1, -1);
    CDaimyouHandle m_shownDaimyou;
    CGameDoc* m_crestDoc = nullptr;
};

// The main map view fills the main frame's bar.
void RegisterFrameInfoBar();
