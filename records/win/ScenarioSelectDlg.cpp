/*
 * Offers the scenario starts and the load button as a panel in the start-up view. OnInitDialog
 * places the buttons from one table, and OnCommand searches the same table for the one clicked. A
 * start goes through Start, which passes the choice to the document, while the load button sends
 * the view a command. Presses on the background feed a hidden gesture that ends in Start as well.
 */
#include "records/win/SaveDialogs.h"

#include "framework/GameDoc.h"
#include "records/GameState.h"
#include "records/SaveLoadTask.h"
#include "runtime/GraphicManager.h"
#include "runtime/SoundManager.h"
#include "runtime/win/WindowAppHost.h"

namespace {

const int kBackground = 582;
const int kFoundSound = 54;

}  // namespace

BEGIN_MESSAGE_MAP(CScenarioSelectDlg, CVesk5Dlg)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CScenarioSelectDlg::CScenarioSelectDlg(CWnd* parent)
    : CVesk5Dlg(kBackground, -1, 0, kScenarioTemplate, parent), m_offer1546(CGameState::IsScenario0Offered() != 0)
{
}

BOOL CScenarioSelectDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    const SIZE background = GetGraphicSize(kBackground);
    const SIZE button = GetGraphicSize(357);
    CSlotRect places[kScenarioStartCount];
    // A button picture is four button widths across, so a quarter of its width is one button.
    PlaceScenarioStarts(m_offer1546, background.cx, background.cy, button.cx / 4, button.cy, places);
    for (int i = 0; i < kScenarioStartCount; ++i) {
        const CScenarioStart& start = kScenarioStarts[i];
        CWnd* item = GetDlgItem(start.control);
        if (!item)
            continue;
        m_buttons[i].SubclassDlgItem(static_cast<UINT>(start.control), this);
        m_buttons[i].SetImage(start.picture, FALSE);
        m_buttons[i].SetWindowText(start.caption);
        // A place of zero width leaves the button where the template put it.
        if (places[i].w > 0)
            m_buttons[i].MoveWindow(places[i].x, places[i].y, places[i].w, places[i].h, FALSE);
    }
    // Entry 4 works only when a saved game exists.
    if (m_buttons[4].m_hWnd)
        m_buttons[4].EnableWindow(AnySavedGameExists() ? TRUE : FALSE);
    if (!m_offer1546 && m_buttons[0].m_hWnd)
        m_buttons[0].ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CScenarioSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        for (const CScenarioStart& start : kScenarioStarts) {
            if (LOWORD(wParam) != start.control)
                continue;
            // A negative scenario marks the entry that opens the slot panel.
            if (start.scenario >= 0) {
                Start(start.scenario);
            } else if (CWnd* view = GetParent()) {
                // The view deletes this panel once this handler has returned.
                view->SendMessage(WM_COMMAND, kShowSlotPanelCommand);
            }
            return TRUE;
        }
    }
    return CVesk5Dlg::OnCommand(wParam, lParam);
}

void CScenarioSelectDlg::Start(int scenario)
{
    // Disabled first so that a second click can't start another scenario.
    EnableWindow(FALSE);
    const CStartNotice notice = m_choice.Press(scenario);
    if (m_document)
        m_document->PostProcessMessage(notice.code, notice.scenario, 0);
}

void CScenarioSelectDlg::OnLButtonDown(UINT flags, CPoint point)
{
    (void)flags;
    // Not dragged; the hidden start counts presses on its corner.
    if (!m_gesture.Press(point.x, point.y))
        return;
    ShowWindow(SW_HIDE);
    PlaySoundEffect(kFoundSound, 0);
    // Waits for the sound while messages still run; the wait also ends when PumpWaitingMessages
    // returns false.
    while (IsSoundEffectPlaying())
        if (!PumpWaitingMessages())
            break;
    AfxMessageBox("忍者：\n「哈，被發現了！」\n從１５４６年３月開始。", MB_OK);
    Start(0);
}

CWnd* MakeScenarioPanel(CWnd* view)
{
    CScenarioSelectDlg* dlg = new CScenarioSelectDlg(view);
    if (!dlg->Create(kScenarioTemplate, view)) {
        delete dlg;
        return nullptr;
    }
    return dlg;
}
