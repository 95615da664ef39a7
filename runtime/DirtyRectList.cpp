/*
 * Keeps an area as a list of rectangles and cuts other rectangles out of it. Reset starts the list
 * with one rectangle; each Subtract then replaces every entry it can cut with the pieces that
 * remain. Pieces collect in m_pending and join m_rects only after the walk, so they are not cut
 * again by the same rectangle. The walk position, intersection and union are members used as
 * scratch space, so calls on one list must not overlap.
 */
#include "runtime/DirtyRectList.h"

namespace {
int Min(int a, int b) { return a < b ? a : b; }
}  // namespace

CDirtyRectList::CDirtyRectList() : m_intersection(0, 0, 0, 0), m_union(0, 0, 0, 0), m_rects(10), m_pending(10) {}

CDirtyRectList::~CDirtyRectList() = default;

void CDirtyRectList::Reset(const RECT& r)
{
    m_rects.RemoveAll();
    m_pending.RemoveAll();
    // Normalized because a rectangle with swapped edges would count as empty in the intersection
    // tests.
    CRect n(r);
    n.NormalizeRect();
    m_rects.AddTail(n);
}

CRect CDirtyRectList::GetAt(int index) const
{
    POSITION pos = m_rects.FindIndex(index);
    // An index without an entry yields an empty rectangle, so callers can ask past the end.
    return pos ? m_rects.GetAt(pos) : CRect(0, 0, 0, 0);
}

void CDirtyRectList::AddPiece(const CRect& piece)
{
    // Drops pieces with no width or height, so callers need not check whether a cut left anything.
    if (!piece.IsRectEmpty())
        m_pending.AddTail(piece);
}

void CDirtyRectList::Trim(CRect& p, const RECT& r)
{
    bool columnsWithin = p.left >= r.left && p.right <= r.right;
    bool rowsWithin = p.top >= r.top && p.bottom <= r.bottom;
    // Cuts rows only when r spans all of p's columns; otherwise the remainder would not be one
    // rectangle. With p's rows 10 to 50 and r's 0 to 20, p.top becomes 21. If r covers neither end
    // of p, p is unchanged.
    if (columnsWithin && !rowsWithin) {
        if (p.top >= r.top && r.bottom >= p.top && r.bottom <= p.bottom)
            p.top = r.bottom + 1;
        else if (p.top <= r.top && r.top <= p.bottom && r.bottom >= p.bottom)
            p.bottom = r.top - 1;
    } else if (rowsWithin) {
        if (p.left >= r.left && r.right >= p.left && r.right <= p.right)
            p.left = r.right + 1;
        else if (p.left <= r.left && r.left <= p.right && r.right >= p.right)
            p.right = r.left - 1;
    }
}

void CDirtyRectList::Subtract(const RECT& rect)
{
    CRect n(rect);
    n.NormalizeRect();
    m_pos = m_rects.GetHeadPosition();
    while (m_pos) {
        POSITION at = m_pos;
        // GetNext moves m_pos on before the entry may be removed, and e is a copy, so both outlive
        // RemoveAt.
        const CRect e = m_rects.GetNext(m_pos);
        CRect& in = m_intersection;
        if (!in.IntersectRect(&e, &n) || in.IsRectEmpty())
            continue;
        m_union.UnionRect(&e, &n);
        // The sizes classify the overlap. An intersection as wide as e with a union as wide as n
        // means that n spans e's columns; likewise for heights.
        const int wI = in.Width(), hI = in.Height();
        const int wE = e.Width(), hE = e.Height();
        const int wN = n.Width(), hN = n.Height();
        const int wU = m_union.Width(), hU = m_union.Height();
        // Partly means that neither rectangle contains the other in that direction: rows 0 to 10
        // against 5 to 20 share 5, less than the smaller height of 10.
        const bool rowsPartly = hI != Min(hE, hN);
        const bool columnsPartly = wI != Min(wE, wN);

        // No piece is added, so the entry simply disappears at the RemoveAt below.
        if (in.EqualRect(&e) && m_union.EqualRect(&n)) {
            // A: inside the subtracted rectangle.
        } else if ((wI == wE && wU == wN && rowsPartly) || (hI == hE && hU == hN && columnsPartly)) {
            // B: one side cut off.
            CRect p = e;
            Trim(p, n);
            AddPiece(p);
        } else if (wI == wE && wU == wN && hI == hN && hU == hE) {
            // C: a band across, rows: above and below are left.
            if (e.top < in.top)
                AddPiece(CRect(e.left, e.top, e.right, in.top - 1));
            if (in.bottom < e.bottom)
                AddPiece(CRect(e.left, in.bottom + 1, e.right, e.bottom));
        } else if (hI == hE && hU == hN && wI == wN && wU == wE) {
            // C: a band across, columns: left and right are left.
            if (e.left < in.left)
                AddPiece(CRect(e.left, e.top, in.left - 1, e.bottom));
            if (in.right < e.right)
                AddPiece(CRect(in.right + 1, e.top, e.right, e.bottom));
        } else if (columnsPartly && rowsPartly) {
            // D: a corner overlap.
            if (in.left == e.left) {
                // The side clear of the overlap keeps its full height; the overlapped columns are
                // then trimmed to the rows outside it.
                AddPiece(CRect(in.right + 1, e.top, e.right, e.bottom));
                CRect p(e.left, e.top, in.right, e.bottom);
                Trim(p, in);
                AddPiece(p);
            } else {
                // For e = (0, 0, 10, 10) and n = (5, 5, 20, 20) this adds (0, 0, 4, 10), and the
                // trimmed column adds (5, 0, 10, 4).
                AddPiece(CRect(e.left, e.top, in.left - 1, e.bottom));
                CRect p(in.left, e.top, e.right, e.bottom);
                Trim(p, in);
                AddPiece(p);
            }
        } else if (wI == wN && wU == wE && rowsPartly) {
            // E: a notch into one edge, columns within.
            if (e.left < in.left)
                AddPiece(CRect(e.left, e.top, in.left - 1, e.bottom));
            // The full-height strips on either side are separate pieces, so only the columns under
            // the notch are trimmed.
            CRect p(in.left, e.top, in.right, e.bottom);
            Trim(p, n);
            AddPiece(p);
            if (in.right < e.right)
                AddPiece(CRect(in.right + 1, e.top, e.right, e.bottom));
        } else if (hI == hN && hU == hE && columnsPartly) {
            // E: a notch into one edge, rows within.
            if (e.top < in.top)
                AddPiece(CRect(e.left, e.top, e.right, in.top - 1));
            // The same with the axes exchanged: full-width strips above and below, and the middle
            // band trimmed from the side.
            CRect p(e.left, in.top, e.right, in.bottom);
            Trim(p, n);
            AddPiece(p);
            if (in.bottom < e.bottom)
                AddPiece(CRect(e.left, in.bottom + 1, e.right, e.bottom));
        } else if (wI == wN && hI == hN) {
            // F: a hole.
            AddPiece(CRect(e.left, e.top, n.left - 1, e.bottom));
            // The left and right pieces take the full height, so those above and below are limited
            // to n's columns and the four do not overlap.
            AddPiece(CRect(n.left, e.top, n.right, n.top - 1));
            AddPiece(CRect(n.left, n.bottom + 1, n.right, e.bottom));
            AddPiece(CRect(n.right + 1, e.top, e.right, e.bottom));
        } else {
            continue;  // none applies: E stays
        }
        m_rects.RemoveAt(at);
    }
    m_rects.AddTail(&m_pending);
    // Emptied so that the next Subtract does not append these pieces a second time.
    m_pending.RemoveAll();
}
