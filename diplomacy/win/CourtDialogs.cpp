#include "diplomacy/win/CourtDialogs.h"

#include "commands/PlayerCourtCommand.h"
#include "dialogs/win/RecordListDlgs.h"
#include "shell/GameProcess.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <memory>

namespace {

const COLORREF kCourtLineColour = RGB(248, 248, 248);
const UINT kCourtFrame = kGameDlgTitleStrip | kGameDlgCloseButton;

// The kinds with a dialog so far; the petitions and the tribute are not available yet.
int RunCourtDialog(int kind, const CBushouList& executors, const CDaimyouList&, int, CCourtChoice& choice)
{
    std::unique_ptr<CCourtExecutorDlg> dlg;
    switch (kind) {
    case 1: dlg.reset(new CCourtRankDlg(executors, nullptr)); break;
    case 2: dlg.reset(new CEdictDlg(executors, nullptr)); break;
    case 5: dlg.reset(new CPardonDlg(executors, nullptr)); break;
    default: return 0;
    }
    if (dlg->DoModal() != IDOK)
        return 0;
    choice.executor = dlg->GetChoice().GetExecutor();
    return 1;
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
    CBushouListDlg dlg(m_choice.GetExecutors(), 1, this);
    static const uint8_t columns[] = {12, 7, 13, 24, 99};
    dlg.SetCustomColumnSet(columns, 5, "朝廷外交");
    if (m_choice.GetRow().prompt[0])
        dlg.SetPrompt(m_choice.GetRow().prompt, FALSE);
    if (dlg.DoModal() != IDOK)
        return;
    CBushouList picked;
    dlg.GetSelection(picked);
    if (picked.IsEmpty() || !m_choice.SetExecutor(picked.GetHead()))
        return;
    m_executorLine.SetText(m_choice.GetExecutor()->GetFullName());
    Update();
}

void RegisterCourtScenes();

void RegisterCourtDialogWindows()
{
    RegisterCourtDialog(RunCourtDialog);
    RegisterCourtScenes();
}
