#pragma once
// The map picture of the development-plan dialog: a castle's block of cells
// over the main map, with what stands on each cell, what is planned there, in
// which order, and where the selected work is impossible; a click yields only
// a cell the selected work may take, and a hover text names the cell and the
// work's cost. The rules are domestic/NaiseiPlanEdit.h.
#include "map/win/MapChipCtrl.h"

class CNaiseiDevelopCommand;

// The layers of the hover text and its shadow.
enum : int { kPlanHoverTextLayer = 0x1000000, kPlanHoverShadowLayer = 0x2000000 };

class CNaiseiPlanCtrl : public CMapChipCtrl {
    DECLARE_DYNCREATE(CNaiseiPlanCtrl)
public:
    CNaiseiPlanCtrl() = default;
    ~CNaiseiPlanCtrl() override = default;

    void SetCommand(CNaiseiDevelopCommand* command) { m_command = command; }
    void SetMode(int orderCode);
    int GetMode() const { return m_mode; }

    // A cell the selected work may take (the base turns other clicks into none).
    bool IsInRange(const CMapPoint& cell) const override;
    CVisualObject* GetCellObject(int x, int y, int type, int& index) override;

protected:
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    void RemoveHover();

    CNaiseiDevelopCommand* m_command = nullptr;
    int m_mode = 0;
    int m_modeKind = 255;
    CMapPoint m_hovered = CMapPoint(-1, -1);
};
