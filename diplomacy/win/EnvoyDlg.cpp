/*
 * Carries out the shared part of an envoy's window: binding the controls, giving them images and
 * colours, and showing the first texts. Whether a target button and line exist is decided by
 * HasTarget alone, and each step that touches them asks it first. The two functions at the end let
 * the player pick a house or a castle on the middle map.
 */
#include "diplomacy/win/EnvoyDlg.h"

#include "diplomacy/CourtDialogChoice.h"
#include "map/win/MiddleMapDlg.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

namespace {

const COLORREF kEnvoyLineColour = RGB(248, 248, 248);
const UINT kEnvoyFrame = kGameDlgTitleStrip | kGameDlgCloseButton;

}  // namespace

// controls is kept by reference, so it must outlive the dialog.
CEnvoyDlg::CEnvoyDlg(int backgroundId, int titleId, UINT templateId, const CEnvoyDlgControls& controls,
                     CWnd* parent)
    : CVesk5Dlg(backgroundId, titleId, kEnvoyFrame, templateId, parent), m_controls(controls)
{
}

void CEnvoyDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_execute);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, m_controls.executorButton, m_executorButton);
    DDX_Control(pDX, m_controls.executorLine, m_executorLine);
    DDX_Control(pDX, m_controls.travelLine, m_travelLine);
    // A template without a target has no such controls, and binding id 0 would fail.
    if (!HasTarget())
        return;
    DDX_Control(pDX, m_controls.targetButton, m_targetButton);
    DDX_Control(pDX, m_controls.targetLine, m_targetLine);
}

BOOL CEnvoyDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_execute.SetImage(334, FALSE);
    m_cancel.SetImage(226, FALSE);
    m_executorButton.SetImage(151, FALSE);
    ColourLine(m_executorLine);
    ColourLine(m_travelLine);
    if (HasTarget()) {
        m_targetButton.SetImage(327, FALSE);
        ColourLine(m_targetLine);
    }
    return TRUE;
}

void CEnvoyDlg::ColourLine(CColorStatic& line) { line.SetTextColor(kEnvoyLineColour, FALSE); }

void CEnvoyDlg::ShowStart(const char* executeCaption, const char* cancelCaption, CBushouHandle executor)
{
    if (executeCaption)
        m_execute.SetWindowText(executeCaption);
    if (cancelCaption)
        m_cancel.SetWindowText(cancelCaption);
    m_executorLine.SetText(IsValidBushou(executor) ? executor->GetFullName() : "");
    if (HasTarget())
        m_targetLine.SetText("");
}

// Being no template, this overload wins for a CTributeChoice. It takes the choice non-const,
// unlike the template's FormatPreview path.
bool CEnvoyDlg::TakeComment(CTributeChoice& choice, CString& text) { return choice.TakePreview(text); }

void CEnvoyDlg::ShowComment(CBushouHandle general, const CString& text) { ShowBushouFaceMessage(general, text, 58); }

// picked is written only after OK.
bool PickHouseOnMiddleMap(const CDaimyouList& offer, CDaimyouHandle& picked)
{
    CMiddleMapDlg picker(nullptr, 8);
    picker.SetDaimyouChoices(offer);
    if (picker.DoModal() != IDOK)
        return false;
    picked = picker.GetSelectedDaimyou();
    return true;
}

// Unlike the house picker, this returns the map's selection even after a cancel, so callers must
// look at confirmed.
CShiroHandle PickCastleOnMiddleMap(const CShiroList& offer, CShiroHandle current, bool& confirmed)
{
    CMiddleMapDlg picker(nullptr, 7);
    picker.SetShiroChoices(offer);
    picker.SetSelectedShiro(current);
    confirmed = picker.DoModal() == IDOK;
    return picker.GetSelectedShiro();
}
