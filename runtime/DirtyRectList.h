#pragma once
// An area held as a list of rectangles from which rectangles are subtracted,
// so that the battle view can tell whether anything of a starting rectangle is
// left uncovered.
//
// The pieces stop one unit short of the subtracted rectangle (right =
// N.left - 1 and so on) while intersections take right and bottom edges as
// exclusive, so a subtraction also removes a strip one unit wide along each
// cut edge. The battle view relies on exactly this area.

#include "platform/core/Geometry.h"
#include "platform/core/List.h"

class CDirtyRectList {
public:
    CDirtyRectList();
    virtual ~CDirtyRectList();

    void Reset(const RECT& r);
    void Subtract(const RECT& r);
    bool IsEmpty() const { return m_rects.GetCount() == 0; }

    // The rectangles left, in list order (tests, drawing of debug overlays).
    int GetCount() const { return m_rects.GetCount(); }
    CRect GetAt(int index) const;

private:
    void AddPiece(const CRect& piece);
    static void Trim(CRect& piece, const RECT& by);

    POSITION m_pos = nullptr;
    CRect m_intersection;
    CRect m_union;
    CList<CRect, const CRect&> m_rects;
    CList<CRect, const CRect&> m_pending;
};
