/*
 * Runs dialogs and dialog bars whose background, title strip and frame are drawn by the game and
 * whose controls are placed from a layout table. Setup happens inside WM_INITDIALOG: the window is
 * sized to its picture, gets its font, close button and tool tips, and is laid out, while sizes
 * arriving meanwhile are put off to the end. The client area is painted by the erase handlers. The
 * derived dialog class adds saved window places, self-deletion, and a modal run that registers
 * with a replaceable shell object and uses the message pumps at the end.
 */
#include "runtime/win/GameDlg.h"

#include "framework/DIB.h"
#include "framework/GameDoc.h"
#include "runtime/AppHost.h"
#include "runtime/DerivedPictures.h"
#include "runtime/GraphicManager.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <typeinfo>

IMPLEMENT_DYNAMIC(CGameDlg, CDialog)
IMPLEMENT_DYNAMIC(CVesk5Dlg, CGameDlg)

namespace {

// Holds one reference of a picture made by a factory.
template <class T>
class Held {
public:
    // Takes over the factory's reference without adding one; a null pointer is allowed and
    // releases nothing. Copying is deleted because two holders would release the same reference
    // twice.
    explicit Held(T* p) : m_p(p) {}
    ~Held()
    {
        if (m_p)
            m_p->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p;
};

// Draws a picture with its bits loaded for the call.
void DrawLoaded(CDIB* picture, CDC* dc, int x, int y)
{
    // UnloadBits answers only a LoadBits that returned nonzero; otherwise the bits are left as
    // they were found.
    const bool loaded = picture->LoadBits() != 0;
    picture->Draw(dc, x, y);
    if (loaded)
        picture->UnloadBits();
}

// Holds just the terminator. The loops over a layout table stop at id -1, so each table must end
// with such an entry.
const GameDlgControlPlace kNoControls[] = {{-1, 0, 0, 0, 0}};

CDialogShell g_defaultShell;
CDialogShell* g_shell = &g_defaultShell;

// Messages about to be pumped are logged nowhere; any failure inside the
// pump stays inside the wait.
template <class F>
void IgnoringFailures(F f)
{
    try {
        f();
    } catch (CException* e) {
        // MFC throws its exceptions by pointer, and whoever catches one must free it with Delete.
        e->Delete();
    } catch (...) {
    }
}

// The interface font: the window's own font description with the game's
// face and size, set on the window and every window inside it.
void ApplyInterfaceFont(CWnd* wnd, CFont& font)
{
    // Starting from the current font carries over the fields not set below, such as the character
    // set; with no font they stay zero. The negative height asks for a character height of 16
    // rather than a cell height.
    LOGFONTA lf = {};
    if (CFont* current = wnd->GetFont())
        current->GetLogFont(&lf);
    lf.lfHeight = -16;
    lf.lfWidth = 0;
    lf.lfWeight = FW_NORMAL;
    std::strncpy(lf.lfFaceName, "細明體", sizeof lf.lfFaceName - 1);
    lf.lfFaceName[sizeof lf.lfFaceName - 1] = '\0';
    font.DeleteObject();
    if (!font.CreateFontIndirect(&lf))
        return;
    // WM_SETFONT passes a handle, not a copy, so the CFont must live as long as the windows use
    // it. Callers therefore pass a member and delete it when their window is destroyed.
    wnd->SetFont(&font, FALSE);
    wnd->SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(font.m_hObject), FALSE);
}

// Moves each control of a layout table that exists.
void PlaceControls(CWnd* wnd, const GameDlgControlPlace* table, bool titleStrip)
{
    if (!table)
        return;
    for (const GameDlgControlPlace* e = table; e->id != -1; ++e)
        if (CWnd* control = wnd->GetDlgItem(e->id)) {
            CRect at = PlaceControl(*e, titleStrip);
            // A drop-down list's window height includes its opened list: the
            // layout gives the closed field, the list gets eight rows below it.
            char cls[16] = "";
            ::GetClassNameA(control->m_hWnd, cls, sizeof cls);
            // The two low style bits hold the kind of combo box. A row height of 20 adds 8 * 20 =
            // 160 pixels; a height of 16 or less, or the error value -1, adds 128.
            if (lstrcmpiA(cls, "ComboBox") == 0 && (control->GetStyle() & 3) != CBS_SIMPLE) {
                const LRESULT row = control->SendMessage(CB_GETITEMHEIGHT, 0, 0);
                at.bottom += 8 * (row > 16 ? static_cast<int>(row) : 16);
            }
            // The layout ends in a redraw of the whole window: a control
            // already in place is left alone, a moved one is not drawn twice.
            CRect now;
            control->GetWindowRect(&now);
            wnd->ScreenToClient(&now);
            if (now != at)
                control->MoveWindow(&at, FALSE);
        }
}

// Another window's palette change repaints us.
bool IsOtherWindow(CWnd* self, CWnd* other) { return !other || other->m_hWnd != self->m_hWnd; }

}  // namespace

// ---- CGameDlg

BEGIN_MESSAGE_MAP(CGameDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_SIZE()
    ON_WM_ACTIVATE()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_DESTROY()
    ON_BN_CLICKED(kCloseButtonId, OnCloseButton)
END_MESSAGE_MAP()

CGameDlg::CGameDlg(int backgroundId, int titleId, UINT style, UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_background(backgroundId), m_title(titleId), m_style(style)
{
}

CGameDlg::~CGameDlg() = default;

const GameDlgControlPlace* CGameDlg::GetControlLayout() { return nullptr; }
BOOL CGameDlg::WantsToolTips() { return TRUE; }
BOOL CGameDlg::GetToolTipText(int, CString&) { return TRUE; }

CWnd* CGameDlg::GetActiveGameDialog() { return CWnd::GetActiveWindow(); }

INT_PTR CGameDlg::DoModal()
{
    // Set before the window exists, because OnInitDialog reads it to centre the window, and OnOK
    // and OnCancel read it to choose how to close.
    m_isModal = TRUE;
    return CDialog::DoModal();
}


BOOL CGameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Sizing comes before the layout, which places the close button by the client width. The font
    // comes before the close button is created, so the button has to be given the font separately.
    SetBackgroundPicture(m_background, TRUE);
    ApplyInterfaceFont(this, m_font);
    if (HasCloseButton() && m_closeButton.Create("關閉視窗", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 0, 0),
                                                 this, kCloseButtonId)) {
        m_closeButton.SetImage(kCloseButtonGraphic, FALSE);
        if (m_font.m_hObject)
            m_closeButton.SetFont(&m_font, FALSE);
    }
    bool layout = true;
    if (WantsToolTips()) {
        if (m_toolTips.Create(this, TTS_ALWAYSTIP)) {
            m_toolTips.Activate(TRUE);
            if (const GameDlgControlPlace* table = GetControlLayout())
                for (const GameDlgControlPlace* e = table; e->id != -1; ++e)
                    if (CWnd* control = GetDlgItem(e->id))
                        m_toolTips.AddTool(control);
        } else {
            layout = false;
        }
    }
    if (layout) {
        LayoutControls();
        // The layout just made covers the sizes that came before it. A later one, say from a
        // derived class that resizes after calling this method, sets the flag again and WindowProc
        // lays out once more.
        m_layoutPending = FALSE;
    }
    if (m_isModal)
        CenterWindow();
    return TRUE;
}

void CGameDlg::OnOK()
{
    // A modeless dialog must be destroyed here, since CDialog's handlers would merely end a modal
    // loop and hide the window. The object may delete itself in PostNcDestroy, so nothing may use
    // it after DestroyWindow.
    if (m_isModal)
        CDialog::OnOK();
    else
        DestroyWindow();
}

void CGameDlg::OnCancel()
{
    if (m_isModal)
        CDialog::OnCancel();
    else
        DestroyWindow();
}

BOOL CGameDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tool tip window learns of mouse movement over the controls through this relay, so it has
    // to see the message before normal handling consumes it.
    if (m_toolTips.m_hWnd)
        m_toolTips.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CGameDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->code == TTN_NEEDTEXTA && m_toolTips.m_hWnd && hdr->hwndFrom == m_toolTips.m_hWnd) {
        NMTTDISPINFOA* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        std::memset(info->szText, 0, sizeof info->szText);
        info->lpszText = info->szText;
        // The tools were added by window, so idFrom carries a window handle, not a control id,
        // when the flag is set. Without the flag the tip stays empty.
        HWND control = (info->uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(hdr->idFrom) : nullptr;
        if (control) {
            CString text;
            CWnd::FromHandle(control)->GetWindowText(text);
            // The control's caption is the starting text; an override may change it, or return
            // FALSE to leave the tip empty. At most 79 of the 80 bytes are filled, so the zeros
            // set above end the text.
            if (GetToolTipText(::GetDlgCtrlID(control), text))
                std::memcpy(info->szText, text, Big5PrefixLength(text, sizeof info->szText - 1));
        }
        ::SetWindowPos(hdr->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        *pResult = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CGameDlg::SetTitlePicture(int graphicId, BOOL repaint)
{
    m_title = graphicId;
    if (repaint && m_hWnd)
        InvalidateTitleStrip();
}

void CGameDlg::InvalidateTitleStrip()
{
    CRect client;
    GetClientRect(&client);
    CRect strip(0, 0, client.Width(), kTitleStripHeight);
    InvalidateRect(&strip, TRUE);
}

void CGameDlg::SetBackgroundPicture(int graphicId, BOOL resize)
{
    m_background = graphicId;
    if (!resize || !m_hWnd)
        return;
    // A tiled background has no size of its own to impose, so the window takes the whole saved
    // rectangle, or keeps its present size when that is empty.
    if (m_style & kGameDlgTiledBackground) {
        if (!m_savedRect.IsRectEmpty())
            MoveWindow(&m_savedRect, FALSE);
        return;
    }
    if (!IsValidGraphicId(graphicId))
        return;
    const SIZE size = GetGraphicSize(graphicId);
    // The picture gives the client size, with the title strip added on top; AdjustWindowRectEx
    // then grows it to the outer window size that MoveWindow expects.
    CRect r(0, 0, size.cx, size.cy + (HasTitleStrip() ? kTitleStripHeight : 0));
    ::AdjustWindowRectEx(&r, GetStyle(), FALSE, GetExStyle());
    CPoint at;
    // Only the saved corner counts here, so a rectangle without a size still serves: (50, 60, 50,
    // 60) is empty but not null and puts the window at 50, 60. All zeros means no saved place, and
    // the window stays where it is.
    if (!m_savedRect.IsRectNull()) {
        at = m_savedRect.TopLeft();
    } else {
        CRect now;
        GetWindowRect(&now);
        // MoveWindow takes parent coordinates for a child window, while GetWindowRect gives screen
        // coordinates.
        if (CWnd* parent = (GetStyle() & WS_CHILD) ? GetParent() : nullptr)
            parent->ScreenToClient(&now);
        at = now.TopLeft();
    }
    MoveWindow(at.x, at.y, r.Width(), r.Height(), FALSE);
}

BOOL CGameDlg::SetFramePictures(int left, int afterTitle, int middle, int right)
{
    const int ids[4] = {left, afterTitle, middle, right};
    for (int id : ids)
        if (!IsValidGraphicId(id)) {
            // The four pieces are taken together or not at all: one invalid id puts all four
            // defaults back and returns FALSE.
            const int defaults[4] = {kFrameLeftGraphic, kFrameAfterTitleGraphic, kFrameMiddleGraphic,
                                     kFrameRightGraphic};
            std::memcpy(m_framePictures, defaults, sizeof m_framePictures);
            return FALSE;
        }
    std::memcpy(m_framePictures, ids, sizeof m_framePictures);
    return TRUE;
}

void CGameDlg::LayoutControls()
{
    if (HasCloseButton()) {
        CRect client;
        GetClientRect(&client);
        const SIZE closeSize = GetGraphicSize(kCloseButtonGraphic);
        // The close button is placed from the client width and the second button from the close
        // button's rectangle, so this order must stay. The rectangles are worked out even when a
        // button has no window.
        const CRect close = CloseButtonRect(client.Width(), CSize(closeSize.cx, closeSize.cy));
        if (m_closeButton.m_hWnd)
            m_closeButton.MoveWindow(&close, TRUE);
        const SIZE secondSize = GetGraphicSize(kSecondTitleButtonGraphic);
        const CRect second = SecondTitleButtonRect(close, CSize(secondSize.cx, secondSize.cy));
        if (m_secondButton.m_hWnd)
            m_secondButton.MoveWindow(&second, TRUE);
    }
    PlaceControls(this, GetControlLayout(), HasTitleStrip());
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

BOOL CGameDlg::EraseBackground(CDC* dc)
{
    if (!IsValidGraphicId(m_background))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    // The tiled picture is made as large as the whole client area but drawn below the title strip,
    // so its last rows fall outside the window and are clipped. The cast gives both branches one
    // pointer type.
    Held<CDIB> picture((m_style & kGameDlgTiledBackground)
                           ? static_cast<CDIB*>(CreateTiledDIB(client.Width(), client.Height(), m_background))
                           : CreateGraphicDIB(m_background, true));
    if (!picture)
        return FALSE;
    CSharedPaletteScope palette(dc->m_hDC);
    DrawLoaded(picture.get(), dc, 0, HasTitleStrip() ? kTitleStripHeight : 0);
    if (HasTitleStrip())
        DrawTitleStrip(dc);
    return TRUE;
}

void CGameDlg::DrawTitleStrip(CDC* dc)
{
    // Each frame piece has two rows, 0 for an inactive and 1 for an active window. OnActivate
    // invalidates the strip so that this choice is made anew.
    const bool active = ::GetActiveWindow() == m_hWnd;
    CPhasedSprite* pieces[4] = {};
    for (int i = 0; i < 4; ++i) {
        pieces[i] = CreatePhasedSprite(m_framePictures[i], 2, 1, true);
        if (pieces[i])
            pieces[i]->SetRowIndex(active ? 1 : 0);
    }
    const bool hasTitle = IsValidGraphicId(m_title);
    Held<CDIB> title(hasTitle ? CreateGraphicDIB(m_title, true) : nullptr);
    auto width = [](CDIB* p) { return p ? p->GetWidth() : 0; };
    // A missing frame piece counts as width 0. For the title, -1 says that there is none, while 0
    // means that it has a valid id but its picture could not be made.
    TitleStripWidths widths = {width(pieces[0]), width(pieces[1]), width(pieces[2]), width(pieces[3]),
                               hasTitle ? width(title.get()) : -1};
    CRect client;
    GetClientRect(&client);
    for (const TitlePieceAt& at : PlanTitleStrip(client.Width(), widths)) {
        CDIB* p = nullptr;
        switch (at.piece) {
        case TitlePiece::Left: p = pieces[0]; break;
        case TitlePiece::AfterTitle: p = pieces[1]; break;
        case TitlePiece::Middle: p = pieces[2]; break;
        case TitlePiece::Right: p = pieces[3]; break;
        case TitlePiece::Title: p = title.get(); break;
        }
        if (p)
            DrawLoaded(p, dc, at.x, 0);
    }
    for (CPhasedSprite* p : pieces)
        if (p)
            p->Release();
}

void CGameDlg::DrawFrame(CDC* dc)
{
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    // The border is drawn as nested rings one pixel wide, from the outer edge inwards. In a window
    // 200 wide the first ring spans 0 to 200, the next 1 to 199.
    const int rings = FrameRingCount(window.Size(), client.Size());
    {
        CSharedPaletteScope palette(dc->m_hDC);
        CRect r(0, 0, window.Width(), window.Height());
        const bool modalFrame = (GetStyle() & DS_MODALFRAME) != 0;
        for (int i = 0; i < rings; ++i) {
            COLORREF topLeft;
            COLORREF bottomRight;
            FrameRingColours(modalFrame, i, &topLeft, &bottomRight);
            dc->Draw3dRect(&r, topLeft, bottomRight);
            r.DeflateRect(1, 1);
        }
    }
}

BOOL CGameDlg::OnEraseBkgnd(CDC* pDC)
{
    // FALSE from EraseBackground means no picture could be drawn; the default erase then fills the
    // background.
    if (EraseBackground(pDC))
        return TRUE;
    return BOOL(Default());
}

void CGameDlg::OnPaint()
{
    // Everything is drawn by the erase.
    PAINTSTRUCT ps;
    // BeginPaint sends the erase message if one is due, and the pair marks the window as painted.
    // Without it the system would keep sending WM_PAINT.
    BeginPaint(&ps);
    EndPaint(&ps);
}

void CGameDlg::OnNcPaint()
{
    // With none of these style bits set the system draws the border. Otherwise Default is skipped,
    // and DrawFrame is all that paints outside the client area.
    if ((GetStyle() & 0x40680) == 0) {
        Default();
        return;
    }
    if (CDC* dc = GetWindowDC()) {
        DrawFrame(dc);
        ReleaseDC(dc);
    }
}

void CGameDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The flags must match exactly, so a press with Shift, Ctrl or another button held is left to
    // the default handling. The capture keeps the moves coming when the mouse leaves the window.
    if (nFlags == MK_LBUTTON && !m_dragging) {
        m_dragging = TRUE;
        m_dragPoint = point;
        SetCapture();
        return;
    }
    Default();
}

void CGameDlg::OnMouseMove(UINT, CPoint point)
{
    if (m_dragging) {
        CRect r;
        GetWindowRect(&r);
        // The points are in client coordinates, which move along with the window, so m_dragPoint
        // stays fixed. Pressed at (30, 10) and moved to (35, 12), the window shifts by (5, 2) and
        // the mouse is over (30, 10) again.
        r.OffsetRect(point.x - m_dragPoint.x, point.y - m_dragPoint.y);
        MoveWindow(&r, TRUE);
        return;
    }
    Default();
}

void CGameDlg::OnLButtonUp(UINT, CPoint)
{
    if (!m_dragging) {
        Default();
        return;
    }
    m_dragging = FALSE;
    m_dragPoint = CPoint(0, 0);
    ::ReleaseCapture();
}

void CGameDlg::OnCancelMode()
{
    // The system sends this when something else needs the mouse, such as a message box opening.
    // Ending the drag here keeps later moves from dragging the window with no button held.
    if (m_dragging) {
        m_dragging = FALSE;
        m_dragPoint = CPoint(0, 0);
        ::ReleaseCapture();
    }
    Default();
}

void CGameDlg::OnSize(UINT nType, int, int)
{
    Default();
    if (nType != SIZE_RESTORED)
        return;
    // Sizes while the dialog is being set up are laid out once at its end.
    if (m_initialising)
        m_layoutPending = TRUE;
    else
        LayoutControls();
}

LRESULT CGameDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return CDialog::WindowProc(message, wParam, lParam);
    m_initialising = TRUE;
    m_layoutPending = FALSE;
    const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    m_initialising = FALSE;
    // OnSize sets the flag instead of laying out while the init handler runs, so several sizes
    // cost one layout. The window is tested because the handler may have destroyed it.
    if (m_layoutPending && m_hWnd) {
        m_layoutPending = FALSE;
        LayoutControls();
    }
    return result;
}

void CGameDlg::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
    if (HasTitleStrip())
        InvalidateTitleStrip();
}

BOOL CGameDlg::OnQueryNewPalette()
{
    // The erase selects and realises the shared palette, so invalidating is enough to take up the
    // new one.
    Invalidate(TRUE);
    return TRUE;
}

void CGameDlg::OnPaletteChanged(CWnd* pFocusWnd)
{
    // Realising the palette in our own erase can send this message too; answering that with
    // another repaint would go round in circles.
    if (IsOtherWindow(this, pFocusWnd))
        Invalidate(TRUE);
}

void CGameDlg::OnDestroy()
{
    if (m_toolTips.m_hWnd)
        m_toolTips.DestroyWindow();
    Default();
    m_font.DeleteObject();
}

// Goes through WM_COMMAND so that the button closes the dialog just as Escape does, by way of
// OnCancel and its overrides.
void CGameDlg::OnCloseButton() { SendMessage(WM_COMMAND, IDCANCEL); }

// ---- CVesk5Dlg

BEGIN_MESSAGE_MAP(CVesk5Dlg, CGameDlg)
    ON_WM_DESTROY()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_RBUTTONDOWN()
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL CVesk5Dlg::OnHelpInfo(HELPINFO*)
{
    GetDialogShell().ShowDialogHelp(this);
    return TRUE;
}

// The document is looked up once, here. A later change of the active document does not reach this
// dialog, and a null one makes SetCurrentDialog do nothing.
CVesk5Dlg::CVesk5Dlg(int backgroundId, int titleId, UINT style, UINT templateId, CWnd* parent)
    : CGameDlg(backgroundId, titleId, style, templateId, parent),
      m_document(GetAppHost().GetActiveGameDoc()),
      m_templateId(templateId)
{
}

UINT CVesk5Dlg::GetHelpId() { return UINT(-1); }
void CVesk5Dlg::SetSubject(CDataObject*) {}
int CVesk5Dlg::GetSubjectKind() { return -2; }
int CVesk5Dlg::GetHubKind() { return GetSubjectKind(); }

void CVesk5Dlg::OnHubUpdate(const void* value)
{
    // Kind 9, the map cell, is no campaign record.
    const int kind = GetHubKind();
    // The default kind, -2, fails the range test, so a class that overrides neither kind method
    // gets no updates.
    if (value && kind >= 0 && kind <= 12 && kind != 9)
        SetSubject(static_cast<CDataObject*>(const_cast<void*>(value)));
}
const GameDlgControlPlace* CVesk5Dlg::GetControlLayout() { return kNoControls; }

LPCSTR CVesk5Dlg::GetProfileClassName() const { return GetRuntimeClass()->m_lpszClassName; }

CString CVesk5Dlg::GetProfileText(LPCSTR item, LPCSTR defaultText)
{
    CWinApp* app = AfxGetApp();
    // The key joins the runtime class name with the item, which keeps equal item names of
    // different classes apart. With no application object, reads give the default and writes do
    // nothing.
    return app ? app->GetProfileString(kDialogProfileSection, DialogProfileKey(GetProfileClassName(), item),
                                       defaultText)
               : CString(defaultText);
}

void CVesk5Dlg::WriteProfileText(LPCSTR item, LPCSTR text)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kDialogProfileSection, DialogProfileKey(GetProfileClassName(), item), text);
}

int CVesk5Dlg::GetProfileNumber(LPCSTR item, int defaultValue)
{
    CWinApp* app = AfxGetApp();
    return app ? int(app->GetProfileInt(kDialogProfileSection, DialogProfileKey(GetProfileClassName(), item),
                                        defaultValue))
               : defaultValue;
}

void CVesk5Dlg::WriteProfileNumber(LPCSTR item, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kDialogProfileSection, DialogProfileKey(GetProfileClassName(), item), value);
}

CString CVesk5Dlg::GetPlaceKindName() const
{
    // A dialog class without a runtime class of its own reports its base's,
    // which every such kind shares: its place goes by its own class name.
    CString name = GetProfileClassName();
    int status = -1;
    // typeid gives the most derived class only while the object is fully constructed; called from
    // a base constructor or destructor it would give that base's name.
    char* own = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    if (status == 0 && own) {
        // Without its namespaces, as the runtime class names it.
        const char* last = std::strrchr(own, ':');
        // The last colon ends the qualifier: "a::b" gives "b", and a name without a colon is used
        // whole.
        name = last ? last + 1 : own;
    }
    // The demangler allocates its result with malloc, so it goes back through free, which accepts
    // the null of a failed call.
    std::free(own);
    return name;
}

int CVesk5Dlg::GetPlaceNumber(LPCSTR item, int missing)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return missing;
    const CString kind = GetPlaceKindName();
    if (kind != GetProfileClassName()) {
        // INT_MIN stands for a missing entry, because 0 and other negative numbers may be saved
        // values. It survives the trip through the unsigned return type and back.
        const int value = int(app->GetProfileInt(kDialogProfileSection, DialogProfileKey(kind, item), INT_MIN));
        if (value != INT_MIN)
            return value;
    }
    // Settings saved before each kind kept its own place.
    return GetProfileNumber(item, missing);
}

void CVesk5Dlg::WritePlaceNumber(LPCSTR item, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kDialogProfileSection, DialogProfileKey(GetPlaceKindName(), item), value);
}

CPoint CVesk5Dlg::GetWindowPos() { return UnpackProfilePos(GetPlaceNumber("Pos")); }
void CVesk5Dlg::WriteWindowPos(CPoint pos) { WritePlaceNumber("Pos", PackProfilePoint(pos.x, pos.y)); }
CSize CVesk5Dlg::GetWindowSize() { return UnpackProfileSize(GetPlaceNumber("Size")); }
void CVesk5Dlg::WriteWindowSize(CSize size) { WritePlaceNumber("Size", PackProfilePoint(size.cx, size.cy)); }

BOOL CVesk5Dlg::SetCurrentDialog(BOOL on)
{
    if (!m_document)
        return FALSE;
    // The result tells whether a previous dialog was being held before this call, not whether the
    // call succeeded. Calls belong in pairs, TRUE and then FALSE, since there is one slot for the
    // dialog to be put back.
    const BOOL kept = m_previousDialog != nullptr;
    if (on) {
        m_previousDialog = GetDialogShell().SetCurrentDialog(m_document, this);
    } else {
        GetDialogShell().SetCurrentDialog(m_document, m_previousDialog);
        m_previousDialog = nullptr;
    }
    return kept;
}

INT_PTR CVesk5Dlg::DoModal()
{
    CDialogShell& shell = GetDialogShell();
    // Keeping the old state lets modal dialogs nest: the inner one gets FALSE here and puts FALSE
    // back, and only the outer one enables closing again.
    const BOOL closeWas = shell.EnableClose(FALSE);
    SetCurrentDialog(TRUE);
    // The dialog does not open until the main window is restored. Failures are swallowed here and
    // in the pump below, so neither can skip putting back the current dialog and the close
    // command.
    IgnoringFailures([] {
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd && app->m_pMainWnd->IsIconic())
            WaitWhileMinimised(app->m_pMainWnd);
    });
    const INT_PTR result = CGameDlg::DoModal();
    IgnoringFailures([] { PumpWaitingMessages(); });
    SetCurrentDialog(FALSE);
    shell.EnableClose(closeWas);
    return result;
}

namespace {
// The main window's view on the screen.
bool FirstPlaceView(CRect* view)
{
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    CView* active = frame ? frame->GetActiveView() : nullptr;
    if (!active || !active->m_hWnd)
        return false;
    active->GetWindowRect(view);
    return !view->IsRectEmpty();
}
}  // namespace

BOOL CVesk5Dlg::CreateModeless(CWnd* parent, const CRect* rect)
{
    // m_savedRect must be filled before Create, because OnInitDialog runs inside that call and
    // takes the window's place from it.
    if (rect) {
        m_savedRect = *rect;
    } else {
        const CSize size = GetWindowSize();
        const CSize screen(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        const CPoint at = ClampToScreen(GetWindowPos(), size, screen);
        m_savedRect = CRect(at.x, at.y, at.x + size.cx, at.y + size.cy);
    }
    // A given rectangle or a stored position counts as placed. INT_MIN as the default tells an
    // entry that was never saved from one that holds a value.
    const bool placed = rect || GetPlaceNumber("Pos", INT_MIN) != INT_MIN;
    if (!CDialog::Create(m_templateId, parent))
        return FALSE;
    if (!placed) {
        CRect view;
        if (FirstPlaceView(&view)) {
            // The size is read after Create, when OnInitDialog has already fitted the window to
            // its picture.
            CRect now;
            GetWindowRect(&now);
            const CPoint at = GetFirstPlace(view, now.Size());
            SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return TRUE;
}

CPoint CVesk5Dlg::GetFirstPlace(const CRect& view, CSize) { return view.TopLeft(); }

void CVesk5Dlg::OnDestroy()
{
    // A maximised or minimised window's rectangle is not its normal place, so it is not saved.
    // This runs before the base handler, while the window is still whole.
    if (!m_isModal && !IsZoomed() && !IsIconic()) {
        CRect r;
        GetWindowRect(&r);
        WriteWindowPos(r.TopLeft());
        WriteWindowSize(r.Size());
    }
    CGameDlg::OnDestroy();
}

void CVesk5Dlg::OnWindowPosChanged(WINDOWPOS* pos)
{
    // The default handling of this message sends WM_SIZE and WM_MOVE; without the base call OnSize
    // would not run and the controls would not be laid out.
    CGameDlg::OnWindowPosChanged(pos);
    // A window brought forward takes the main window along just below it,
    // over the main window's other windows: they are lifted back over it.
    if ((pos->flags & SWP_NOZORDER) || !IsWindowVisible())
        return;
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    if (frame && frame->m_hWnd && ::GetWindow(m_hWnd, GW_OWNER) == frame->m_hWnd)
        frame->LiftOwnedWindows();
}

void CVesk5Dlg::PostNcDestroy()
{
    CGameDlg::PostNcDestroy();
    // An object with this flag must come from new, and nothing may touch it after this method. The
    // shell is told first, while the pointer is still valid.
    if (m_autoDelete) {
        GetDialogShell().RemoveInfoWindow(m_document, this);
        delete this;
    }
}

void CVesk5Dlg::OnRButtonDown(UINT nFlags, CPoint)
{
    // A plain right click cancels a modal dialog that has this style bit; with other buttons or
    // modifier keys down, the click goes to the default handling.
    if (nFlags == MK_RBUTTON && m_isModal && (GetStyle() & 0x100)) {
        OnCancel();
        return;
    }
    Default();
}

// ---- CVesk5DialogBar

IMPLEMENT_DYNAMIC(CVesk5DialogBar, CDialogBar)

BEGIN_MESSAGE_MAP(CVesk5DialogBar, CDialogBar)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CVesk5DialogBar::CVesk5DialogBar(int backgroundId) : m_background(backgroundId) {}
CVesk5DialogBar::~CVesk5DialogBar() = default;

// Calls CWnd directly and so skips the changes that the control bar base class makes to the
// creation data.
BOOL CVesk5DialogBar::PreCreateWindow(CREATESTRUCT& cs) { return CWnd::PreCreateWindow(cs); }

BOOL CVesk5DialogBar::Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID)
{
    if (!CDialogBar::Create(pParentWnd, lpszTemplateName, nStyle, nID))
        return FALSE;
    ModifyStyle(WS_CAPTION | WS_SYSMENU, 0);
    if (IsValidGraphicId(m_background)) {
        const SIZE size = GetGraphicSize(m_background);
        // The frame asks a dialog bar for m_sizeDefault when it arranges its bars, so setting the
        // window size alone would not last past the next arrangement.
        m_sizeDefault = CSize(size.cx, size.cy);
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

LRESULT CVesk5DialogBar::HandleInitDialog(WPARAM, LPARAM)
{
    // Default comes first, so that the standard dialog setup is done before the font and the
    // layout are applied to the controls.
    Default();
    return OnInitDialog();
}

BOOL CVesk5DialogBar::OnInitDialog()
{
    ApplyInterfaceFont(this, m_font);
    if (WantsLayout())
        LayoutControls();
    return TRUE;
}

const GameDlgControlPlace* CVesk5DialogBar::GetControlLayout() { return nullptr; }
BOOL CVesk5DialogBar::WantsLayout() { return TRUE; }

void CVesk5DialogBar::LayoutControls()
{
    PlaceControls(this, GetControlLayout(), false);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

BOOL CVesk5DialogBar::OnEraseBkgnd(CDC* pDC)
{
    Held<CDIB> picture(IsValidGraphicId(m_background) ? CreateGraphicDIB(m_background, true) : nullptr);
    if (!picture)
        return BOOL(Default());
    CSharedPaletteScope palette(pDC->m_hDC);
    DrawLoaded(picture.get(), pDC, 0, 0);
    return TRUE;
}

void CVesk5DialogBar::OnMouseMove(UINT, CPoint point)
{
    // The shell gets screen coordinates. Default works from the stored message, so changing the
    // point here does not affect it.
    ClientToScreen(&point);
    GetDialogShell().SetMousePosition(point);
    Default();
}

BOOL CVesk5DialogBar::OnQueryNewPalette()
{
    Invalidate(TRUE);
    return TRUE;
}

void CVesk5DialogBar::OnPaletteChanged(CWnd* pFocusWnd)
{
    if (IsOtherWindow(this, pFocusWnd))
        Invalidate(TRUE);
}

void CVesk5DialogBar::OnDestroy()
{
    Default();
    m_font.DeleteObject();
}

// ---- the shell's part

BOOL CDialogShell::EnableClose(BOOL enable)
{
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    HMENU menu = main && main->m_hWnd ? ::GetSystemMenu(main->m_hWnd, FALSE) : nullptr;
    if (!menu)
        return TRUE;
    const UINT was = ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
    // EnableMenuItem returns the item's former state, or -1 if the menu has no such item; that
    // case and a missing menu both count as enabled.
    return was == UINT(-1) ? TRUE : (was & (MF_GRAYED | MF_DISABLED)) == 0;
}

CVesk5Dlg* CDialogShell::SetCurrentDialog(CGameDoc*, CVesk5Dlg* dialog)
{
    CVesk5Dlg* previous = m_current;
    // One slot serves all documents here, as the document argument is ignored. Returning the old
    // entry lets the caller put it back.
    m_current = dialog;
    return previous;
}

CVesk5Dlg* CDialogShell::GetCurrentDialog(CGameDoc*) { return m_current; }
void CDialogShell::RemoveInfoWindow(CGameDoc*, CVesk5Dlg*) {}
void CDialogShell::SetMousePosition(CPoint) {}
void CDialogShell::ShowDialogHelp(CVesk5Dlg*) {}

CDialogShell& GetDialogShell() { return *g_shell; }
// Null brings the default shell back, so GetDialogShell can always dereference the pointer. The
// shell is not owned and must outlive its use here.
void SetDialogShell(CDialogShell* shell) { g_shell = shell ? shell : &g_defaultShell; }

BOOL PumpWaitingMessages()
{
    CWinThread* thread = AfxGetThread();
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        // The peek leaves the message in the queue, and this call removes it. PumpMessage also
        // translates and dispatches, which the branch without a thread object has to do itself.
        const BOOL more = thread ? thread->PumpMessage() : ::GetMessageA(&msg, nullptr, 0, 0);
        if (!thread && more) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (!more) {
            // WM_QUIT has been taken from the queue by now. Posting it again with its exit code
            // lets the outer message loop see it and end too.
            const int code = int(thread ? thread->m_msgCur.wParam : msg.wParam);
            ::PostQuitMessage(code);
            return FALSE;
        }
    }
    return TRUE;
}

void WaitWhileMinimised(CWnd* mainWnd)
{
    const DWORD kFlashPeriod = 500;
    DWORD last = ::GetTickCount();
    while (mainWnd->m_hWnd && ::IsWindow(mainWnd->m_hWnd) && ::IsIconic(mainWnd->m_hWnd)) {
        MSG msg;
        if (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            CWinThread* thread = AfxGetThread();
            BOOL more;
            if (thread) {
                more = thread->PumpMessage();
                msg = thread->m_msgCur;
            } else if ((more = ::GetMessageA(&msg, nullptr, 0, 0)) != FALSE) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
            if (!more) {
                ::PostQuitMessage(int(msg.wParam));
                return;
            }
            // Goes back to the loop condition after each message, since that message may have
            // restored or destroyed the main window.
            continue;
        }
        // Unsigned differences carry the count over its wrap.
        const DWORD now = ::GetTickCount();
        // With last at 0xFFFFFF00 and now at 0xF4 the difference is 0x1F4, or 500, and a flash is
        // due. At 300 the wait below lasts at most 200 more milliseconds.
        const DWORD since = now - last;
        if (since >= kFlashPeriod) {
            mainWnd->FlashWindow(TRUE);
            last = now;
            continue;
        }
        // Sleep until a message comes or the next flash is due.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kFlashPeriod - since, QS_ALLINPUT);
    }
    // The loop also ends when the window is destroyed, so it is tested again before its caption is
    // set back from flashing.
    if (mainWnd->m_hWnd && ::IsWindow(mainWnd->m_hWnd))
        mainWnd->FlashWindow(FALSE);
    PumpWaitingMessages();
}
