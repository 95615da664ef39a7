/*
 * Stateless functions turn sizes, positions and flags into packed integers, rectangles, colours
 * and picture frame numbers. Some results feed others: sizes are unpacked through the position
 * reader, and the second title button is placed from the close button's rectangle. The title strip
 * is planned as a list of pieces that may overlap, so their order in the list matters.
 */
#include "runtime/GameDlgLayout.h"

#include "runtime/LayoutRect.h"

#include <algorithm>
#include <cstdint>

const char kDialogProfileSection[] = "Window";

CString DialogProfileKey(const char* className, const char* item)
{
    CString key;
    key.Format("%s %s", className ? className : "", item ? item : "");
    return key;
}

int PackProfilePoint(int x, int y)
{
    // The mask keeps the sign bits of a negative x out of y's half. (-8, 100) packs to 0x0064FFF8
    // and unpacks to (-8, 100); values outside -32768 to 32767 wrap.
    return int((uint32_t(x) & 0xFFFFu) | (uint32_t(y) << 16));
}

CPoint UnpackProfilePos(int value)
{
    return CPoint(int16_t(uint32_t(value) & 0xFFFFu), int16_t(uint32_t(value) >> 16));
}

CSize UnpackProfileSize(int value)
{
    const CPoint p = UnpackProfilePos(value);
    return CSize(std::max(0, int(p.x)), std::max(0, int(p.y)));
}

CPoint ClampToScreen(CPoint pos, CSize size, CSize screen)
{
    // The clamp to 0 comes last, so a window larger than the screen keeps its top left corner
    // visible: 800 wide on 640 gives -160, then 0.
    const int x = std::max(0, std::min(int(pos.x), int(screen.cx - size.cx)));
    const int y = std::max(0, std::min(int(pos.y), int(screen.cy - size.cy)));
    return CPoint(x, y);
}

CRect CloseButtonRect(int clientWidth, CSize closePicture)
{
    CLayoutRect r(0, 0, closePicture.cx / 4, closePicture.cy);
    r.AlignTo(CRect(0, 0, clientWidth, kTitleStripHeight), kAlignRight | kAlignVCenter);
    r.OffsetRect(-4, 0);
    return r;
}

CRect SecondTitleButtonRect(const CRect& closeButton, CSize secondPicture)
{
    return CRect(closeButton.left - secondPicture.cx / 4, closeButton.top, closeButton.left, closeButton.bottom);
}

CRect PlaceControl(const GameDlgControlPlace& entry, bool titleStrip)
{
    const int y = entry.y + (titleStrip ? kTitleStripHeight : 0);
    return CRect(entry.x, y, entry.x + entry.width, y + entry.height);
}

std::vector<TitlePieceAt> PlanTitleStrip(int stripWidth, const TitleStripWidths& w)
{
    std::vector<TitlePieceAt> out;
    const bool title = w.title >= 0;
    const int start = w.left + (title ? w.title : 0);
    int end = stripWidth;
    end -= w.right;
    out.push_back({TitlePiece::Right, end});
    // A middle piece of width 0 would never fill the span.
    while (w.middle > 0 && w.middle < end - start) {
        // Middle pieces are laid from right to left. With strip 200, left 20, title 60, right 30
        // and middle 40, start is 80 and end goes 170, 130, 90; the last 10 units are left to the
        // after-title piece, which ends at 90.
        end -= w.middle;
        out.push_back({TitlePiece::Middle, end});
    }
    if (title)
        out.push_back({TitlePiece::AfterTitle, end - w.afterTitle});
    out.push_back({TitlePiece::Left, 0});
    if (title)
        out.push_back({TitlePiece::Title, w.left});
    return out;
}

int FrameRingCount(CSize window, CSize client)
{
    // Assumes equal borders on opposite sides; the thinner axis decides. Differences of 4 and 30
    // give 2 and 15, so two rings.
    const int d = (window.cx - client.cx) / 2;
    const int e = (window.cy - client.cy) / 2;
    return std::max(0, std::min(3, std::min(d, e)));
}

void FrameRingColours(bool modalFrame, int ring, COLORREF* topLeft, COLORREF* bottomRight)
{
    static const COLORREF modal[3][2] = {
        {RGB(64, 56, 40), RGB(0, 0, 0)},
        {RGB(80, 88, 80), RGB(40, 48, 40)},
        {RGB(136, 136, 128), RGB(112, 112, 104)},
    };
    static const COLORREF other[3][2] = {
        {RGB(72, 72, 56), RGB(0, 0, 0)},
        {RGB(88, 96, 96), RGB(168, 168, 168)},
        {RGB(0, 0, 0), RGB(72, 72, 56)},
    };
    // Rings inside the third are black.
    const COLORREF(*table)[2] = modalFrame ? modal : other;
    const bool known = ring >= 0 && ring < 3;
    *topLeft = known ? table[ring][0] : RGB(0, 0, 0);
    *bottomRight = known ? table[ring][1] : RGB(0, 0, 0);
}

int PictureButtonFrame(bool pressed, bool focused, bool disabled)
{
    if (pressed)
        return 1;
    if (focused)
        return 2;
    return disabled ? 3 : 0;
}

int CheckButtonFrame(bool disabled, int checkState)
{
    if (disabled)
        return 3;
    return checkState == 0 || checkState == 1 ? checkState : 3;
}
