#include "diplomacy/win/CourtDialogs.h"

#include "commands/PlayerCourtCommand.h"
#include "dialogs/win/RecordListDlgs.h"
#include "map/win/MiddleMapDlg.h"
#include "records/Daimyou.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <algorithm>

namespace {

const COLORREF kCourtLineColour = RGB(248, 248, 248);
const UINT kCourtFrame = kGameDlgTitleStrip | kGameDlgCloseButton;

int RunCourtExecutorDialog(CCourtExecutorDlg& dlg, CCourtChoice& choice)
{
    if (dlg.DoModal() != IDOK)
        return 0;
    choice.executor = dlg.GetChoice().GetExecutor();
    return 1;
}

int RunCourtPetitionDialog(CCourtPetitionDlg& dlg, CCourtChoice& choice)
{
    if (dlg.DoModal() != IDOK)
        return 0;
    choice.executor = dlg.GetChoice().GetExecutor();
    choice.target = dlg.GetChoice().GetTarget();
    return 1;
}

int RunCourtDialog(int kind, const CBushouList& executors, const CDaimyouList& targets, int gold,
                   CCourtChoice& choice)
{
    switch (kind) {
    case 1: {
        CCourtRankDlg dlg(executors, nullptr);
        return RunCourtExecutorDialog(dlg, choice);
    }
    case 2: {
        CEdictDlg dlg(executors, nullptr);
        return RunCourtExecutorDialog(dlg, choice);
    }
    case 5: {
        CPardonDlg dlg(executors, nullptr);
        return RunCourtExecutorDialog(dlg, choice);
    }
    case 3: {
        CSubjugationDlg dlg(executors, targets, nullptr);
        return RunCourtPetitionDialog(dlg, choice);
    }
    case 4: {
        CTraitorDlg dlg(executors, targets, nullptr);
        return RunCourtPetitionDialog(dlg, choice);
    }
    case 6: {
        CRecommendDlg dlg(executors, targets, nullptr);
        return RunCourtPetitionDialog(dlg, choice);
    }
    case 8: {
        CSlanderDlg dlg(executors, targets, nullptr);
        return RunCourtPetitionDialog(dlg, choice);
    }
    case 7: {
        CTributeDlg dlg(executors, gold, nullptr);
        if (dlg.DoModal() != IDOK)
            return 0;
        choice.executor = dlg.GetChoice().GetExecutor();
        choice.amount = dlg.GetAmount();
        return 1;
    }
    default: return 0;
    }
}

// The envoy, chosen from the candidates in the general list; the court's
// column tab where the dialog asks for it.
BOOL ChooseCourtEnvoy(CWnd* parent, const CBushouList& offer, bool courtColumns, const char* prompt,
                      CBushouHandle& chosen)
{
    CBushouListDlg dlg(offer, 1, parent);
    if (courtColumns) {
        static const uint8_t columns[] = {12, 7, 13, 24, 99};
        dlg.SetCustomColumnSet(columns, 5, "朝廷外交");
    }
    if (prompt && prompt[0])
        dlg.SetPrompt(prompt, FALSE);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    CBushouList picked;
    dlg.GetSelection(picked);
    if (picked.IsEmpty())
        return FALSE;
    chosen = picked.GetHead();
    return TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CChouteiDlg, CVesk5Dlg)
    ON_BN_CLICKED(kChouteiExecutorButton, OnExecutorButton)
END_MESSAGE_MAP()

CChouteiDlg::CChouteiDlg(CWnd* parent, int backgroundId, int titleId)
    : CVesk5Dlg(backgroundId, titleId, kCourtFrame, kChouteiTemplate, parent)
{
}

void CChouteiDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, kChouteiExecutorLine, m_executorLine);
    DDX_Control(pDX, kChouteiTravelLine, m_travelLine);
    DDX_Control(pDX, kChouteiExecutorButton, m_executorButton);
    DDX_Control(pDX, IDOK, m_execute);
    DDX_Control(pDX, IDCANCEL, m_cancel);
}

const GameDlgControlPlace* CChouteiDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {IDOK, 66, 72, 48, 24},
        {IDCANCEL, 118, 72, 48, 24},
        {kChouteiExecutorLine, 64, 12, 128, 16},
        {kChouteiTravelLine, 128, 40, 48, 16},
        {kChouteiExecutorButton, 8, 8, 48, 24},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CChouteiDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_executorButton.SetImage(151, FALSE);
    m_execute.SetImage(334, FALSE);
    m_cancel.SetImage(226, FALSE);
    m_executorLine.SetTextColor(kCourtLineColour, FALSE);
    m_travelLine.SetTextColor(kCourtLineColour, FALSE);
    return TRUE;
}

CCourtExecutorDlg::CCourtExecutorDlg(const CCourtDialogRow& row, const CBushouList& executors, CWnd* parent)
    : CChouteiDlg(parent, kCourtDialogBackground, row.titlePicture), m_choice(row, executors)
{
}

BOOL CCourtExecutorDlg::OnInitDialog()
{
    CChouteiDlg::OnInitDialog();
    m_execute.SetWindowText(m_choice.GetRow().executeCaption);
    m_cancel.SetWindowText(m_choice.GetRow().cancelCaption);
    m_executorLine.SetText(IsValidBushou(m_choice.GetExecutor()) ? m_choice.GetExecutor()->GetFullName() : "");
    Update();
    return TRUE;
}

void CCourtExecutorDlg::Update()
{
    m_execute.EnableWindow(m_choice.CanExecute() ? TRUE : FALSE);
    CString travel;
    m_choice.FormatTravelTime(travel);
    m_travelLine.SetText(travel);
    CString comment;
    if (m_choice.FormatPreview(comment))
        ShowBushouFaceMessage(m_choice.GetExecutor(), comment, 58);
}

void CCourtExecutorDlg::OnCancel()
{
    m_choice.Clear();
    CChouteiDlg::OnCancel();
}

void CCourtExecutorDlg::OnSelectBushou()
{
    CBushouHandle chosen;
    if (!ChooseCourtEnvoy(this, m_choice.GetExecutors(), true, m_choice.GetRow().prompt, chosen) ||
        !m_choice.SetExecutor(chosen))
        return;
    m_executorLine.SetText(m_choice.GetExecutor()->GetFullName());
    Update();
}

// ---- the petitions naming another house

CCourtPetitionDlg::CCourtPetitionDlg(const CCourtPetitionRow& row, const CBushouList& executors,
                                     const CDaimyouList& targets, CWnd* parent)
    : CBouryakuDlg(parent, kCourtPetitionBackground, row.titlePicture), m_choice(row, executors, targets)
{
}

BOOL CCourtPetitionDlg::OnInitDialog()
{
    CBouryakuDlg::OnInitDialog();
    m_execute.SetWindowText(m_choice.GetRow().executeCaption);
    m_cancel.SetWindowText(m_choice.GetRow().cancelCaption);
    m_targetButton.SetImage(233, FALSE);
    m_executorLine.SetText(IsValidBushou(m_choice.GetExecutor()) ? m_choice.GetExecutor()->GetFullName() : "");
    m_targetLine.SetText("");
    UpdatePreview();
    return TRUE;
}

void CCourtPetitionDlg::UpdatePreview()
{
    m_execute.EnableWindow(m_choice.CanExecute() ? TRUE : FALSE);
    CString travel;
    m_choice.FormatTravelTime(travel);
    m_travelLine.SetText(travel);
    CString comment;
    if (m_choice.FormatPreview(comment))
        ShowBushouFaceMessage(m_choice.GetExecutor(), comment, 58);
}

void CCourtPetitionDlg::OnCancel()
{
    m_choice.Clear();
    CBouryakuDlg::OnCancel();
}

void CCourtPetitionDlg::OnSelectBushou()
{
    CBushouHandle chosen;
    if (!ChooseCourtEnvoy(this, m_choice.GetExecutors(), m_choice.GetRow().courtColumns, "", chosen) ||
        !m_choice.SetExecutor(chosen))
        return;
    m_executorLine.SetText(m_choice.GetExecutor()->GetFullName());
    UpdatePreview();
}

void CCourtPetitionDlg::OnSelectTarget()
{
    CMiddleMapDlg picker(nullptr, 8);
    picker.SetDaimyouChoices(m_choice.GetTargets());
    if (picker.DoModal() != IDOK)
        return;
    m_choice.PickTarget(picker.GetSelectedDaimyou());
    CString name;
    m_choice.FormatTargetName(name);
    m_targetLine.SetText(name);
    UpdatePreview();
}

// ---- the tribute

BEGIN_MESSAGE_MAP(CTributeDlg, CVesk5Dlg)
    ON_BN_CLICKED(kTributeExecutorButton, OnSelectBushou)
    ON_NOTIFY(SLIDER_NOTIFY_CHANGED, kTributeSlider, OnSliderChanged)
END_MESSAGE_MAP()

CTributeDlg::CTributeDlg(const CBushouList& executors, int gold, CWnd* parent)
    : CVesk5Dlg(kTributeBackground, kTributeTitle, kCourtFrame, kTributeTemplate, parent), m_choice(executors, gold)
{
}

void CTributeDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, kTributeGoldLeft, m_goldLeft);
    DDX_Control(pDX, IDOK, m_execute);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kTributeExecutorLine, m_executorLine);
    DDX_Control(pDX, kTributeTravelLine, m_travelLine);
    DDX_Control(pDX, kTributeExecutorButton, m_executorButton);
}

const GameDlgControlPlace* CTributeDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {IDOK, 66, 128, 48, 24},
        {IDCANCEL, 118, 128, 48, 24},
        {kTributeExecutorLine, 64, 12, 128, 16},
        {kTributeTravelLine, 128, 96, 48, 16},
        {kTributeGoldLeft, 184, 40, 40, 16},
        {kTributeSlider, 8, 64, 216, 24},
        {kTributeExecutorButton, 8, 8, 48, 24},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CTributeDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_slider.AttachDlgItem(kTributeSlider, this);
    m_slider.SetRange(0, kTributeCap, FALSE);
    m_slider.SetSelectableRange(m_choice.GetMinimum(), std::max(m_choice.GetMinimum(), m_choice.GetMaximum()),
                                FALSE);
    m_slider.SetPos(m_choice.GetPosition());
    m_executorButton.SetImage(151, FALSE);
    m_execute.SetImage(334, FALSE);
    m_cancel.SetImage(226, FALSE);
    for (CColorStatic* line : {&m_goldLeft, &m_executorLine, &m_travelLine})
        line->SetTextColor(kCourtLineColour, FALSE);
    ShowGoldLeft();
    m_executorLine.SetText(IsValidBushou(m_choice.GetExecutor()) ? m_choice.GetExecutor()->GetFullName() : "");
    Update();
    return TRUE;
}

void CTributeDlg::ShowGoldLeft() { m_goldLeft.SetNumber(m_choice.GetGoldLeft()); }

void CTributeDlg::Update()
{
    m_execute.EnableWindow(m_choice.CanExecute() ? TRUE : FALSE);
    CString travel;
    m_choice.FormatTravelTime(travel);
    m_travelLine.SetText(travel);
    CString comment;
    if (m_choice.TakePreview(comment))
        ShowBushouFaceMessage(m_choice.GetExecutor(), comment, 58);
}

void CTributeDlg::OnSliderChanged(NMHDR*, LRESULT* result)
{
    m_choice.SetPosition(m_slider.GetPos());
    // The comment keeps the chance it spoke of until the envoy is chosen again.
    ShowGoldLeft();
    *result = 0;
}

void CTributeDlg::OnSelectBushou()
{
    CBushouHandle chosen;
    if (!ChooseCourtEnvoy(this, m_choice.GetExecutors(), true, "", chosen) || !m_choice.SetExecutor(chosen))
        return;
    m_executorLine.SetText(m_choice.GetExecutor()->GetFullName());
    Update();
}

void CTributeDlg::OnCancel()
{
    m_choice.Clear();
    CVesk5Dlg::OnCancel();
}

void RegisterCourtScenes();

void RegisterCourtDialogWindows()
{
    RegisterCourtDialog(RunCourtDialog);
    RegisterCourtScenes();
}
