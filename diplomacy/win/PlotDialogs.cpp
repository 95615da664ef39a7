/*
 * Lets the player set up a plot in a modal dialog and returns the general and target chosen.
 * RunPlotDialog makes the dialog for a kind and copies its choice out only on IDOK. CBouryakuDlg
 * supplies the template, button map and layout, while CPlotDlg keeps the picks in m_choice and
 * redraws from it.
 */
#include "diplomacy/win/PlotDialogs.h"

#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <memory>

namespace {

const CEnvoyDlgControls kBouryakuControls = {kBouryakuExecutorButton, kBouryakuExecutorLine, kBouryakuTravelLine,
                                             kBouryakuTargetButton, kBouryakuTargetLine};

// Each kind has to match the number its class passes to CPlotDlg; an unknown one gives null, and
// RunPlotDialog then returns 0.
std::unique_ptr<CPlotDlg> MakePlotDlg(int kind, const CBushouList& executors, const CShiroList& targets)
{
    switch (kind) {
    case 1: return std::unique_ptr<CPlotDlg>(new CBetrayalDlg(executors, targets, nullptr));
    case 2: return std::unique_ptr<CPlotDlg>(new CInciteDlg(executors, targets, nullptr));
    case 3: return std::unique_ptr<CPlotDlg>(new CRumourDlg(executors, targets, nullptr));
    case 4: return std::unique_ptr<CPlotDlg>(new CSwayDlg(executors, targets, nullptr));
    case 5: return std::unique_ptr<CPlotDlg>(new CAssassinateDlg(executors, targets, nullptr));
    case 6: return std::unique_ptr<CPlotDlg>(new CRuseDlg(executors, targets, nullptr));
    default: return nullptr;
    }
}

int RunPlotDialog(int kind, const CBushouList& executors, const CShiroList& targets, CPlotChoice& choice)
{
    std::unique_ptr<CPlotDlg> dlg = MakePlotDlg(kind, executors, targets);
    if (!dlg || dlg->DoModal() != IDOK)
        return 0;
    choice = dlg->GetChoice().GetResult();
    return 1;
}

}  // namespace

void RegisterPlotScenes();

// Serves each dialog built on template 230, the plain diplomacy ones included, as they declare no
// map of their own.
BEGIN_MESSAGE_MAP(CBouryakuDlg, CEnvoyDlg)
    ON_BN_CLICKED(kBouryakuExecutorButton, OnExecutorButton)
    ON_BN_CLICKED(kBouryakuTargetButton, OnTargetButton)
END_MESSAGE_MAP()

CBouryakuDlg::CBouryakuDlg(CWnd* parent, int backgroundId, int titleId)
    : CBouryakuDlg(parent, backgroundId, titleId, kBouryakuTemplate, kBouryakuControls)
{
}

CBouryakuDlg::CBouryakuDlg(CWnd* parent, int backgroundId, int titleId, UINT templateId,
                           const CEnvoyDlgControls& controls)
    : CEnvoyDlg(backgroundId, titleId, templateId, controls, parent)
{
}

// Virtual, so a dialog with another template replaces the whole table. The -1 row ends it.
const GameDlgControlPlace* CBouryakuDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {IDOK, 66, 104, 48, 24},
        {IDCANCEL, 118, 104, 48, 24},
        {kBouryakuExecutorLine, 64, 12, 128, 16},
        {kBouryakuTargetLine, 64, 44, 128, 16},
        {kBouryakuTravelLine, 128, 72, 48, 16},
        {kBouryakuTargetButton, 8, 40, 48, 24},
        {kBouryakuExecutorButton, 8, 8, 48, 24},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

CPlotDlg::CPlotDlg(int kind, const CBushouList& executors, const CShiroList& targets, CWnd* parent)
    : CBouryakuDlg(parent, kPlotDialogBackground, GetPlotDialogRow(kind).titlePicture),
      m_choice(kind, executors, targets)
{
}

BOOL CPlotDlg::OnInitDialog()
{
    CBouryakuDlg::OnInitDialog();
    ShowStart(m_choice.GetRow().executeCaption, m_choice.GetRow().cancelCaption, m_choice.GetExecutor());
    ShowPreview(m_choice);
    return TRUE;
}

void CPlotDlg::OnCancel()
{
    // Cleared before closing, so no abandoned plot stays in the choice.
    m_choice.Clear();
    CBouryakuDlg::OnCancel();
}

void CPlotDlg::OnSelectBushou()
{
    // The 7 below is this array's length. Both are static, so the pointers in the table stay good
    // between calls.
    static const uint8_t columns[] = {12, 7, 15, 14, 40, 42, 24};
    static const CListColumnTab plotters = {columns, 7, "行使謀略"};
    ChooseExecutor(m_choice, &plotters, m_choice.GetKind() == 4 ? "請選擇執行武將" : nullptr);
}

void CPlotDlg::OnSelectTarget()
{
    bool confirmed = false;
    const CShiroHandle castle = PickCastleOnMiddleMap(m_choice.GetTargets(), m_choice.GetTargetShiro(), confirmed);
    // A castle-only plot does not look at confirmed. If the castle is refused, the name line keeps
    // its old text and only the preview is redrawn.
    if (m_choice.IsCastleOnly()) {
        // The ruse takes whatever the map was left on.
        if (m_choice.PickCastle(castle))
            m_targetLine.SetText(m_choice.GetTargetShiro()->GetFullName());
        ShowPreview(m_choice);
        return;
    }
    // For the other plots, leaving the map unconfirmed changes nothing, as the test comes before
    // PickCastle.
    if (!confirmed || !m_choice.PickCastle(castle))
        return;
    CBushouList offered;
    m_choice.GetTargetGenerals(m_choice.GetTargetShiro(), offered);
    CBushouHandle chosen;
    // The general's name is written only if he was chosen and accepted.
    if (ChooseOneBushou(this, offered, nullptr, nullptr, chosen) && m_choice.SetTargetBushou(chosen))
        m_targetLine.SetText(chosen->GetFullName());
    // Needed even when no general was taken, because the castle in m_choice has already been set
    // above.
    ShowPreview(m_choice);
}

void RegisterPlotDialogWindows()
{
    RegisterPlotDialog(RunPlotDialog);
    RegisterPlotScenes();
}
