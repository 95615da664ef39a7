/*
 * Shows still pictures that end by timer, key or click, hosts one dialog panel at a time in the
 * middle of its window, and plays movies sized to the main window. A picture view is driven by
 * OnShow, which loads the picture, builds a background from it and draws. Start has to follow
 * OnShow, because OnShow marks the view as done, and IsDone then tells when input or time has
 * ended it. The title view keeps this path and overrides its virtual steps. The panel host makes
 * its dialogs through a module-wide table of factories and deletes closed ones later, by a message
 * posted to itself.
 */
#include "shell/win/Views.h"

#include "framework/DIB.h"
#include "framework/GameDoc.h"
#include "framework/GamePalette.h"
#include "framework/VisualObject.h"
#include "messages/MessageDIB.h"
#include "records/win/SaveDialogs.h"
#include "runtime/GraphicManager.h"
#include "runtime/SoundManager.h"
#include "shell/ShellRules.h"
#include "shell/win/MainFrame.h"
#include "shell/win/Vesk5Doc.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CLogoView, CVesk5View)
IMPLEMENT_DYNCREATE(CTitleView, CLogoView)
IMPLEMENT_DYNCREATE(CVesk5StartupView, CVesk5View)
IMPLEMENT_DYNCREATE(CVesk5MovieView, CVesk5View)

namespace {

// Blits the picture into a new DIB of the same format and size, so the object on the view does not
// share the view's own picture. Answers null when the copy cannot be made; otherwise the caller
// has to insert the new object somewhere.
CVisualObject* PlaceCopy(CDIB* picture, int x, int y, int layer)
{
    CDIB* copy = new CDIB;
    if (!copy->CreateFromInfo(picture->GetInfo(), picture->GetWidth(), picture->GetHeight(), DIB_INDEX_FLAG | 0)) {
        delete copy;
        return nullptr;
    }
    copy->Retain();
    picture->LoadBits();
    picture->Blit(copy, 0, 0, picture->GetWidth(), picture->GetHeight(), 0, 0, -1);
    picture->UnloadBits();
    CVisualObject* object = new CVisualObject;
    object->SetPicture(copy);
    object->MoveTo(x, y);
    object->SetLayer(layer);
    return object;
}

void StopSounds()
{
    StopSoundEffect(0);
    StopMusic(0);
}

}  // namespace

BEGIN_MESSAGE_MAP(CLogoView, CVesk5View)
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_UPDATE_COMMAND_UI(ID_GAME_SETTINGS, OnUpdateSettings)
END_MESSAGE_MAP()

CLogoView::CLogoView() = default;

// A virtual call from a destructor does not reach a derived class, so each class releases its own
// members here instead of calling ReleasePictures. After OnDestroy they are already null and
// nothing is released twice.
CLogoView::~CLogoView()
{
    if (m_picture)
        m_picture->Release();
    delete m_palette;
}

// Needs the window, since the timer belongs to it. Answers whether the timer could be set; without
// it only a key or click can end a skippable view.
BOOL CLogoView::Start(UINT milliseconds, BOOL skippable)
{
    m_done = 0;
    m_skippable = skippable ? 1 : 0;
    return SetTimer(kTimerId, milliseconds, nullptr) != 0;
}

BOOL CLogoView::IsDone() { return m_done && !IsFading(); }

void CLogoView::Finish()
{
    KillTimer(kTimerId);
    if (!IsFading())
        m_done = 1;
}

CDIB* CLogoView::ReadPicture(LPCSTR name)
{
    CDIB* picture = new CDIB;
    if (!picture->LoadFile(name)) {
        delete picture;
        return nullptr;
    }
    picture->Retain();
    return picture;
}

// The virtual ReleasePictures runs first, so loading twice does not leak. A picture whose palette
// cannot be made is kept, but Redraw and MakeBackground need both and then fall back to the
// graphic palette.
void CLogoView::LoadPicture()
{
    ReleasePictures();
    m_picture = ReadPicture(GetPictureName());
    if (m_picture) {
        m_palette = new CGamePalette;
        if (!m_palette->CreateFromPicture(m_picture)) {
            delete m_palette;
            m_palette = nullptr;
        }
    }
}

void CLogoView::ReleasePictures()
{
    if (CVisualObjectList* objects = GetObjectList())
        objects->DeleteAll(TRUE);
    if (m_picture)
        m_picture->Release();
    m_picture = nullptr;
    delete m_palette;
    m_palette = nullptr;
}

// Zero for both sizes means "measure it yourself"; a single zero gives no background at all.
void CLogoView::MakeBackground(int width, int height)
{
    if (width == 0 && height == 0) {
        // The view's own area: the main window's client area holds the bars
        // and the view's edge too, and a background that large would make the
        // frame grow to fit it at every start.
        RECT client = {0, 0, 0, 0};
        if (m_hWnd)
            GetClientRect(&client);
        if (client.right <= 0 || client.bottom <= 0) {
            if (CWnd* main = AfxGetMainWnd())
                main->GetClientRect(&client);
            else
                client = {0, 0, 800, 600};
        }
        width = client.right - client.left;
        height = client.bottom - client.top;
    }
    if (width <= 0 || height <= 0)
        return;
    CDIB* background = new CDIB;
    BOOL ok;
    if (m_picture && m_palette) {
        m_picture->LoadBits();
        // The fill takes the palette index of the picture's pixel at (0, 0), so the area around
        // the picture continues its corner colour. The bits are loaded only for this one read.
        const BYTE first = *m_picture->PixelAddress(0, 0);
        m_picture->UnloadBits();
        ok = background->CreateFilled(m_palette, width, height, DIB_INDEX_FLAG | first);
    } else {
        ok = background->CreateFilled(GetGraphicPalette(), width, height, DIB_INDEX_FLAG | 0);
    }
    if (!ok) {
        delete background;
        return;
    }
    background->Retain();
    // The reference taken above is left with the document; without a document it is dropped here.
    if (CVesk5Doc* doc = GetDocument())
        doc->SetBackgroundPicture(background, AFX_IDW_PANE_FIRST);
    else
        background->Release();
}

// Leaves the update batch open on return, also when the answer is null, so a caller has to reach
// EndUpdate on each of its paths.
CVisualObjectList* CLogoView::StartRedraw()
{
    BeginUpdate();
    // The document makes a pane's object list only when asked for it.
    CVisualObjectList* objects = GetObjectList();
    if (!objects)
        if (CGameDoc* doc = GetGameDocument())
            objects = doc->GetObjectList(GetWindowId());
    if (objects)
        objects->DeleteAll(TRUE);
    return objects;
}

void CLogoView::Redraw()
{
    CVisualObjectList* objects = StartRedraw();
    RECT client;
    GetClientRect(&client);
    if (m_picture && m_palette && objects) {
        SetPalette(m_palette);
        // Centred by halves: a 640 wide picture in an 800 wide client starts at 400 - 320 = 80.
        if (CVisualObject* logo = PlaceCopy(m_picture, client.right / 2 - m_picture->GetWidth() / 2,
                                            client.bottom / 2 - m_picture->GetHeight() / 2, 5))
            objects->Insert(logo);
    } else {
        SetPalette(GetGraphicPalette());
    }
    RedrawAll();
    EndUpdate();
}

// The order matters: the picture is loaded before MakeBackground reads its corner pixel and before
// Redraw copies it. When hiding, the base runs first and the pictures go afterwards.
void CLogoView::OnShow(BOOL shown)
{
    if (!shown) {
        CVesk5View::OnShow(FALSE);
        ReleasePictures();
        return;
    }
    StopSounds();
    m_done = 1;
    ShowScrollBar(SB_BOTH, FALSE);
    LoadPicture();
    MakeBackground(0, 0);
    Redraw();
}

void CLogoView::OnKeyDown(UINT, UINT, UINT)
{
    if (m_skippable)
        Finish();
}

void CLogoView::OnLButtonDown(UINT, CPoint)
{
    if (m_skippable)
        Finish();
}

void CLogoView::OnRButtonDown(UINT, CPoint)
{
    if (m_skippable)
        Finish();
}

void CLogoView::OnTimer(UINT_PTR id)
{
    if (id == kTimerId)
        Finish();
}

void CLogoView::OnSize(UINT type, int cx, int cy)
{
    // While hidden there is nothing to rebuild, as OnShow makes the background and the objects for
    // the size it finds. The answer is kept so that both halves around the base call agree.
    const bool visible = IsWindowVisible() != FALSE;
    if (visible)
        MakeBackground(cx, cy);
    CVesk5View::OnSize(type, cx, cy);
    if (visible)
        Redraw();
}

void CLogoView::OnDestroy()
{
    // The timer and the object list depend on the window, so they are dealt with before the base
    // handles its destruction.
    KillTimer(kTimerId);
    ReleasePictures();
    CVesk5View::OnDestroy();
}

void CLogoView::OnUpdateSettings(CCmdUI* ui) { ui->Enable(FALSE); }

CTitleView::~CTitleView()
{
    if (m_second)
        m_second->Release();
}

// Sets no timer and ignores both arguments: this view waits until a key or mouse button ends it.
BOOL CTitleView::Start(UINT, BOOL)
{
    m_done = 0;
    m_skippable = 1;
    return TRUE;
}

void CTitleView::LoadPicture()
{
    // The base step comes first: it calls the virtual ReleasePictures, which also clears m_second,
    // so reading the second picture earlier would lose it again.
    CLogoView::LoadPicture();
    m_second = ReadPicture("TitleC.VRD");
}

void CTitleView::ReleasePictures()
{
    CLogoView::ReleasePictures();
    if (m_second)
        m_second->Release();
    m_second = nullptr;
}

void CTitleView::Redraw()
{
    CVisualObjectList* objects = StartRedraw();
    RECT client;
    GetClientRect(&client);
    const int w = client.right, h = client.bottom;
    if (!m_picture || !m_palette || !objects) {
        SetPalette(GetGraphicPalette());
        RedrawAll();
        EndUpdate();
        return;
    }
    SetPalette(m_palette);
    // With a client 600 high and a picture 400 high, top is 300 - 300 = 0 and bandBottom is 525.
    // With the second picture the band starts at 400 and the prompt is centred on 462; without it
    // the band starts at 464 and the centre is 494.
    const int top = h / 2 - m_picture->GetHeight() * 3 / 4;
    int bandTop = h / 2 + 164;
    const int bandBottom = h * 7 / 8;
    if (CVisualObject* title = PlaceCopy(m_picture, w / 2 - m_picture->GetWidth() / 2, top, 5))
        objects->Insert(title);
    if (m_second) {
        if (CVisualObject* line = PlaceCopy(m_second, w / 2 - m_second->GetWidth() / 2, bandBottom, 5))
            objects->Insert(line);
        bandTop = top + m_picture->GetHeight();
    }
    // The prompt, at twice the interface font's size, in the middle of its band.
    CMessageFontDesc font;
    if (const CMessageFontDesc* base = GetMessageDIBDefaultFont())
        font = *base;
    // Done on the local copy, so the shared default font keeps its size. Without a default font
    // the descriptor's own initial height is doubled.
    font.height *= 2;
    CMessageDIB* prompt = new CMessageDIB;
    if (prompt->Create(m_palette, nullptr, "請按滑鼠鈕", 0, RGB(0xE8, 0xE8, 0xE8), kNoColour, kDtSingleLine, &font)) {
        prompt->Retain();
        CVisualObject* object = new CVisualObject;
        object->SetPicture(prompt);
        object->MoveTo(w / 2 - prompt->GetWidth() / 2, (bandTop + bandBottom) / 2 - prompt->GetHeight() / 2);
        object->SetLayer(7);
        objects->Insert(object);
    } else {
        delete prompt;
    }
    RedrawAll();
    EndUpdate();
}

namespace {

StartupPanelFactory g_panelFactories[static_cast<int>(StartupPanel::Count)] = {};

const UINT kDeleteRetiredPanels = WM_APP + 0x160;

// The background pictures that give the panels their sizes: when showing,
// and when the view is resized.
int ShowingPicture(StartupPanel which) { return which == StartupPanel::Slot ? 589 : 582; }
int ResizePicture(StartupPanel which)
{
    return which == StartupPanel::Slot ? 589 : which == StartupPanel::Player ? 588 : 582;
}

}  // namespace

// The value indexes the table directly, so Count must not be passed. The answer lets a caller put
// the former factory back later.
StartupPanelFactory RegisterStartupPanel(StartupPanel which, StartupPanelFactory factory)
{
    StartupPanelFactory& slot = g_panelFactories[static_cast<int>(which)];
    StartupPanelFactory previous = slot;
    slot = factory;
    return previous;
}

BEGIN_MESSAGE_MAP(CVesk5StartupView, CVesk5View)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_UPDATE_COMMAND_UI(ID_GAME_SETTINGS, OnUpdateSettings)
    // The scenario panel's load button shows the slot panel, whose cancel
    // brings the scenario panel back.
    ON_COMMAND(kShowSlotPanelCommand, OnShowSlotPanel)
    ON_COMMAND(kShowScenarioPanelCommand, OnShowScenarioPanel)
END_MESSAGE_MAP()

CVesk5StartupView::~CVesk5StartupView()
{
    for (CWnd*& panel : m_panels) {
        delete panel;
        panel = nullptr;
    }
    DeleteRetired();
}

// The window goes at once and the slot is emptied, so GetPanel answers none straight away, but the
// object itself waits in m_retired. Without a window no message is posted, and the destructor
// deletes what is left.
void CVesk5StartupView::ClosePanels()
{
    for (StartupPanel which : {StartupPanel::Slot, StartupPanel::Scenario, StartupPanel::Player}) {
        CWnd*& panel = m_panels[static_cast<int>(which)];
        if (!panel)
            continue;
        if (panel->m_hWnd)
            panel->DestroyWindow();
        m_retired.push_back(panel);
        panel = nullptr;
    }
    // Deleted once the handler that may have asked for this has returned.
    if (!m_retired.empty() && m_hWnd)
        PostMessage(kDeleteRetiredPanels);
}

// The list is swapped out before anything is deleted, so a nested call cannot meet the same
// pointers. When several messages were posted, the later ones find an empty list.
void CVesk5StartupView::DeleteRetired()
{
    std::vector<CWnd*> retired;
    retired.swap(m_retired);
    for (CWnd* panel : retired)
        delete panel;
}

// Does nothing for a panel that is not open, which lets OnSize call it for each kind. A 400 by 300
// panel in an 800 by 600 client lands at (200, 150).
void CVesk5StartupView::CentrePanel(StartupPanel which)
{
    CWnd* panel = GetPanel(which);
    if (!panel || !panel->m_hWnd)
        return;
    const SIZE size = GetGraphicSize(ResizePicture(which));
    RECT client;
    GetClientRect(&client);
    panel->MoveWindow(client.right / 2 - size.cx / 2, client.bottom / 2 - size.cy / 2, size.cx, size.cy, TRUE);
}

// The old panel is closed before the factory is asked, so an unregistered or failing factory
// leaves the view with no panel.
void CVesk5StartupView::ShowPanel(StartupPanel which)
{
    ClosePanels();
    StartupPanelFactory factory = g_panelFactories[static_cast<int>(which)];
    CWnd* panel = factory ? factory(this) : nullptr;
    if (!panel)
        return;
    // A panel without a window has no handler running, so it can be deleted on the spot instead of
    // being retired.
    if (!panel->m_hWnd) {
        delete panel;
        return;
    }
    m_panels[static_cast<int>(which)] = panel;
    // A child of the view, centred by its background's size.
    const LONG style = ::GetWindowLongA(panel->m_hWnd, GWL_STYLE);
    ::SetWindowLongA(panel->m_hWnd, GWL_STYLE, (style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU)) | WS_CHILD | WS_VISIBLE);
    ::SetParent(panel->m_hWnd, m_hWnd);
    const SIZE size = GetGraphicSize(ShowingPicture(which));
    RECT client;
    GetClientRect(&client);
    // SWP_FRAMECHANGED makes Windows work out the frame again; without it the style bits changed
    // above would not take full effect.
    panel->SetWindowPos(nullptr, client.right / 2 - size.cx / 2, client.bottom / 2 - size.cy / 2, size.cx, size.cy,
                        SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    panel->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    panel->UpdateWindow();
}

// Windows sends palette messages to top-level windows, and the panels are children by now, so the
// view has to hand them on.
LRESULT CVesk5StartupView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDeleteRetiredPanels) {
        DeleteRetired();
        return 0;
    }
    // The panels draw in the palette too.
    if (message == WM_PALETTECHANGED || message == WM_QUERYNEWPALETTE)
        for (CWnd* panel : m_panels)
            if (panel && panel->m_hWnd && panel->IsWindowVisible())
                panel->SendMessage(message, wParam, lParam);
    return CVesk5View::WindowProc(message, wParam, lParam);
}

void CVesk5StartupView::OnSize(UINT type, int cx, int cy)
{
    CVesk5View::OnSize(type, cx, cy);
    for (StartupPanel which : {StartupPanel::Scenario, StartupPanel::Slot, StartupPanel::Player})
        CentrePanel(which);
}

void CVesk5StartupView::OnDestroy()
{
    // ClosePanels posts a message that a window being destroyed may not live to receive, so the
    // retired panels are deleted directly afterwards.
    ClosePanels();
    DeleteRetired();
    CVesk5View::OnDestroy();
}

void CVesk5StartupView::OnUpdateSettings(CCmdUI* ui) { ui->Enable(GetPanel(StartupPanel::Player) != nullptr); }

void CVesk5StartupView::OnShow(BOOL shown)
{
    SetPalette(GetGraphicPalette());
    if (shown)
        CVesk5View::OnShow(TRUE);
}

BEGIN_MESSAGE_MAP(CVesk5MovieView, CVesk5View)
    ON_WM_KEYDOWN()
    ON_WM_SIZE()
END_MESSAGE_MAP()

RECT CVesk5MovieView::MovieRect()
{
    // Only the size comes from the main window; the answer starts at (0, 0).
    RECT client;
    if (CWnd* main = AfxGetMainWnd())
        main->GetClientRect(&client);
    else
        GetClientRect(&client);
    const SIZE size = MovieSize(client.right - client.left, client.bottom - client.top);
    RECT r = {0, 0, size.cx, size.cy};
    return r;
}

// Modes other than 1 are treated as 0, and only mode 0 lets a key stop the movie. The background
// is at least 1 by 1 even for an empty client, and if it cannot be made the movie is not started.
BOOL CVesk5MovieView::Play(LPCSTR path, int mode)
{
    RECT client;
    GetClientRect(&client);
    if (!SetFilledBackground(GetGraphicPalette(), std::max<int>(client.right, 1), std::max<int>(client.bottom, 1),
                             DIB_INDEX_FLAG | 0))
        return FALSE;
    m_mode = mode == 1 ? 1 : 0;
    const RECT r = MovieRect();
    return PlayMovie(path, m_mode == 1 ? 1 : 12, 17, &r, 1000) != 0;
}

BOOL CVesk5MovieView::IsPlaying() { return (GetMovieFlags() & MOVIE_PLAYING) != 0; }

void CVesk5MovieView::OnKeyDown(UINT, UINT, UINT)
{
    if (m_mode == 0 && IsPlaying())
        StopMovie();
}

void CVesk5MovieView::OnSize(UINT type, int cx, int cy)
{
    // Gives a running movie its new rectangle with the same other options that Play uses; change
    // them together.
    const RECT r = MovieRect();
    SetMovieOptions(17, &r, 1000);
    CVesk5View::OnSize(type, cx, cy);
}

void CVesk5MovieView::OnLeave()
{
    if (IsPlaying())
        StopMovie();
}

void CVesk5MovieView::OnShow(BOOL shown)
{
    if (!shown)
        CVesk5View::OnShow(FALSE);
}
