#pragma once
// A dialog control that shows a small diamond of the strategic map round one
// cell over a background picture, with objects a derived control puts on its
// cells in layers by type, animated on a timer. The grid arithmetic is
// map/MapChipGrid.h.
#include "framework/win/VOCtrl.h"
#include "map/MapChipGrid.h"
#include "runtime/AnimationVO.h"

class CMapChipCtrl : public CVOCtrl {
    DECLARE_DYNCREATE(CMapChipCtrl)
public:
    CMapChipCtrl();
    ~CMapChipCtrl() override;

    // 0 without the item or when it cannot be subclassed; the last two values are not used.
    int AttachToDlgItem(CWnd* dialog, UINT itemId, int centreX, int centreY, int radius, int shape, int cellWidth,
                        int cellHeight, int, int);
    void Setup(int centreX, int centreY, int radius, int shape, int cellWidth, int cellHeight, int, int);
    // A negative id or a missing picture changes nothing.
    void SetPicture(int graphicId);
    void SetPicture(CDIB* picture);
    // Takes over the caller's reference; the window takes the picture's size.
    void AttachPicture(CDIB* picture);

    int OnRefresh() override;
    void RefreshLayer(int type);
    void RemoveLayers(int mask);
    void RefreshCell(const CMapPoint& cell, int mask);

    POINT CellToPixel(const CMapPoint& cell) const { return m_grid.CellToPixel(cell); }
    CMapPoint PixelToCell(POINT pixel) const { return m_grid.PixelToCell(pixel); }
    CMapPoint HitCell(POINT pixel) const;
    virtual bool IsInRange(const CMapPoint& cell) const { return m_grid.IsInRange(cell); }
    int GetLayerBase(const CMapPoint& cell, int type) const { return m_grid.GetLayerBase(cell, type); }
    const CMapChipGrid& GetGrid() const { return m_grid; }

    // The object with that index on the cell for the layer type, placed
    // relative to the cell's top-left pixel; none when there is no (further)
    // one. The index it leaves becomes the object's layer offset.
    virtual CVisualObject* GetCellObject(int x, int y, int type, int& index);

    CVisualObjectList* GetObjectList() override { return &m_list; }

protected:
    void Recompute();
    void RebuildLayer(int type);
    void AddCellObjects(const CMapPoint& cell, int type, int base);
    void RemoveCellLayers(const CMapPoint& cell, int mask);
    void DeleteMatching(int mask, const POINT* at);

    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CAnimationList m_list;
    CControlAnimationNotify m_notify;
    CMapChipGrid m_grid;
    UINT m_timerId = 0;
    bool m_timerOn = false;
};
