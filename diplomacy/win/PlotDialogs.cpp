#include "diplomacy/win/PlotDialogs.h"

#include "dialogs/win/RecordListDlgs.h"
#include "map/win/MiddleMapDlg.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <memory>

namespace {

const COLORREF kPlotLineColour = RGB(248, 248, 248);
const UINT kPlotFrame = kGameDlgTitleStrip | kGameDlgCloseButton;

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

BEGIN_MESSAGE_MAP(CBouryakuDlg, CVesk5Dlg)
    ON_BN_CLICKED(kBouryakuExecutorButton, OnExecutorButton)
    ON_BN_CLICKED(kBouryakuTargetButton, OnTargetButton)
END_MESSAGE_MAP()

CBouryakuDlg::CBouryakuDlg(CWnd* parent, int backgroundId, int titleId)
    : CVesk5Dlg(backgroundId, titleId, kPlotFrame, kBouryakuTemplate, parent)
{
}

void CBouryakuDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_execute);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kBouryakuTargetLine, m_targetLine);
    DDX_Control(pDX, kBouryakuExecutorLine, m_executorLine);
    DDX_Control(pDX, kBouryakuTravelLine, m_travelLine);
    DDX_Control(pDX, kBouryakuTargetButton, m_targetButton);
    DDX_Control(pDX, kBouryakuExecutorButton, m_executorButton);
}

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

BOOL CBouryakuDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_execute.SetImage(334, FALSE);
    m_cancel.SetImage(226, FALSE);
    m_executorButton.SetImage(151, FALSE);
    m_targetButton.SetImage(327, FALSE);
    m_executorLine.SetTextColor(kPlotLineColour, FALSE);
    m_travelLine.SetTextColor(kPlotLineColour, FALSE);
    m_targetLine.SetTextColor(kPlotLineColour, FALSE);
    return TRUE;
}

CPlotDlg::CPlotDlg(int kind, const CBushouList& executors, const CShiroList& targets, CWnd* parent)
    : CBouryakuDlg(parent, kPlotDialogBackground, GetPlotDialogRow(kind).titlePicture),
      m_choice(kind, executors, targets)
{
}

BOOL CPlotDlg::OnInitDialog()
{
    CBouryakuDlg::OnInitDialog();
    m_execute.SetWindowText(m_choice.GetRow().executeCaption);
    m_cancel.SetWindowText(m_choice.GetRow().cancelCaption);
    m_executorLine.SetText(IsValidBushou(m_choice.GetExecutor()) ? m_choice.GetExecutor()->GetFullName() : "");
    m_targetLine.SetText("");
    UpdatePreview();
    return TRUE;
}

void CPlotDlg::UpdatePreview()
{
    m_execute.EnableWindow(m_choice.CanExecute() ? TRUE : FALSE);
    CString travel;
    m_choice.FormatTravelTime(travel);
    m_travelLine.SetText(travel);
    CString comment;
    if (m_choice.FormatPreview(comment))
        ShowBushouFaceMessage(m_choice.GetExecutor(), comment, 58);
}

void CPlotDlg::OnCancel()
{
    m_choice.Clear();
    CBouryakuDlg::OnCancel();
}

BOOL CPlotDlg::ChooseGeneral(const CBushouList& offer, bool executors, CBushouHandle& chosen)
{
    CBushouListDlg dlg(offer, 1, this);
    if (executors) {
        static const uint8_t columns[] = {12, 7, 15, 14, 40, 42, 24};
        dlg.SetCustomColumnSet(columns, 7, "行使謀略");
        if (m_choice.GetKind() == 4)
            dlg.SetPrompt("請選擇執行武將", FALSE);
    }
    if (dlg.DoModal() != IDOK)
        return FALSE;
    CBushouList picked;
    dlg.GetSelection(picked);
    for (POSITION pos = picked.GetHeadPosition(); pos;) {
        const CBushouHandle g = picked.GetNext(pos);
        if (IsValidBushou(g)) {
            chosen = g;
            return TRUE;
        }
    }
    return FALSE;
}

void CPlotDlg::OnSelectBushou()
{
    CBushouHandle chosen;
    if (ChooseGeneral(m_choice.GetExecutors(), true, chosen) && m_choice.SetExecutor(chosen)) {
        m_executorLine.SetText(chosen->GetFullName());
        UpdatePreview();
    }
}

void CPlotDlg::OnSelectTarget()
{
    CMiddleMapDlg picker(nullptr, 7);
    picker.SetShiroChoices(m_choice.GetTargets());
    picker.SetSelectedShiro(m_choice.GetTargetShiro());
    const bool confirmed = picker.DoModal() == IDOK;
    if (m_choice.IsCastleOnly()) {
        // The ruse takes whatever the map was left on.
        if (m_choice.PickCastle(picker.GetSelectedShiro()))
            m_targetLine.SetText(m_choice.GetTargetShiro()->GetFullName());
        UpdatePreview();
        return;
    }
    if (!confirmed || !m_choice.PickCastle(picker.GetSelectedShiro()))
        return;
    CBushouList offered;
    m_choice.GetTargetGenerals(m_choice.GetTargetShiro(), offered);
    CBushouHandle chosen;
    if (ChooseGeneral(offered, false, chosen) && m_choice.SetTargetBushou(chosen))
        m_targetLine.SetText(chosen->GetFullName());
    UpdatePreview();
}

void RegisterPlotDialogWindows()
{
    RegisterPlotDialog(RunPlotDialog);
    RegisterPlotScenes();
}
