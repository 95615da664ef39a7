/*
 * Implements a slider window made of two arrow buttons, a bar and a value box. Mouse and timer
 * handlers change the position in m_values, tell the parent through ReportChange and invalidate
 * the window, and painting then draws the parts from their rectangles and states. m_nHot and
 * m_nPressed hold the part under the pointer and the part held down, and the timer repeats an
 * arrow's step only while the two agree. A window created from the class gets an exported object
 * of its own, which AttachDlgItem can replace with the caller's slider.
 */
#include "runtime/win/CustomSlider.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNCREATE(CCustomSlider, CWnd)
IMPLEMENT_DYNAMIC(CCustomSliderExported, CCustomSlider)

BEGIN_MESSAGE_MAP(CCustomSlider, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CCustomSliderExported, CCustomSlider)
    ON_WM_NCCREATE()
END_MESSAGE_MAP()

namespace {
const char kClassName[] = "CustomSlider";

// Falls back to the module of the running program when MFC has no instance handle.
HINSTANCE Instance()
{
    HINSTANCE h = AfxGetInstanceHandle();
    return h ? h : ::GetModuleHandleA(nullptr);
}

// A window of the class gets its exported object on its first message.
const WNDPROC CustomSliderClassProc = AfxWrapNewControlProc<CCustomSliderExported>;

// Look-table entries and the system colours used without a table.
COLORREF Look(int entry)
{
    // Indexed directly by entry, so the order must match the look constants and entry must lie
    // from 0 to 7. The system colour is passed along as the fallback.
    static const int kSystem[] = {COLOR_BTNFACE,  COLOR_BTNHIGHLIGHT,    COLOR_BTNSHADOW, COLOR_WINDOWTEXT,
                                  COLOR_INFOBK,   COLOR_ACTIVECAPTION,   COLOR_WINDOW,    COLOR_GRAYTEXT};
    return GetCustomSliderLook(entry, ::GetSysColor(kSystem[entry]));
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// LineTo leaves out its end point, so the line covers top to bottom - 1. The old pen is selected
// back before the new one is destroyed, because GDI objects must not be deleted while selected.
void VerticalLine(CDC* dc, int x, int top, int bottom, COLORREF colour)
{
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, colour);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x, top);
    dc->LineTo(x, bottom);
    dc->SelectObject(old);
}
}  // namespace

BOOL RegisterCustomSliderClass()
{
    return AfxRegisterControlClass(kClassName, CustomSliderClassProc, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
}

// Windows refuses this while a window of the class still exists.
BOOL UnregisterCustomSliderClass() { return ::UnregisterClassA(kClassName, Instance()); }

// --- CCustomSlider ----------------------------------------------------------

CCustomSlider::CCustomSlider() : m_wStyle(0), m_nHot(-1), m_nPressed(-1), m_rcClient{0, 0, 0, 0}
{
    for (Part& p : m_parts)
        p = Part{{0, 0, 0, 0}, SLIDER_PART_NORMAL, 0};
    // Direction 1 marks the arrow that points left and counts down; the other parts keep 0.
    m_parts[SLIDER_LEFT_BUTTON].direction = 1;
    m_repeat = Repeat{0, SLIDER_REPEAT_INTERVAL, -1, nullptr};
}

CCustomSlider::~CCustomSlider()
{
    // The window may already be gone by now, so its handle is tested before the timer is killed.
    if (m_repeat.id && m_repeat.window && ::IsWindow(m_repeat.window))
        ::KillTimer(m_repeat.window, m_repeat.id);
}

// Carries over the geometry, part states and style word only. The values, the hot and pressed
// parts and the timer stay those of this object.
void CCustomSlider::TakeOver(const CCustomSlider& other)
{
    m_rcClient = other.m_rcClient;
    for (int i = 0; i < SLIDER_PARTS; ++i)
        m_parts[i] = other.m_parts[i];
    m_wStyle = other.m_wStyle;
}

// Binds this object to an existing dialog item. Any object already holding the window has to let
// go first, and its layout and style are kept if it was a slider. Returns FALSE without a parent
// window or item, or when subclassing fails.
BOOL CCustomSlider::AttachDlgItem(UINT id, CWnd* parent)
{
    if (!parent || !parent->m_hWnd)
        return FALSE;
    HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    if (!item)
        return FALSE;
    bool copied = false;
    if (CWnd* holder = CWnd::FromHandlePermanent(item)) {
        if (auto* exported = DYNAMIC_DOWNCAST(CCustomSliderExported, holder)) {
            // The window must be detached before the delete below, or destroying the object would
            // destroy the window with it.
            exported->DetachWindow();
            TakeOver(*exported);
            copied = true;
            delete exported;
        } else {
            if (auto* slider = DYNAMIC_DOWNCAST(CCustomSlider, holder)) {
                TakeOver(*slider);
                copied = true;
            }
            // This holder belongs to someone else, so it is only unhooked and not deleted.
            holder->UnsubclassWindow();
        }
    }
    if (!SubclassWindow(item))
        return FALSE;
    // Default processing goes to the system: the class procedure would only
    // make another object.
    m_pfnSuper = ::DefWindowProcA;
    // The window was created and sized before this object was attached, so without a copied layout
    // the parts have to be placed here.
    if (!copied) {
        RECT r;
        ::GetClientRect(item, &r);
        Layout(r.right, r.bottom);
    }
    return TRUE;
}

// 0 stands for no timer in m_repeat.id, so the base must be nonzero for a control whose id is 0.
UINT_PTR CCustomSlider::GetRepeatTimerId() const
{
    const UINT id = m_hWnd ? static_cast<UINT>(::GetDlgCtrlID(m_hWnd)) : 0;
    return (id & 0xFFFF) | SLIDER_REPEAT_TIMER_BASE;
}

void CCustomSlider::SetRange(int minimum, int maximum, BOOL repaint)
{
    m_values.SetRange(minimum, maximum);
    if (repaint)
        Repaint();
}

void CCustomSlider::SetSelectableRange(int low, int high, BOOL repaint)
{
    m_values.SetSelectableRange(low, high);
    if (repaint)
        Repaint();
}

void CCustomSlider::GetSelectableRange(int* low, int* high) const { m_values.GetSelectableRange(low, high); }

// Sends no notification: ReportChange is called only from the mouse and timer handlers.
void CCustomSlider::SetPos(int value)
{
    m_values.SetPos(value);
    Repaint();
}

// Replaces the rectangles only; the states and directions of the parts survive a resize.
void CCustomSlider::Layout(int cx, int cy)
{
    m_rcClient = RECT{0, 0, cx, cy};
    RECT parts[SLIDER_PARTS];
    CCustomSliderValues::Layout(cx, cy, parts);
    for (int i = 0; i < SLIDER_PARTS; ++i)
        m_parts[i].rect = parts[i];
}

int CCustomSlider::OnCreate(LPCREATESTRUCT cs)
{
    if (Default() == -1)
        return -1;
    Layout(cs->cx, cs->cy);
    // The size in cs includes any border, so the real client rectangle replaces it when it can be
    // read.
    RECT r;
    if (m_hWnd && ::GetClientRect(m_hWnd, &r))
        Layout(r.right, r.bottom);
    return 0;
}

void CCustomSlider::OnSize(UINT type, int cx, int cy)
{
    Default();
    // Minimising and maximising arrive with other types and leave the layout as it is.
    if (type == SIZE_RESTORED)
        Layout(cx, cy);
}

// Claims the background is erased, since DrawControl fills the whole client area; erasing first
// would only flicker.
BOOL CCustomSlider::OnEraseBkgnd(CDC*) { return TRUE; }

void CCustomSlider::Repaint()
{
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CCustomSlider::OnPaint()
{
    // Constructed before the early return so that the update region is validated even when nothing
    // can be drawn; otherwise Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    const int w = Width(m_rcClient), h = Height(m_rcClient);
    CDC memory;
    CBitmap bitmap;
    if (w <= 0 || h <= 0 || !memory.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, w, h))
        return;
    CBitmap* old = memory.SelectObject(&bitmap);
    DrawControl(&memory);
    dc.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory context, so it must be deselected here.
    memory.SelectObject(old);
}

void CCustomSlider::DrawArrow(CDC* dc, const Part& part)
{
    const RECT& r = part.rect;
    dc->FillSolidRect(&r, Look(SLIDER_LOOK_FACE));
    if (part.state == SLIDER_PART_HOT)
        dc->Draw3dRect(&r, Look(SLIDER_LOOK_LIGHT), Look(SLIDER_LOOK_DARK));
    else if (part.state == SLIDER_PART_PRESSED)
        dc->Draw3dRect(&r, Look(SLIDER_LOOK_DARK), Look(SLIDER_LOOK_LIGHT));
    const int w = Width(r), h = Height(r);
    // A hot arrow moves one pixel up and left, a pressed one down and right; the frame stays put.
    const int shift = part.state == SLIDER_PART_HOT ? -1 : part.state == SLIDER_PART_PRESSED ? 1 : 0;
    const int x0 = r.left + shift, y0 = r.top + shift;
    // For a 16 by 16 left button at the origin in its normal state the corners are 12,4 and 4,8
    // and 12,12.
    POINT points[3];
    if (part.direction == 1) {
        points[0] = POINT{x0 + w * 3 / 4, y0 + h / 4};
        points[1] = POINT{x0 + w / 4, y0 + h / 2};
        points[2] = POINT{x0 + w * 3 / 4, y0 + h * 3 / 4};
    } else {
        points[0] = POINT{x0 + w / 4, y0 + h / 4};
        points[1] = POINT{x0 + w * 3 / 4, y0 + h / 2};
        points[2] = POINT{x0 + w / 4, y0 + h * 3 / 4};
    }
    CRgn triangle;
    CBrush brush;
    if (triangle.CreatePolygonRgn(points, 3, ALTERNATE)
        && brush.CreateSolidBrush(Look(part.state == SLIDER_PART_DISABLED ? SLIDER_LOOK_BEYOND : SLIDER_LOOK_TEXT)))
        dc->FillRgn(&triangle, &brush);
}

void CCustomSlider::DrawBar(CDC* dc, const Part& part)
{
    const RECT& r = part.rect;
    dc->FillSolidRect(&r, Look(SLIDER_LOOK_FACE));
    const CCustomSliderValues::Stripes s = m_values.GetStripes(Width(r));
    // The stripe takes three quarters of the height and is centred: a height of 20 gives a stripe
    // of 15 starting (20 - 15 + 1) / 2 = 3 pixels down.
    const int stripe = Height(r) * 3 / 4;
    const int top = r.top + (Height(r) - stripe + 1) / 2;
    const bool disabled = part.state == SLIDER_PART_DISABLED;
    int x = r.left + 1;
    dc->FillSolidRect(x, top, s.filled, stripe, Look(disabled ? SLIDER_LOOK_BEYOND : SLIDER_LOOK_FILLED));
    x += s.filled;
    dc->FillSolidRect(x, top, s.rest, stripe, Look(SLIDER_LOOK_REST));
    x += s.rest;
    dc->FillSolidRect(x, top, s.beyond, stripe, Look(SLIDER_LOOK_BEYOND));
    // The frame comes last so that the fills do not cover it.
    if (part.state == SLIDER_PART_HOT)
        dc->Draw3dRect(&r, Look(SLIDER_LOOK_LIGHT), Look(SLIDER_LOOK_DARK));
    else if (part.state == SLIDER_PART_PRESSED)
        dc->Draw3dRect(&r, Look(SLIDER_LOOK_DARK), Look(SLIDER_LOOK_LIGHT));
}

void CCustomSlider::DrawValueBox(CDC* dc, const Part& part)
{
    RECT r = part.rect;
    dc->FillSolidRect(&r, Look(SLIDER_LOOK_BOX));
    dc->Draw3dRect(&r, Look(SLIDER_LOOK_DARK), Look(SLIDER_LOOK_LIGHT));
    ::InflateRect(&r, -2, -2);
    // The slider uses its parent's font; without one, the text is drawn in whatever font the
    // context already has.
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    CFont* font = parent ? parent->GetFont() : nullptr;
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour =
        dc->SetTextColor(Look(part.state == SLIDER_PART_DISABLED ? SLIDER_LOOK_BEYOND : SLIDER_LOOK_TEXT));
    // Affects only the numbers shown: position 5 with multiplier 10 reads 50, while notifications
    // carry 5.
    const int multiplier = GetCustomSliderMultiplier();
    char text[32];
    if (m_wStyle & SLIDER_STYLE_SHOW_MAX) {
        int low = 0, high = 0;
        m_values.GetSelectableRange(&low, &high);
        // This is the top of the selectable range, not of the full range.
        std::snprintf(text, sizeof text, "/%d", high * multiplier);
        const int len = static_cast<int>(std::strlen(text));
        const int measured = dc->GetTextExtent(text, len).cx;
        // The maximum in a font four fifths of the parent's.
        LOGFONTA lf = {};
        CFont small;
        if (font && font->GetLogFont(&lf)) {
            // Integer scaling that keeps the sign: a height of -15 becomes -12. A width of 0 stays
            // 0, which lets Windows choose it.
            lf.lfHeight = lf.lfHeight * 4 / 5;
            lf.lfWidth = lf.lfWidth * 4 / 5;
            small.CreateFontIndirect(&lf);
        }
        CFont* before = small.m_hObject ? dc->SelectObject(&small) : nullptr;
        dc->DrawText(text, len, &r, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
        // The small font has to leave the context before it is destroyed at the end of this block.
        if (before)
            dc->SelectObject(before);
        // Moves the right edge in so that the position, also right-aligned, ends before the
        // maximum.
        r.right -= measured;
    }
    std::snprintf(text, sizeof text, "%d", m_values.GetPos() * multiplier);
    dc->DrawText(text, static_cast<int>(std::strlen(text)), &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    if (oldFont)
        dc->SelectObject(oldFont);
}

void CCustomSlider::DrawControl(CDC* dc)
{
    // The face goes down first because the parts are drawn over it, and the grooves follow once
    // all parts are in place.
    dc->FillSolidRect(&m_rcClient, Look(SLIDER_LOOK_FACE));
    dc->Draw3dRect(&m_rcClient, Look(SLIDER_LOOK_LIGHT), Look(SLIDER_LOOK_DARK));
    DrawArrow(dc, m_parts[SLIDER_LEFT_BUTTON]);
    DrawArrow(dc, m_parts[SLIDER_RIGHT_BUTTON]);
    DrawBar(dc, m_parts[SLIDER_BAR]);
    DrawValueBox(dc, m_parts[SLIDER_VALUE_BOX]);
    // Grooves between neighbouring parts.
    for (int i = 0; i + 1 < SLIDER_PARTS; ++i) {
        const RECT& a = m_parts[i].rect;
        const RECT& b = m_parts[i + 1].rect;
        // The middle of the gap: edges at 16 and 20 put the dark line at 18 and the light one at
        // 19. Parts with consecutive numbers have to be neighbours on screen.
        const int x = a.right + (b.left - a.right) / 2;
        VerticalLine(dc, x, a.top + 1, a.bottom - 1, Look(SLIDER_LOOK_DARK));
        VerticalLine(dc, x + 1, a.top + 1, a.bottom - 1, Look(SLIDER_LOOK_LIGHT));
    }
}

// The value box is not tested, so a point on it yields -1 like one outside the control.
int CCustomSlider::HitPart(CPoint point) const
{
    static const int kOrder[] = {SLIDER_RIGHT_BUTTON, SLIDER_LEFT_BUTTON, SLIDER_BAR};
    for (int part : kOrder)
        if (::PtInRect(&m_parts[part].rect, point))
            return part;
    return -1;
}

// Call after the change, with the position from before it. An unchanged position sends nothing, so
// a step or drag that has no effect stays silent.
void CCustomSlider::ReportChange(int old)
{
    const int now = m_values.GetPos();
    if (now == old || !(m_wStyle & SLIDER_STYLE_NOTIFY) || !m_hWnd)
        return;
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return;
    // SendMessage returns only after the parent has handled the notification, so the structure can
    // live on the stack.
    NMCUSTOMSLIDER nm = {};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
    nm.hdr.code = SLIDER_NOTIFY_CHANGED;
    nm.newPos = now;
    nm.oldPos = old;
    ::SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void CCustomSlider::StartRepeat()
{
    // A running timer keeps its count, so a second start does not reset the repeat.
    if (m_repeat.id)
        return;
    m_repeat.id = GetRepeatTimerId();
    m_repeat.interval = SLIDER_REPEAT_INTERVAL;
    m_repeat.count = 0;
    // The window is remembered with the id so that the timer can be killed without relying on
    // m_hWnd.
    m_repeat.window = m_hWnd;
    ::SetTimer(m_hWnd, m_repeat.id, m_repeat.interval, nullptr);
}

void CCustomSlider::StopRepeat()
{
    if (m_repeat.id && m_repeat.window)
        ::KillTimer(m_repeat.window, m_repeat.id);
    m_repeat.id = 0;
    m_repeat.count = -1;
}

// An arrow steps by one at once and starts the timer for the rest; the bar jumps to the point.
// Outside these parts m_nPressed stays -1 and the value does not change.
void CCustomSlider::ButtonDown(CPoint point)
{
    if (m_nHot >= 0 && m_parts[m_nHot].state != SLIDER_PART_DISABLED)
        m_parts[m_nHot].state = SLIDER_PART_NORMAL;
    m_nHot = -1;
    m_nPressed = -1;
    const int old = m_values.GetPos();
    if (::PtInRect(&m_parts[SLIDER_RIGHT_BUTTON].rect, point)) {
        m_nPressed = SLIDER_RIGHT_BUTTON;
        StartRepeat();
        m_values.Up(1);
    } else if (::PtInRect(&m_parts[SLIDER_LEFT_BUTTON].rect, point)) {
        m_nPressed = SLIDER_LEFT_BUTTON;
        StartRepeat();
        m_values.Down(1);
    } else if (::PtInRect(&m_parts[SLIDER_BAR].rect, point)) {
        m_nPressed = SLIDER_BAR;
        m_values.SetPos(m_values.PositionFromPoint(point.x, m_parts[SLIDER_BAR].rect));
    }
    // The parent is told before the part is marked as pressed and before the mouse is captured.
    ReportChange(old);
    if (m_nPressed >= 0) {
        m_parts[m_nPressed].state = SLIDER_PART_PRESSED;
        m_nHot = m_nPressed;
        Repaint();
    }
    // With the capture, moves and the release reach this window even when the pointer has left it.
    SetCapture();
}

void CCustomSlider::OnLButtonDown(UINT, CPoint point)
{
    if (!IsWindowEnabled()) {
        Default();
        return;
    }
    ButtonDown(point);
}

// Windows delivers the second press of a fast pair as a double click; treating it as a press keeps
// rapid clicks on an arrow from losing steps.
void CCustomSlider::OnLButtonDblClk(UINT, CPoint point)
{
    if (!IsWindowEnabled()) {
        Default();
        return;
    }
    ButtonDown(point);
}

void CCustomSlider::OnLButtonUp(UINT, CPoint)
{
    if (!IsWindowEnabled()) {
        Default();
        return;
    }
    ::ReleaseCapture();
    // m_nHot is kept, so the next mouse move over the part lights it again.
    if (m_nPressed >= 0)
        m_parts[m_nPressed].state = SLIDER_PART_NORMAL;
    m_nPressed = -1;
    StopRepeat();
    Repaint();
}

void CCustomSlider::OnMouseMove(UINT, CPoint point)
{
    if (!IsWindowEnabled()) {
        Default();
        return;
    }
    const int under = HitPart(point);
    // The part the pointer has left loses its highlight, except the pressed one, whose state is
    // settled below.
    if (m_nHot >= 0 && m_nHot != under && m_nHot != m_nPressed)
        m_parts[m_nHot].state = SLIDER_PART_NORMAL;
    // With nothing pressed, the capture serves hover tracking: it brings in the move that leaves
    // the part, which then clears the highlight and gives the capture back.
    if (m_nPressed < 0) {
        m_nHot = under;
        if (under >= 0) {
            m_parts[under].state = SLIDER_PART_HOT;
            if (::GetCapture() != m_hWnd)
                SetCapture();
        } else {
            ::ReleaseCapture();
        }
    } else if (m_nPressed == SLIDER_BAR) {
        // A drag goes on even when the pointer is off the bar, so the bar counts as hot
        // throughout.
        m_nHot = SLIDER_BAR;
        const int old = m_values.GetPos();
        m_values.SetPos(m_values.PositionFromPoint(point.x, m_parts[SLIDER_BAR].rect));
        ReportChange(old);
    } else {
        // Leaving a held arrow raises it and makes m_nHot differ from m_nPressed, which pauses the
        // repeat in OnTimer; coming back resumes it.
        m_nHot = under;
        m_parts[m_nPressed].state = under == m_nPressed ? SLIDER_PART_PRESSED : SLIDER_PART_NORMAL;
    }
    Repaint();
}

void CCustomSlider::OnTimer(UINT_PTR id)
{
    if (id != m_repeat.id || m_repeat.id == 0) {
        Default();
        return;
    }
    const bool arrow = m_nPressed == SLIDER_LEFT_BUTTON || m_nPressed == SLIDER_RIGHT_BUTTON;
    if (!arrow || m_nPressed != m_nHot)
        return;
    // Counts only ticks with the pointer on the held arrow, so a pause does not advance the
    // repeat. RepeatStep turns the count into a step, and 0 skips the tick.
    ++m_repeat.count;
    const int step = CCustomSliderValues::RepeatStep(m_repeat.count);
    if (step == 0)
        return;
    const int old = m_values.GetPos();
    if (m_parts[m_nPressed].direction == 1)
        m_values.Down(step);
    else
        m_values.Up(step);
    ReportChange(old);
    Repaint();
}

// Enabling resets all parts to normal, so an earlier highlight is not restored.
void CCustomSlider::OnEnable(BOOL enable)
{
    for (Part& p : m_parts)
        p.state = enable ? SLIDER_PART_NORMAL : SLIDER_PART_DISABLED;
    Repaint();
}

// --- CCustomSliderExported --------------------------------------------------

BOOL CCustomSliderExported::OnNcCreate(LPCREATESTRUCT cs)
{
    // The template's low style word is the control's own.
    m_wStyle = static_cast<WORD>(AfxTakeControlStyleWord(m_hWnd, cs));
    return static_cast<BOOL>(Default());
}

// Gives up the window without destroying it. The timer is stopped first, while m_hWnd is still
// valid, then the earlier window procedure is put back so that messages no longer come to this
// object.
void CCustomSliderExported::DetachWindow()
{
    if (!m_hWnd)
        return;
    StopRepeat();
    if (m_pfnPrevious)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPrevious));
    Detach();
}

// The class procedure creates this object and no one else owns it, so it deletes itself with its
// window. After DetachWindow this is not reached, and AttachDlgItem does the delete instead.
void CCustomSliderExported::PostNcDestroy() { delete this; }
