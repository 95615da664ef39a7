/*
 * Runs a modal popup that shows a text in pages with a pause button on a tiled frame, or the same
 * beside a face and a name plate. OnInitDialog lets the virtual BuildContent fill the document's
 * object list, sizes the window from the result, then starts the clock and the timer. OnTick asks
 * the clock whether to turn the page or close. Clicks and Enter only change the clock and wait for
 * the next tick, while Escape closes at once unless the popup is paused.
 */
#include "messages/win/MessagePopupDlg.h"

#include "framework/GameDoc.h"
#include "messages/MessageGraphics.h"
#include "messages/MessageWait.h"
#include "records/Hime.h"
#include "runtime/GraphicManager.h"
#include "messages/MessagePictureFactory.h"
#include "runtime/SoundManager.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <windows.h>

#include <algorithm>
#include <new>

namespace {

MessageWaitSource g_wait = nullptr;

const int kPopupFrame = 144;
const int kPortraitFrame = 13;
const int kPauseGraphic = 338;
const int kNamePlate = 913;
const int kPopupCursor = 280;
const COLORREF kPaper = RGB(240, 232, 208);

// An installed source goes before the game setting, and 5000 ms serves when there is no game
// state. The result is at least one tick.
int MessageWait() { return std::max(CMessagePopupClock::kTick, g_wait ? g_wait() : MessageWaitSetting(5000)); }

SIZE SizeOf(const CVisualObject* o)
{
    const CDIB* p = o ? o->GetPicture() : nullptr;
    return p ? SIZE{p->GetWidth(), p->GetHeight()} : SIZE{0, 0};
}

}  // namespace

void SetMessageWaitSource(MessageWaitSource source) { g_wait = source; }

CMessagePopupDlg::CMessagePopupDlg(const char* text, int sound, CWnd* parent)
    : CMessagePopupDlg(IDD_MESSAGEPOPUP, IDC_POPUP_VIEW, text, sound, parent)
{
}

CMessagePopupDlg::CMessagePopupDlg(UINT templateId, UINT controlId, const char* text, int sound, CWnd* parent)
    : CVesk5Dlg(-1, -1, 0, templateId, parent),
      m_controlId(controlId),
      m_message(text ? text : ""),
      m_sound(sound),
      m_textColour(RGB(255, 255, 255)),
      m_shade(PopupShade(RGB(255, 255, 255)))
{
    // A window class must exist before a dialog whose template uses it is created, so it is
    // registered here and not in OnInitDialog.
    CVOCtrl::RegisterVOCtrlClass();
}

CMessagePopupDlg::~CMessagePopupDlg() = default;

COLORREF CMessagePopupDlg::SetTextColor(COLORREF colour)
{
    // The shade is kept in step with the colour. BuildContent reads the colour once while the
    // dialog opens, so a later change does not reach text already built.
    const COLORREF old = m_textColour;
    m_textColour = colour;
    m_shade = PopupShade(colour);
    return old;
}

// Registers the popup only while the main window is minimised. m_registered remembers that, so
// switching off does nothing unless switching on got through before.
BOOL CMessagePopupDlg::SetCurrentDialog(BOOL on)
{
    if (on) {
        CWnd* main = AfxGetMainWnd();
        if (!main || !main->m_hWnd || !main->IsIconic())
            return FALSE;
        m_registered = true;
        return CVesk5Dlg::SetCurrentDialog(TRUE);
    }
    if (!m_registered)
        return FALSE;
    m_registered = false;
    return CVesk5Dlg::SetCurrentDialog(FALSE);
}

CVisualObjectList* CMessagePopupDlg::GetObjects() const
{
    return m_doc ? m_doc->FindObjectList(m_controlId) : nullptr;
}

// Looks the object up in the document at each call and answers null when the list or the tag is
// not there, so callers must test the result.
CVisualObject* CMessagePopupDlg::FindObject(int id) const
{
    CVisualObjectList* list = GetObjects();
    if (!list)
        return nullptr;
    CObList found;
    list->CollectByTag(&found, id, 0);
    return found.IsEmpty() ? nullptr : static_cast<CVisualObject*>(found.GetHead());
}

// ---- content

CVisualObject* CMessagePopupDlg::MakeObject(CDIB* picture, int layer, int id)
{
    // A picture that could not be made passes on as a null object, which InsertAll then takes as a
    // failure of the whole content.
    if (!picture)
        return nullptr;
    CVisualObject* o = new CVisualObject;
    o->SetLayer(layer);
    o->SetTag(id, 0);
    o->SetPicture(picture);
    return o;
}

CVisualObject* CMessagePopupDlg::MakePauseButton()
{
    // Column 0 while running, column 1 while paused.
    return MakeObject(CreatePhasedSprite(kPauseGraphic, 1, 2), 5, kPopupPauseId);
}

CVisualObject* CMessagePopupDlg::MakeShade(const RECT& r)
{
    return MakeObject(CreateSolidDIB(r.right - r.left, r.bottom - r.top, m_shade), 1, kPopupShadeId);
}

// All or nothing: with no list or a single null among the objects, none is inserted and the others
// are deleted. Either way the caller must not delete the objects afterwards.
bool CMessagePopupDlg::InsertAll(CVisualObjectList* list, const std::vector<CVisualObject*>& objects)
{
    const bool all = list && std::find(objects.begin(), objects.end(), nullptr) == objects.end();
    for (CVisualObject* o : objects) {
        if (all)
            list->Insert(o);
        else
            delete o;
    }
    return all;
}

void CMessagePopupDlg::SetContent(int width, int height, int frameGraphic, POINT pause, int pages)
{
    m_width = width;
    m_height = height;
    m_frameGraphic = frameGraphic;
    m_pauseAt = pause;
    m_pageCount = pages;
}

bool CMessagePopupDlg::BuildContent(CVisualObjectList* list)
{
    CPhasedMessageDIB* text =
        CreatePhasedMessageDIB(nullptr, nullptr, m_message, m_linesPerPage, 0, m_textColour, kPaper);
    CVisualObject* t = MakeObject(text, 3, kPopupTextId);
    CVisualObject* b = MakePauseButton();
    // t is null whenever text is, so text may be read inside this block.
    if (t && b) {
        const RECT& r = text->GetTextRect();
        const SIZE bs = SizeOf(b);
        const CPopupLayout l = LayoutPopup(r.right, r.bottom, bs.cx, bs.cy);
        t->MoveTo(l.text.x, l.text.y);
        b->MoveTo(l.button.x, l.button.y);
        SetContent(l.width, l.height, kPopupFrame, l.button, text->GetPhaseCount());
    }
    return InsertAll(list, {b, t});
}

// Builds the frame from a graphic of 3 x 3 tiles: corners and edges from the outer ones, the
// inside from the middle one. Answers null when the graphic or the new picture cannot be had.
CDIB* CMessagePopupDlg::BuildFramePicture(SIZE size, int graphic)
{
    CDIB* tiles = LoadMessageGraphic(graphic);
    if (!tiles)
        return nullptr;
    CDIB* frame = new (std::nothrow) CDIB;
    const int tw = tiles->GetWidth() / 3;
    const int th = tiles->GetHeight() / 3;
    const int w = size.cx;
    const int h = size.cy;
    if (!frame || tw <= 0 || th <= 0 || !frame->CreateFilled(GetMessagePalette(), w, h, DIB_INDEX_FLAG)) {
        delete frame;
        tiles->Release();
        return nullptr;
    }
    // Paired with UnloadBits after the loop, which runs only if this succeeded.
    const bool loaded = tiles->LoadBits() != 0;
    for (int y = 0; y < h; y += th) {
        const int row = y == 0 ? 0 : (y + th >= h ? 2 : 1);
        for (int x = 0; x < w; x += tw) {
            // The last tile is set back to end flush with the edge, over part of the one before
            // it. With 24-pixel tiles and a width of 100, the tile at x = 96 is drawn at 76.
            const int column = x == 0 ? 0 : (x + tw >= w ? 2 : 1);
            tiles->Blit(frame, column == 2 ? w - tw : x, row == 2 ? h - th : y, tw, th, column * tw, row * th);
        }
    }
    if (loaded)
        tiles->UnloadBits();
    tiles->Release();
    // This reference goes to the caller along with the picture.
    frame->Retain();
    return frame;
}

// ---- opening, ticking, closing

BOOL CMessagePopupDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_doc = GetDocument();
    CVisualObjectList* list = nullptr;
    if (m_doc && GetDlgItem(static_cast<int>(m_controlId)) &&
        m_control.AttachDlgItem(m_doc, nullptr, m_controlId, this, 0)) {
        list = m_doc->GetObjectList(m_controlId);
        if (list) {
            list->SetOwner(&m_notify);
            m_notify.SetControl(&m_control);
        }
        m_control.SetMouseForwarding(TRUE);
    }
    // Without the text or the button the popup stays empty but still counts
    // down and closes.
    if (!list || !BuildContent(list)) {
        // With 0 pages there is no next page, so the clock goes straight to Close when its
        // countdown ends.
        SetContent(0, 0, -1, {0, 0}, 0);
    } else {
        m_control.MoveWindow(0, 0, m_width, m_height, FALSE);
        m_doc->SetBackgroundPicture(BuildFramePicture({m_width, m_height}, m_frameGraphic), m_controlId);
        // The content size is that of the client area; the window is made larger by its borders,
        // or they would cut into the picture.
        RECT win = {0, 0, m_width, m_height};
        ::AdjustWindowRectEx(&win, static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
        SetWindowPos(nullptr, 0, 0, win.right - win.left, win.bottom - win.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CWnd* main = AfxGetMainWnd();
    if (main && main->m_hWnd)
        CenterWindow(main);
    else
        CenterWindow();
    // Close puts the old cursor back. If this one cannot be loaded, m_savedCursor is not set here
    // and the cursor stays as it is.
    if (HCURSOR c = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kPopupCursor)))
        m_savedCursor = ::SetCursor(c);
    // Must follow BuildContent, which sets the page count, and come before the timer, whose ticks
    // use the clock.
    m_clock.Start(m_pageCount, MessageWait(), m_sound);
    // Only a request: OnTick captures the mouse at the first tick, as the dialog is not yet shown
    // while it is being initialised.
    m_capture = true;
    ::SetTimer(m_hWnd, kTimerId, CMessagePopupClock::kTick, nullptr);
    return TRUE;
}

// Gives back the mouse, the timer and the cursor before ending the dialog. The saved cursor is
// cleared, so a second call does not set it again.
void CMessagePopupDlg::Close(int result)
{
    ::ReleaseCapture();
    ::KillTimer(m_hWnd, kTimerId);
    if (m_savedCursor)
        ::SetCursor(m_savedCursor);
    m_savedCursor = nullptr;
    EndDialog(result);
}

void CMessagePopupDlg::OnTick()
{
    bool play = false;
    // The clock asks for the sound at its first tick only, so it starts once the timer runs and
    // not while the dialog is being built.
    const CMessagePopupClock::Action a = m_clock.Tick(m_clock.HasSound() && IsSoundEffectPlaying(), &play);
    if (play)
        PlaySoundEffect(m_sound, 0);
    if (m_capture) {
        ::SetCapture(m_hWnd);
        m_capture = false;
    }
    if (a == CMessagePopupClock::NextPage) {
        // The pages are phases of one text object, so turning a page only changes its phase, and
        // the window keeps its size.
        if (CVisualObject* t = FindObject(kPopupTextId)) {
            m_control.BeginUpdate();
            t->SetPhase(m_clock.GetPage());
            m_control.EndUpdate();
        }
    } else if (a == CMessagePopupClock::Close) {
        // A popup that ran out or was clicked through answers 1; Escape answers IDCANCEL.
        Close(1);
    }
}

void CMessagePopupDlg::OnClick(int x, int y)
{
    CVisualObject* pause = FindObject(kPopupPauseId);
    bool onPause = false;
    if (pause) {
        const SIZE s = SizeOf(pause);
        // The right and bottom edges lie outside: a button at x = 224 and 24 wide takes 224 to
        // 247. Without a button every click counts as a skip.
        onPause = x >= pause->GetX() && x < pause->GetX() + s.cx && y >= pause->GetY() && y < pause->GetY() + s.cy;
    }
    bool stop = false;
    m_clock.Click(onPause, &stop);
    // With the sound stopped, the next tick finds nothing to wait for and closes the last page.
    if (stop)
        StopSoundEffect(0);
    // onPause is true only when the object was found, so pause is not null here. The clock has
    // already toggled, and the picture follows its new state.
    if (onPause) {
        m_control.BeginUpdate();
        pause->SetPhase(m_clock.IsPaused() ? 1 : 0);
        m_control.EndUpdate();
    }
}

LRESULT CMessagePopupDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // An exception must not leave a window procedure. It ends the popup as cancelled, except
    // during WM_DESTROY, when the window is already going.
    try {
        switch (message) {
        case WM_TIMER:
            if (wParam == kTimerId) {
                OnTick();
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // The capture brings every click here, in the dialog's client
            // coordinates, which are the control's.
            OnClick(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            // Clicks come this way while the mouse is not captured, as before the first tick. The
            // control puts the position in lParam, and the casts to short keep negative
            // coordinates negative.
            if (static_cast<UINT>(id) == m_controlId) {
                if (code == VOCTRL_LBUTTONDOWN || code == VOCTRL_LBUTTONDBLCLK)
                    OnClick(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
                return 0;
            }
            if (id == IDOK) {
                m_clock.Enter();
                return 0;
            }
            if (id == IDCANCEL) {
                // While paused, Escape is swallowed here, so the base class does not get to close
                // the dialog.
                if (m_clock.Escape())
                    Close(IDCANCEL);
                return 0;
            }
            break;
        }
        // Covers a window that is destroyed without going through Close.
        case WM_DESTROY:
            ::KillTimer(m_hWnd, kTimerId);
            break;
        default:
            break;
        }
        return CVesk5Dlg::WindowProc(message, wParam, lParam);
    } catch (...) {
        if (message != WM_DESTROY && m_hWnd)
            Close(IDCANCEL);
        return 0;
    }
}

// ---- the portrait message

CPortraitMessageDlg::CPortraitMessageDlg(CBushouHandle general, const char* text, int sound, CWnd* parent)
    : CMessagePopupDlg(IDD_PORTRAITMESSAGE, IDC_PORTRAIT_VIEW, text, sound, parent)
{
    m_linesPerPage = 4;
    // An invalid general leaves m_face at its initial value and the name empty.
    if (IsValidBushou(general)) {
        m_face = general->GetFaceImageIndex();
        m_name = general->GetFullName();
    }
    // An empty text gives no picture, and the missing name would make InsertAll throw away the
    // whole message; a space avoids that.
    if (m_name.IsEmpty())
        m_name = " ";
}

CPortraitMessageDlg::CPortraitMessageDlg(CHimeHandle princess, const char* text, int sound, CWnd* parent)
    : CMessagePopupDlg(IDD_PORTRAITMESSAGE, IDC_PORTRAIT_VIEW, text, sound, parent)
{
    m_linesPerPage = 4;
    if (IsValidHime(princess)) {
        m_face = princess->GetFacePicture();
        m_name = princess->GetFullName();
    }
    // A space for the same reason as with a general.
    if (m_name.IsEmpty())
        m_name = " ";
}

bool CPortraitMessageDlg::BuildContent(CVisualObjectList* list)
{
    CVisualObject* face = MakeObject(CreateGraphicDIB(m_face, true), 5, kPortraitFaceId);
    CVisualObject* name = MakeObject(CreateMessageDIB(m_name, 0, RGB(255, 255, 255), kPaper), 2, kPortraitNameId);
    CVisualObject* plate = MakeObject(CreateGraphicSprite(kNamePlate), 1, kPortraitPlateId);
    // The text is black here whatever SetTextColor was given.
    CPhasedMessageDIB* text = CreatePhasedMessageDIB(nullptr, nullptr, m_message, m_linesPerPage,
                                                     static_cast<int>(kMsgCurved | kMsgTail), RGB(0, 0, 0), kPaper);
    CVisualObject* t = MakeObject(text, 4, kPopupTextId);
    CVisualObject* b = MakePauseButton();
    // The pieces are placed only when all five exist, since the layout needs every size; otherwise
    // InsertAll deletes those that were made and the popup stays empty.
    if (face && name && plate && t && b) {
        const RECT& r = text->GetTextRect();
        const CPortraitLayout l =
            LayoutPortrait(SizeOf(face), SizeOf(name), SizeOf(plate), {r.right, r.bottom}, SizeOf(b));
        face->MoveTo(l.face.x, l.face.y);
        plate->MoveTo(l.plate.x, l.plate.y);
        name->MoveTo(l.name.x, l.name.y);
        b->MoveTo(l.button.x, l.button.y);
        t->MoveTo(l.text.x, l.text.y);
        SetContent(l.width, l.height, kPortraitFrame, l.button, text->GetPhaseCount());
    }
    return InsertAll(list, {face, name, plate, b, t});
}
