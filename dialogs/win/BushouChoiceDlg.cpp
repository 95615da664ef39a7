/*
 * Binds the template's controls to members, gives them their pictures and text colour when the
 * dialog opens, and fills in the general's part on each call of SetBushou. The two choose buttons
 * lead to virtual handlers that do nothing here, so the picking itself is left to the derived
 * dialog. SetBushou writes straight to the bound controls and therefore belongs after the dialog's
 * initialisation.
 */
#include "dialogs/win/BushouChoiceDlg.h"

#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

enum : int { kOkPicture = 334, kCancelPicture = 226 };
const COLORREF kLightText = RGB(248, 248, 248);

}  // namespace

BEGIN_MESSAGE_MAP(CBushouChoiceDlg, CVesk5Dlg)
    ON_BN_CLICKED(kChooseBushouButton, OnSelectBushou)
    ON_BN_CLICKED(kChooseTargetButton, OnSelectTarget)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CBushouChoiceDlg::CBushouChoiceDlg(CWnd* parent, int backgroundId, int titleId)
    : CVesk5Dlg(backgroundId, titleId, kGameDlgTitleStrip | kGameDlgCloseButton, kBushouChoiceTemplate, parent)
{
}

void CBushouChoiceDlg::DoDataExchange(CDataExchange* pDX)
{
    // The members are tied to their controls here, during the base OnInitDialog, so the code after
    // that call can already use them.
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, kBushouBattleText, m_battle);
    DDX_Control(pDX, kBushouPoliticsText, m_politics);
    DDX_Control(pDX, kBushouCommandText, m_command);
    DDX_Control(pDX, kBushouStatusText, m_status);
    DDX_Control(pDX, kBushouTargetPicture, m_targetPicture);
    DDX_Control(pDX, kBushouIntelligenceText, m_intelligence);
    DDX_Control(pDX, kBushouFacePicture, m_face);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kChooseTargetButton, m_chooseTarget);
    DDX_Control(pDX, kChooseBushouButton, m_chooseBushou);
    DDX_Control(pDX, kBushouChoiceText2, m_text5234);
    DDX_Control(pDX, kBushouChoiceText1, m_text5233);
}

BOOL CBushouChoiceDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    // Both pictures start empty, so the dialog opens without a face or a target until one is set.
    m_targetPicture.SetImage(nullptr, 5);
    m_face.SetImage(nullptr, 5);
    m_ok.SetImage(kOkPicture, TRUE);
    m_cancel.SetImage(kCancelPicture, TRUE);
    CColorStatic* const texts[] = {&m_text5233, &m_text5234, &m_battle, &m_politics,
                                   &m_command,  &m_status,   &m_intelligence};
    for (CColorStatic* text : texts)
        text->SetTextColor(kLightText, TRUE);
    return TRUE;
}

void CBushouChoiceDlg::SetBushou(CBushouHandle general)
{
    // Blanks everything that the valid case fills, so no value of an earlier general stays on
    // view. The target picture and the texts 5233 and 5234 are not touched in either case.
    if (!IsValidBushou(general)) {
        m_face.SetImage(nullptr, 5);
        CColorStatic* const texts[] = {&m_politics, &m_battle, &m_command, &m_intelligence, &m_status};
        for (CColorStatic* text : texts)
            text->SetText("");
        return;
    }
    m_face.LoadImage(general->GetFaceImageIndex(), 1, 5);
    m_politics.SetNumber(general->GetPolitics());
    m_battle.SetNumber(general->GetBattle());
    m_command.SetNumber(general->GetCommand());
    m_intelligence.SetNumber(general->GetIntelligence());
    m_status.SetText(general->GetStatusName());
}

void CBushouChoiceDlg::OnSelectBushou() {}
void CBushouChoiceDlg::OnSelectTarget() {}
void CBushouChoiceDlg::OnDestroy() { CVesk5Dlg::OnDestroy(); }
