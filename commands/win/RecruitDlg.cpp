/*
 * Asks the player for a recruiter and a ronin to recruit. Each pick comes from a list through
 * ChooseFrom, is stored in the choice object and shown, and then leads to UpdateChance. Once the
 * choice is ready, that method lets the recruiter speak his estimate and enables OK, which starts
 * disabled.
 */
#include "commands/win/RecruitDlg.h"

#include "dialogs/win/OneBushouChoice.h"
#include "dialogs/win/RecordListDlgs.h"
#include "messages/MessageManager.h"
#include "runtime/UiSink.h"
#include "shell/SelectionHub.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

namespace {

enum : int { kBackground = 597, kTitle = 135 };

// Picks are written to the choice as they are made and remain there after a cancel, so the
// returned value is what tells a confirmed recruitment from an abandoned one.
bool RunRecruitDialog(CRecruitChoice& choice)
{
    CRecruitDlg dlg(nullptr, kBackground, choice);
    return dlg.DoModal() == IDOK;
}

}  // namespace

CRecruitDlg::CRecruitDlg(CWnd* parent, int backgroundId, CRecruitChoice& choice)
    : CBushouChoiceDlg(parent, backgroundId, kTitle), m_choice(choice)
{
}

const GameDlgControlPlace* CRecruitDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {IDOK, 52, 204, 48, 24},
        {IDCANCEL, 100, 204, 48, 24},
        {kChooseBushouButton, 8, 8, 48, 24},
        {kChooseTargetButton, 8, 40, 48, 24},
        {kBushouChoiceText1, 64, 12, 128, 16},
        {kBushouChoiceText2, 64, 44, 128, 16},
        {kBushouFacePicture, 8, 72, 96, 120},
        {kBushouPoliticsText, 160, 80, 24, 16},
        {kBushouBattleText, 160, 104, 24, 16},
        {kBushouCommandText, 160, 128, 24, 16},
        {kBushouIntelligenceText, 160, 152, 24, 16},
        {kBushouStatusText, 120, 176, 48, 16},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CRecruitDlg::GetToolTipText(int controlId, CString& text)
{
    static const int tips[][2] = {{IDOK, 1133}, {IDCANCEL, 1134}, {kChooseBushouButton, 1131}, {kChooseTargetButton, 1132}};
    for (const auto& t : tips) {
        if (t[0] == controlId) {
            text = GetMessageText(static_cast<uint32_t>(t[1]), 0);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CRecruitDlg::OnInitDialog()
{
    CBushouChoiceDlg::OnInitDialog();
    m_targetPicture.ShowWindow(SW_HIDE);
    // The detail buttons of the base template have no place here.
    GetDlgItem(kBushouDetailButton1)->ShowWindow(SW_HIDE);
    GetDlgItem(kBushouDetailButton2)->ShowWindow(SW_HIDE);
    m_chooseBushou.SetImage(151, FALSE);
    m_chooseTarget.SetImage(342, FALSE);
    m_ok.EnableWindow(FALSE);
    // The choice may arrive with a target or recruiter already set. Whatever is valid is shown at
    // once, and UpdateChance then enables OK if nothing more is needed.
    if (IsValidBushou(m_choice.GetTarget())) {
        m_text5234.SetText(m_choice.GetTarget()->GetFullName());
        SetBushou(m_choice.GetTarget());
        m_status.ShowWindow(SW_HIDE);
    }
    if (IsValidBushou(m_choice.GetRecruiter()))
        m_text5233.SetText(m_choice.GetRecruiter()->GetFullName());
    UpdateChance();
    return TRUE;
}

void CRecruitDlg::UpdateChance()
{
    // Leaves OK as it was. It is never disabled again after opening, since the handlers here
    // replace a pick with another but do not clear one.
    if (!m_choice.IsReady())
        return;
    const CBushouHandle recruiter = m_choice.GetRecruiter();
    // The variant is set from the preview before the text is fetched, so that the wording spoken
    // fits the estimate.
    SetMessageVariant(7137, m_choice.GetPreview());
    ShowBushouFaceMessage(recruiter,
                          GetMessageText(7137, 3, recruiter, recruiter->GetLordBushou(), m_choice.GetTarget()), 58);
    m_ok.EnableWindow(TRUE);
}

BOOL CRecruitDlg::ChooseFrom(const CBushouList& offer, bool recruiters, CBushouHandle& chosen)
{
    // Static together with the tab that points to it. Recruiters get this four-column tab and no
    // prompt, the ronin a prompt and no tab.
    static const uint8_t columns[] = {12, 7, 13, 98};
    static const CListColumnTab recruiterTab = {columns, 4, "錄用"};
    const bool picked = recruiters ? ChooseOneBushou(this, offer, &recruiterTab, nullptr, chosen)
                                   : ChooseOneBushou(this, offer, nullptr, "請選擇要錄用的浪人。", chosen);
    return picked ? TRUE : FALSE;
}

void CRecruitDlg::OnSelectBushou()
{
    CBushouHandle chosen;
    // A cancelled list or the same general again leaves the choice untouched. The steps after it
    // still run, so the current recruiter is selected in the hub and his estimate spoken again.
    if (ChooseFrom(m_choice.GetRecruiters(), true, chosen) && !chosen.IsEqual(m_choice.GetRecruiter())) {
        m_choice.SetRecruiter(chosen);
        m_text5233.SetText(chosen->GetFullName());
    }
    if (IsValidBushou(m_choice.GetRecruiter()))
        GetUiSink().SelectRecord(kHubBushou, m_choice.GetRecruiter()->GetId());
    UpdateChance();
}

void CRecruitDlg::OnSelectTarget()
{
    CBushouHandle chosen;
    // Works like OnSelectBushou, but the face and figures are also replaced, because they belong
    // to the ronin and not to the recruiter.
    if (ChooseFrom(m_choice.GetRonin(), false, chosen) && !chosen.IsEqual(m_choice.GetTarget())) {
        m_choice.SetTarget(chosen);
        SetBushou(chosen);
        m_status.ShowWindow(SW_HIDE);
        m_text5234.SetText(chosen->GetFullName());
    }
    if (IsValidBushou(m_choice.GetTarget()))
        GetUiSink().SelectRecord(kHubBushou, m_choice.GetTarget()->GetId());
    UpdateChance();
}

void RegisterRecruitDialogWindow() { RegisterRecruitDialog(RunRecruitDialog); }
