/*
 * Runs the battle scene in an MFC window: the view is the scene's surface, its host and the owner
 * of the battle's panels. Showing it attaches the current map to m_scene, which hands the finished
 * picture back through InstallBackground to the document and so to SetBackground. Mouse and key
 * messages go to the scene's handler stack, with presses and characters dropped while the battle
 * blocks input. Menu choices travel the other way, through the document. Modeless panels are plain
 * pointers released by CloseOwnedDialog, while the command menus and the prompt sit in
 * unique_ptrs, and DestroyPanels clears both groups before the scene is hidden.
 */
#include "battle/flow/win/Vesk5WarView.h"

#include "battle/flow/WarPanels.h"
#include "battle/flow/WarViewLayers.h"
#include "battle/flow/win/WarButaiListDlg.h"
#include "battle/flow/win/WarInfoBar.h"
#include "battle/model/WarButai.h"
#include "battle/flow/win/WarCommandDlg.h"
#include "battle/flow/win/WarJinkeiDlg.h"
#include "battle/model/WarCommandStates.h"
#include "battle/model/WarStateMachine.h"
#include "shell/win/Vesk5Doc.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "dialogs/win/BushouInfoDlg.h"
#include "framework/DIB.h"
#include "framework/GameDoc.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CVesk5WarView, CVesk5View)

namespace {
// Names the background slot in the document. InstallBackground and AttachBattleMap must use the
// same id, or the picture stays behind when the view is replaced.
constexpr UINT kWarPaneId = 0xE900;
}  // namespace

// The ids 4000 to 4041 share one handler, which receives the id itself, so a new command in that
// range needs no entry of its own.
BEGIN_MESSAGE_MAP(CVesk5WarView, CVesk5View)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CHAR()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_COMMAND(ID_WAR_BUTAI_INFO, OnButaiInfo)
    ON_UPDATE_COMMAND_UI(ID_WAR_BUTAI_INFO, OnUpdateButaiInfo)
    ON_COMMAND(ID_WAR_GUNDAN_INFO, OnGundanInfo)
    ON_UPDATE_COMMAND_UI(ID_WAR_GUNDAN_INFO, OnUpdateGundanInfo)
    ON_COMMAND(ID_WAR_BUTAI_LIST, OnButaiList)
    ON_COMMAND(ID_WAR_SMALL_MAP, OnSmallMap)
    ON_UPDATE_COMMAND_UI(ID_WAR_SMALL_MAP, OnUpdateSmallMap)
    ON_COMMAND(ID_WAR_ROTATE_RIGHT, OnRotateRight)
    ON_COMMAND(ID_WAR_ROTATE_LEFT, OnRotateLeft)
    ON_COMMAND(ID_WAR_WATCH, OnWatch)
    ON_UPDATE_COMMAND_UI(ID_WAR_WATCH, OnUpdateWatch)
    ON_COMMAND(ID_WAR_DELEGATE, OnDelegate)
    ON_COMMAND(ID_WAR_UNDELEGATE, OnUndelegate)
    ON_COMMAND_RANGE(4000, 4041, OnBattleCommand)
    ON_MESSAGE(kWarPromptCancelMessage, OnPromptCancel)
END_MESSAGE_MAP()

CVesk5WarView::CVesk5WarView() : m_scene(*this, m_animations, *this) {}

CVesk5WarView::~CVesk5WarView()
{
    // OnDestroy has usually done the first two steps already. Repeating them on the panels does no
    // harm, because closing leaves null pointers behind.
    DestroyPanels();
    m_scene.Hide();
    m_scene.Detach();
}

void CVesk5WarView::AttachBattleMap(int active)
{
    if (!active) {
        DestroyPanels();
        m_scene.Hide();
        m_scene.Detach();
        // The slot is emptied only after the scene has let go of its map and picture.
        if (CGameDoc* doc = GetGameDocument())
            doc->RemoveBackgroundPicture(kWarPaneId);
        return;
    }
    CWarMap* map = CWarMap::Get();
    if (!map)
        return;
    // The new picture's reference passes straight to the scene, so it is not released here. A null
    // picture is allowed and gives a black field.
    m_scene.Attach(map, CWarViewScene::ReadMapPicture(map->GetSizeCode()));
    SetScrollEnabled(1);
}

void CVesk5WarView::OnShow(BOOL shown) { AttachBattleMap(shown ? 1 : 0); }

int CVesk5WarView::GetHelpContext()
{
    // The siege page applies only while a battle manager exists; without one the field battle's
    // page is the answer.
    return CWarManager::Exists() && CWarManager::Get()->IsSiege() ? 1050 : 1040;
}

int CVesk5WarView::SetBackground(CDIB* picture)
{
    // Before the initial update the picture is accepted without being drawn, and 1 is still
    // returned. 0 means there is no picture or no back buffer could be made for it.
    if (!m_bInitialUpdateDone)
        return 1;
    if (!picture || !CreateBackBuffer(picture))
        return 0;
    RECT view;
    GetViewRect(&view);
    // A page scroll moves three quarters of the view, so a quarter of the old picture stays in
    // sight: a view of 800 by 600 gives 600 by 450.
    const SIZE page = {(view.right - view.left) * 3 / 4, (view.bottom - view.top) * 3 / 4};
    const SIZE line = {96, 96};
    SetScrollSizes(1, picture->GetWidth(), picture->GetHeight(), &page, &line);
    RenderRegion(nullptr);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    m_bFullRepaint = 1;
    return 1;
}

void CVesk5WarView::InstallBackground(CDIB* picture)
{
    // The caller has given up its reference, so each path must pass it on or release it; without a
    // document it would leak.
    CGameDoc* doc = GetGameDocument();
    if (!doc) {
        picture->Release();
        return;
    }
    doc->SetBackgroundPicture(picture, kWarPaneId);
}

SIZE CVesk5WarView::GetDisplaySize()
{
    // Tries the view's own client area, then the main window's, then a fixed 800 by 600. A view
    // with no window or no size yet therefore still gets a background of usable size.
    RECT client = {0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    if (client.right > 0 && client.bottom > 0)
        return SIZE{client.right, client.bottom};
    CWnd* frame = AfxGetMainWnd();
    if (frame && frame->m_hWnd && ::GetClientRect(frame->m_hWnd, &client) && client.right > 0)
        return SIZE{client.right, client.bottom};
    return SIZE{800, 600};
}

void CVesk5WarView::OnScrollOrigin(POINT origin)
{
    if (!m_hWnd)
        return;
    ::SetScrollPos(m_hWnd, SB_HORZ, origin.x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, origin.y, TRUE);
}

int CVesk5WarView::OnRefresh()
{
    m_scene.RedrawOrDefer();
    return CVesk5View::OnRefresh();
}

// The attack's wait would otherwise spin the processor for the whole drawing.
void CVesk5WarView::RestBetweenSteps() { ::Sleep(1); }

bool CVesk5WarView::OnIdle(LONG)
{
    m_scene.OnIdle();
    // True as long as an object is left in the animation list, even one the scene's tick did not
    // change.
    return !m_animations.GetAnimations().IsEmpty();
}

BOOL CVesk5WarView::OnScrollBy(SIZE scroll, BOOL doScroll)
{
    // Scrolling waits for nobody: while a unit walks the bars do nothing.
    if (CWarManager::Exists() && CWarManager::Get()->GetTurnFlag() == 0)
        return FALSE;
    // The cursor is taken off before the base class moves the view, so it is not left drawn at the
    // old origin. The update bracket joins that removal into one step.
    if (CWarMapViewManager* layers = m_scene.GetLayerManager()) {
        m_scene.BeginUpdate();
        layers->HideCursor();
        m_scene.EndUpdate();
    }
    return CVesk5View::OnScrollBy(scroll, doScroll);
}

bool CVesk5WarView::IsInputBlocked() const
{
    // With no battle manager nothing is blocked, so the handlers still run outside a battle.
    return CWarManager::Exists() && CWarManager::Get()->IsInputBlocked();
}

void CVesk5WarView::OnLButtonDown(UINT flags, CPoint point)
{
    if (IsInputBlocked())
        return;
    m_scene.GetHandlerStack().OnLButtonDown(flags, point);
}

void CVesk5WarView::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (IsInputBlocked())
        return;
    m_scene.GetHandlerStack().OnLButtonDblClk(flags, point);
    Default();
}

// Releases are not held back by IsInputBlocked, unlike presses. A mode that saw the button go down
// before the block began still learns that it came up.
void CVesk5WarView::OnLButtonUp(UINT flags, CPoint point) { m_scene.GetHandlerStack().OnLButtonUp(flags, point); }

void CVesk5WarView::OnRButtonDown(UINT flags, CPoint point)
{
    if (IsInputBlocked())
        return;
    m_scene.GetHandlerStack().OnRButtonDown(flags, point);
    Default();
}

void CVesk5WarView::OnRButtonDblClk(UINT flags, CPoint point)
{
    if (IsInputBlocked())
        return;
    m_scene.GetHandlerStack().OnRButtonDblClk(flags, point);
    Default();
}

void CVesk5WarView::OnRButtonUp(UINT flags, CPoint point)
{
    m_scene.GetHandlerStack().OnRButtonUp(flags, point);
    // Default passes the message on to the window procedure, where Windows turns a right button
    // release into a context menu message.
    Default();
}

void CVesk5WarView::OnMouseMove(UINT flags, CPoint point)
{
    if (IsFadingNow())
        return;
    // The layer manager exists only while a map is attached. Without it there are no cells to
    // track, but the handler stack still gets the move.
    if (m_scene.GetLayerManager()) {
        const CPoint cell = m_scene.TrackPointer(point);
        UpdateInfoBarCell(cell);
        UpdateButaiInfoCell(cell);
    }
    m_scene.GetHandlerStack().OnMouseMove(flags, point);
}

void CVesk5WarView::OnChar(UINT character, UINT, UINT)
{
    if (IsInputBlocked())
        return;
    m_scene.GetHandlerStack().OnChar(static_cast<int>(character));
    Default();
}

void CVesk5WarView::OnSize(UINT type, int cx, int cy)
{
    // The size message also arrives while the view is hidden or has no map, and with 0 by 0 when
    // minimised. The scene is rebuilt only for a visible view with layers and a real area. The
    // base call goes to CGameView directly and passes over CVesk5View.
    const bool shown = m_hWnd && ::IsWindowVisible(m_hWnd) && m_scene.GetLayerManager();
    CGameView::OnSize(type, cx, cy);
    if (shown && cx > 0 && cy > 0)
        m_scene.OnResize(SIZE{cx, cy});
}

void CVesk5WarView::OnDestroy()
{
    // The panels go while this window still exists. The scene is only hidden here; its picture is
    // given up in the destructor or when the view is deactivated.
    DestroyPanels();
    m_scene.Hide();
    CVesk5View::OnDestroy();
}

// ---- the modeless windows

namespace {

// Clears the caller's pointer before destroying the window, so a callback that arrives during
// DestroyWindow finds no dialog and cannot close it twice. The object is deleted here, so a dialog
// class used with this must not delete itself when its window goes.
template <class Dlg>
void CloseOwnedDialog(Dlg*& dialog)
{
    Dlg* d = dialog;
    dialog = nullptr;
    if (!d)
        return;
    if (d->m_hWnd)
        d->DestroyWindow();
    delete d;
}

// A dialog object can outlive its window: the toggle commands destroy only the window and keep the
// object for the next showing. Testing the pointer alone is therefore not enough.
template <class Dlg>
bool IsOpen(const Dlg* dialog)
{
    return dialog && dialog->m_hWnd;
}

CWnd* MainWindow() { return AfxGetMainWnd(); }

}  // namespace

void CVesk5WarView::DestroyPanels()
{
    CloseCommandWindows();
    CloseButaiInfo();
    CloseBushouInfo();
    CloseGundanInfo();
    CloseSmallMap();
}

void CVesk5WarView::OnPanelClosed(int which)
{
    // Only the menu's check flag is cleared. The dialog object stays, since this may be called
    // from inside its own closing.
    switch (which) {
    case ButaiInfo: m_butaiInfoShown = 0; break;
    case GundanInfo: m_gundanInfoShown = 0; break;
    case SmallMap: m_smallMapShown = 0; break;
    default: break;
    }
}

void CVesk5WarView::ClosePanels()
{
    CloseCommandWindows();
    CloseButaiInfo();
    CloseBushouInfo();
    CloseGundanInfo();
    CloseSmallMap();
}

void CVesk5WarView::RefreshPanels()
{
    if (CWarInfoBar* bar = FindInfoBar())
        bar->Refresh();
    RefreshGundanInfo();
    RefreshButaiInfo();
}

CWarInfoBar* CVesk5WarView::FindInfoBar()
{
    CWnd* main = MainWindow();
    // FromHandlePermanent gives null rather than a temporary wrapper when MFC has no object for
    // the handle, and the cast rejects a control of another class.
    HWND bar = main && main->m_hWnd ? ::GetDlgItem(main->m_hWnd, 226) : nullptr;
    return bar ? dynamic_cast<CWarInfoBar*>(CWnd::FromHandlePermanent(bar)) : nullptr;
}

int CVesk5WarView::RefreshInfoBar()
{
    CWarInfoBar* bar = FindInfoBar();
    return bar ? bar->Refresh() : 0;
}

void CVesk5WarView::UpdateInfoBarCell(CPoint cell)
{
    // Off the map the bar keeps showing the last cell. The remembered cell spares a redraw for
    // each mouse move within one cell.
    if (cell == CPoint(-1, -1))
        return;
    if (cell != m_lastInfoBarCell)
        if (CWarInfoBar* bar = FindInfoBar())
            bar->ShowCellInfo(cell);
    m_lastInfoBarCell = cell;
}

void CVesk5WarView::UpdateButaiInfoCell(CPoint cell)
{
    // While the window is closed the remembered cell is left alone, so only moves that were really
    // shown count as seen.
    if (cell == CPoint(-1, -1) || !IsOpen(m_butaiInfo) || cell == m_lastButaiInfoCell)
        return;
    m_lastButaiInfoCell = cell;
    m_butaiInfo->SetButai(CWarManager::Exists() ? CWarManager::Get()->GetButaiAt(cell) : nullptr);
    m_butaiInfo->Refresh();
}

void CVesk5WarView::ShowButaiInfo(CWarButai* unit, int pin)
{
    // An existing dialog is given the new unit and reused. The window is created only if it is
    // missing, so calling this for an open one changes its contents in place.
    if (m_butaiInfo) {
        m_butaiInfo->SetButai(unit);
    } else {
        m_butaiInfo = new CWarButaiInfoDlg(unit);
        m_butaiInfo->SetOwnerView(this, this);
    }
    m_butaiInfo->SetPinnedButai(pin, unit);
    if (!m_butaiInfo->m_hWnd && m_butaiInfo->CreateModeless(MainWindow()))
        m_butaiInfo->ShowWindow(SW_SHOW);
}

void CVesk5WarView::CloseButaiInfo() { CloseOwnedDialog(m_butaiInfo); }

void CVesk5WarView::RefreshButaiInfo()
{
    if (IsOpen(m_butaiInfo))
        m_butaiInfo->Refresh();
}

void CVesk5WarView::ShowBushouInfo(CWarButai* unit)
{
    if (!unit)
        return;
    const CBushouHandle general = unit->GetBushou();
    if (!m_bushouInfo)
        m_bushouInfo = new CBushouInfoDlg(this, general, 1);
    // If creation fails the object is kept without a window; the next call tries again and
    // CloseBushouInfo still frees it.
    if (!m_bushouInfo->m_hWnd && !m_bushouInfo->Create(253, nullptr))
        return;
    m_bushouInfo->SetBushou(general);
    m_bushouInfo->ShowWindow(SW_SHOW);
}

void CVesk5WarView::CloseBushouInfo() { CloseOwnedDialog(m_bushouInfo); }
void CVesk5WarView::CloseGundanInfo() { CloseOwnedDialog(m_gundanInfo); }

void CVesk5WarView::RefreshGundanInfo()
{
    if (IsOpen(m_gundanInfo))
        m_gundanInfo->Refresh();
}

void CVesk5WarView::CloseSmallMap() { CloseOwnedDialog(m_smallMap); }

bool CVesk5WarView::ChooseFromButaiList(const CWarButaiPtrList& candidates, int most, CWarButaiPtrList& chosen)
{
    // True means that the host has a list to show, not that a choice was made. After a cancel the
    // caller's list is left as it was.
    CWarButaiListDlg dlg(candidates, most, this);
    if (dlg.DoModal() == IDOK)
        dlg.SetList(chosen);
    return true;
}

// ---- the battle menu and the bar's buttons

void CVesk5WarView::OnButaiInfo()
{
    // The flag is turned over first and the old value decides the branch. Opening builds the
    // object once and recreates its window; closing destroys the window alone.
    const int wasShown = m_butaiInfoShown;
    m_butaiInfoShown = !wasShown;
    if (!wasShown) {
        if (!m_butaiInfo) {
            m_butaiInfo = new CWarButaiInfoDlg(nullptr);
            m_butaiInfo->SetOwnerView(this, this);
        }
        m_butaiInfo->SetPinnedButai(0, nullptr);
        if (!m_butaiInfo->m_hWnd && m_butaiInfo->CreateModeless(MainWindow()))
            m_butaiInfo->ShowWindow(SW_SHOW);
        // Forgetting the last cell makes the next pointer move fill the window, even if the
        // pointer is still on the cell shown before.
        m_lastButaiInfoCell = CPoint(-1, -1);
    } else if (IsOpen(m_butaiInfo)) {
        m_butaiInfo->DestroyWindow();
    }
}

void CVesk5WarView::OnUpdateButaiInfo(CCmdUI* ui) { ui->SetCheck(m_butaiInfoShown ? 1 : 0); }

void CVesk5WarView::OnGundanInfo()
{
    // Works like OnButaiInfo, but the pointer does not feed this window, so there is no cell to
    // reset.
    const int wasShown = m_gundanInfoShown;
    m_gundanInfoShown = !wasShown;
    if (!wasShown) {
        if (!m_gundanInfo) {
            m_gundanInfo = new CWarGundanInfoDlg(nullptr);
            m_gundanInfo->SetOwner(this);
        }
        if (!m_gundanInfo->m_hWnd && m_gundanInfo->CreateModeless(MainWindow()))
            m_gundanInfo->ShowWindow(SW_SHOW);
    } else if (IsOpen(m_gundanInfo)) {
        m_gundanInfo->DestroyWindow();
    }
}

void CVesk5WarView::OnUpdateGundanInfo(CCmdUI* ui) { ui->SetCheck(m_gundanInfoShown ? 1 : 0); }

void CVesk5WarView::OnButaiList()
{
    CWarButaiPtrList units;
    // With no units to list, no dialog appears.
    if (!CollectWarButaiListUnits(units))
        return;
    CWarButaiListDlg dlg(units, 1, this);
    // The callback uses this view's scene. It cannot outlive the call, because the dialog is local
    // and modal.
    dlg.SetPickCallback([this](const CWarButaiPtrList& picked) { CenterOnPickedButai(&m_scene, picked); });
    dlg.DoModal();
}

void CVesk5WarView::OnSmallMap()
{
    const int wasShown = m_smallMapShown;
    m_smallMapShown = !wasShown;
    if (!wasShown) {
        if (!m_smallMap) {
            m_smallMap = new CWarSmallMapDlg(nullptr);
            m_smallMap->SetOwnerView(this, this);
        }
        if (!m_smallMap->m_hWnd && m_smallMap->CreateModeless(nullptr))
            m_smallMap->ShowWindow(SW_SHOW);
    } else if (IsOpen(m_smallMap)) {
        m_smallMap->DestroyWindow();
    }
}

void CVesk5WarView::OnUpdateSmallMap(CCmdUI* ui)
{
    const CWarMap* map = CWarMap::Get();
    // A map of size code 0, or no map, disables the command and shows it unchecked even if the
    // flag is still set.
    const bool small = !map || map->GetSizeCode() == 0;
    ui->Enable(!small);
    ui->SetCheck(!small && m_smallMapShown ? 1 : 0);
}

void CVesk5WarView::Turn(int q)
{
    // A turn flag of 0 means a unit is walking, and the map must not turn under it. The bar is
    // refreshed only after a turn that took place.
    if (CWarManager::Exists() && CWarManager::Get()->GetTurnFlag() == 0)
        return;
    if (!m_scene.Rotate(q))
        return;
    RefreshInfoBar();
}

void CVesk5WarView::OnRotateRight() { Turn(1); }
void CVesk5WarView::OnRotateLeft() { Turn(3); }

void CVesk5WarView::OnWatch() { WarWatchPhase(m_scene); }

void CVesk5WarView::OnUpdateWatch(CCmdUI* ui)
{
    ui->Enable(CWarManager::Exists() && CWarManager::Get()->IsCommandInputOpen());
}

void CVesk5WarView::OnDelegate() { WarDelegatePhase(m_scene); }
void CVesk5WarView::OnUndelegate() { WarEndDelegation(); }
void CVesk5WarView::CloseCommandWindows()
{
    // Each window is destroyed before its object is freed, while the derived dialog class is still
    // whole and can handle the closing messages.
    for (auto& menu : m_menus) {
        if (menu && menu->m_hWnd)
            menu->DestroyWindow();
        menu.reset();
    }
    if (m_prompt && m_prompt->m_hWnd)
        m_prompt->DestroyWindow();
    m_prompt.reset();
}

void CVesk5WarView::ShowCommandMenu(int which, int show, POINT, CWarButai* unit)
{
    // Only the lowest bit selects the menu, so the index stays within the two slots: 0 is the main
    // menu and 1 the attack menu.
    std::unique_ptr<CWarCommandDlg>& menu = m_menus[which & 1];
    if (!show || !m_hWnd) {
        if (menu && menu->m_hWnd)
            menu->DestroyWindow();
        menu.reset();
        return;
    }
    // A menu already on screen stays as it is; the unit and the offered kinds are set only when a
    // menu is made.
    if (menu && menu->m_hWnd)
        return;
    if (which & 1) {
        CWarAttackCommandDlg* attack = new CWarAttackCommandDlg(this);
        // The kinds the attack choice queued last offers.
        const CWarManager* manager = CWarManager::Exists() ? CWarManager::Get() : nullptr;
        // The kinds are handed over before the window is created, through the derived pointer,
        // because the slot holds only the base type.
        attack->SetOfferedKinds(GetWarOfferedPatternKinds(manager ? manager->GetLastState() : nullptr));
        menu.reset(attack);
    } else {
        menu.reset(new CWarMainCommandDlg(this));
    }
    menu->SetButai(unit, CPoint(-1, -1));
    if (!CreateAtSavedPlace(*menu, CPoint(8, 8))) {
        menu.reset();
        return;
    }
    // Shown without activation, so the keyboard stays with the window that had it.
    menu->ShowWindow(SW_SHOWNOACTIVATE);
}

bool CVesk5WarView::CreateAtSavedPlace(CVesk5Dlg& dialog, CPoint firstPlace)
{
    // Where the player last left it; the first time at a place of the view.
    const bool saved = dialog.GetWindowPos() != CPoint(0, 0);
    if (!dialog.CreateModeless(this, nullptr))
        return false;
    // A stored position of (0, 0) counts as none. The first place is given in client coordinates
    // and must be turned into screen coordinates before the move.
    if (!saved) {
        POINT at = firstPlace;
        ::ClientToScreen(m_hWnd, &at);
        dialog.SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Applied to saved places too, since the main window may have moved or shrunk since the dialog
    // was last placed.
    KeepInsideMainWindow(dialog, this);
    return true;
}

void CVesk5WarView::ShowCommandPrompt(const char* first, const char* second)
{
    // Only the first text decides: null closes the prompt, whatever the second one is.
    if (!first || !m_hWnd) {
        if (m_prompt && m_prompt->m_hWnd)
            m_prompt->DestroyWindow();
        m_prompt.reset();
        return;
    }
    if (!m_prompt)
        m_prompt.reset(new CWarDirCancelDlg(this));
    // An open prompt takes the new texts and keeps its place; a new one has them before its window
    // is created.
    m_prompt->SetTexts(first, second);
    if (!m_prompt->m_hWnd) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        // The first place is near the lower left corner: in a client area 600 high the prompt
        // starts at (8, 480).
        if (!CreateAtSavedPlace(*m_prompt, CPoint(8, client.bottom - 120))) {
            m_prompt.reset();
            return;
        }
    }
    m_prompt->ShowWindow(SW_SHOWNOACTIVATE);
}

void CVesk5WarView::ForwardBattleCommand(UINT id)
{
    // With no document, or one of another class, the command is dropped silently.
    if (CVesk5Doc* doc = dynamic_cast<CVesk5Doc*>(GetGameDocument()))
        doc->PostCommand(id);
}

void CVesk5WarView::OnBattleCommand(UINT id)
{
    if (IsInputBlocked())
        return;
    ForwardBattleCommand(id);
}

LRESULT CVesk5WarView::OnPromptCancel(WPARAM, LPARAM)
{
    // The block is tested when the message arrives, so a cancel that comes in while input is
    // blocked is swallowed.
    if (!IsInputBlocked())
        m_scene.OnCancel();
    return 0;
}

bool CVesk5WarView::ChooseJinkei(CWarButai* unit, int current, int& kind, int& facing)
{
    CWarJinkeiDlg dialog;
    dialog.Init(unit, current);
    if (dialog.DoModal() != IDOK)
        return false;
    // Both results are written only after OK; on a cancel the caller's values stay untouched.
    kind = dialog.GetSelectedJinkei();
    facing = dialog.GetJinkeiDirection();
    return true;
}
