#include "diplomacy/win/GaikouDialogs.h"

#include "dialogs/win/RecordListDlgs.h"
#include "map/win/MiddleMapDlg.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <memory>

namespace {

const COLORREF kGaikouLineColour = RGB(248, 248, 248);
const UINT kGaikouFrame = kGameDlgTitleStrip | kGameDlgCloseButton;

std::unique_ptr<CVesk5Dlg> MakeGaikouDlg(int kind, const CDiplomacyOffer& offer)
{
    switch (kind) {
    case 1: return std::unique_ptr<CVesk5Dlg>(new CGaikouAllianceDlg(offer, nullptr));
    case 2: return std::unique_ptr<CVesk5Dlg>(new CGaikouMarriageDlg(offer, nullptr));
    case 3: return std::unique_ptr<CVesk5Dlg>(new CGaikouAbsorbDlg(offer, nullptr));
    case 4: return std::unique_ptr<CVesk5Dlg>(new CGaikouAdviseDlg(offer, nullptr));
    case 5: return std::unique_ptr<CVesk5Dlg>(new CGaikouGiftDlg(offer, nullptr));
    case 6: return std::unique_ptr<CVesk5Dlg>(new CGaikouBreakAllianceDlg(offer, nullptr));
    case 7: return std::unique_ptr<CVesk5Dlg>(new CGaikouHelpDlg(offer, nullptr));
    default: return nullptr;
    }
}

int RunGaikouDialog(int kind, const CDiplomacyOffer& offer, CDiplomacyChoice& choice)
{
    std::unique_ptr<CVesk5Dlg> dlg = MakeGaikouDlg(kind, offer);
    if (!dlg || dlg->DoModal() != IDOK)
        return 0;
    if (auto* family = dynamic_cast<CGaikouDlg*>(dlg.get()))
        family->GetChoice().GetResult(choice);
    else if (auto* tie = dynamic_cast<CGaikouOfferDlg*>(dlg.get()))
        tie->GetChoice().GetResult(choice);
    return 1;
}

// The envoy from the general list: true when one was chosen.
bool ChooseGaikouEnvoy(CWnd* parent, const CBushouList& offer, CBushouHandle& chosen)
{
    CBushouListDlg dlg(offer, 1, parent);
    static const uint8_t columns[] = {12, 7, 13, 24, 99};
    dlg.SetCustomColumnSet(columns, 5, "外交交涉");
    if (dlg.DoModal() != IDOK)
        return false;
    CBushouList picked;
    dlg.GetSelection(picked);
    for (POSITION pos = picked.GetHeadPosition(); pos;) {
        const CBushouHandle g = picked.GetNext(pos);
        if (IsValidBushou(g)) {
            chosen = g;
            return true;
        }
    }
    return false;
}

// The house, or for absorption the castle, the middle map is left on. A
// house is taken only when the map confirms; the castle whatever it returns.
void PickGaikouTarget(CGaikouDialogChoice& choice)
{
    CMiddleMapDlg picker(nullptr, choice.IsCastleTarget() ? 7 : 8);
    if (choice.IsCastleTarget()) {
        picker.SetShiroChoices(choice.GetTargetCastles());
        picker.SetSelectedShiro(choice.GetTargetShiro());
        picker.DoModal();
        choice.PickCastle(picker.GetSelectedShiro());
        return;
    }
    picker.SetDaimyouChoices(choice.GetTargetDaimyouList());
    if (picker.DoModal() == IDOK)
        choice.PickDaimyou(picker.GetSelectedDaimyou());
}

void ShowGaikouPreview(const CGaikouDialogChoice& choice, CDIBButton& execute, CColorStatic& travelLine)
{
    execute.EnableWindow(choice.CanExecute() ? TRUE : FALSE);
    CString travel;
    choice.FormatTravelTime(travel);
    travelLine.SetText(travel);
    CString comment;
    if (choice.FormatPreview(comment))
        ShowBushouFaceMessage(choice.GetExecutor(), comment, 58);
}

const char* GaikouEnvoyName(const CGaikouDialogChoice& choice)
{
    return IsValidBushou(choice.GetExecutor()) ? choice.GetExecutor()->GetFullName() : "";
}

}  // namespace

void RegisterGaikouScenes();

CGaikouDlg::CGaikouDlg(int kind, const CDiplomacyOffer& offer, CWnd* parent)
    : CBouryakuDlg(parent, kGaikouDialogBackground, GetGaikouDialogRow(kind).titlePicture),
      m_choice(kind, offer)
{
}

BOOL CGaikouDlg::OnInitDialog()
{
    CBouryakuDlg::OnInitDialog();
    m_execute.SetWindowText(m_choice.GetRow().executeCaption);
    m_cancel.SetWindowText(m_choice.GetRow().cancelCaption);
    m_executorLine.SetText(GaikouEnvoyName(m_choice));
    m_targetLine.SetText("");
    UpdatePreview();
    return TRUE;
}

void CGaikouDlg::UpdatePreview() { ShowGaikouPreview(m_choice, m_execute, m_travelLine); }

void CGaikouDlg::OnCancel()
{
    m_choice.Clear();
    CBouryakuDlg::OnCancel();
}

void CGaikouDlg::OnSelectBushou()
{
    CBushouHandle chosen;
    if (ChooseGaikouEnvoy(this, m_choice.GetExecutors(), chosen) && m_choice.SetExecutor(chosen)) {
        m_executorLine.SetText(chosen->GetFullName());
        UpdatePreview();
    }
}

void CGaikouDlg::OnSelectTarget()
{
    PickGaikouTarget(m_choice);
    m_targetLine.SetText(m_choice.GetTargetName());
    UpdatePreview();
}

CGaikouOfferDlg::CGaikouOfferDlg(int kind, UINT templateId, const CDiplomacyOffer& offer, CWnd* parent)
    : CVesk5Dlg(kGaikouTieDialogBackground, GetGaikouDialogRow(kind).titlePicture, kGaikouFrame, templateId, parent),
      m_choice(kind, offer)
{
}

BOOL CGaikouOfferDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_execute.SetImage(334, FALSE);
    m_cancel.SetImage(226, FALSE);
    m_envoyButton.SetImage(151, FALSE);
    m_targetButton.SetImage(327, FALSE);
    m_offerButton.SetImage(m_choice.GetKind() == 2 ? 248 : 286, FALSE);
    for (CColorStatic* line : {&m_envoyLine, &m_targetLine, &m_travelLine})
        line->SetTextColor(kGaikouLineColour, FALSE);
    m_envoyLine.SetText(GaikouEnvoyName(m_choice));
    m_targetLine.SetText("");
    ShowOffering();
    UpdatePreview();
    return TRUE;
}

void CGaikouOfferDlg::UpdatePreview() { ShowGaikouPreview(m_choice, m_execute, m_travelLine); }

void CGaikouOfferDlg::OnCancel()
{
    m_choice.Clear();
    CVesk5Dlg::OnCancel();
}

void CGaikouOfferDlg::OnSelectBushou()
{
    CBushouHandle chosen;
    if (ChooseGaikouEnvoy(this, m_choice.GetExecutors(), chosen) && m_choice.SetExecutor(chosen)) {
        m_envoyLine.SetText(chosen->GetFullName());
        UpdatePreview();
    }
}

void CGaikouOfferDlg::OnSelectTarget()
{
    PickGaikouTarget(m_choice);
    m_targetLine.SetText(m_choice.GetTargetName());
    UpdatePreview();
}

void CGaikouOfferDlg::OnSelectOffering()
{
    bool picked = false;
    if (m_choice.GetKind() == 2) {
        CHimeListDlg dlg(m_choice.GetBrides(), 1, this);
        if (dlg.DoModal() == IDOK) {
            CHimeList chosen;
            dlg.GetSelection(chosen);
            picked = !chosen.IsEmpty() && m_choice.SetBride(chosen.GetHead());
        }
    } else {
        CItemListDlg dlg(m_choice.GetTreasures(), 1, this);
        if (dlg.DoModal() == IDOK) {
            CItemList chosen;
            dlg.GetSelection(chosen);
            picked = !chosen.IsEmpty() && m_choice.SetTreasure(chosen.GetHead());
        }
    }
    if (!picked)
        return;
    ShowOffering();
    UpdatePreview();
}

BEGIN_MESSAGE_MAP(CGaikouMarriageDlg, CGaikouOfferDlg)
    ON_BN_CLICKED(kMarriageEnvoyButton, OnEnvoyButton)
    ON_BN_CLICKED(kMarriageTargetButton, OnTargetButton)
    ON_BN_CLICKED(kMarriageBrideButton, OnBrideButton)
END_MESSAGE_MAP()

CGaikouMarriageDlg::CGaikouMarriageDlg(const CDiplomacyOffer& offer, CWnd* parent)
    : CGaikouOfferDlg(2, kGaikouMarriageTemplate, offer, parent)
{
}

void CGaikouMarriageDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, kMarriageTravelLine, m_travelLine);
    DDX_Control(pDX, kMarriageEnvoyButton, m_envoyButton);
    DDX_Control(pDX, kMarriageTargetButton, m_targetButton);
    DDX_Control(pDX, kMarriageBrideButton, m_offerButton);
    DDX_Control(pDX, kMarriageEnvoyLine, m_envoyLine);
    DDX_Control(pDX, kMarriageTargetLine, m_targetLine);
    DDX_Control(pDX, kMarriageBrideLine, m_brideLine);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, IDOK, m_execute);
}

const GameDlgControlPlace* CGaikouMarriageDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {IDOK, 66, 136, 48, 24},
        {IDCANCEL, 118, 136, 48, 24},
        {kMarriageEnvoyLine, 64, 12, 128, 16},
        {kMarriageTargetLine, 64, 44, 128, 16},
        {kMarriageBrideLine, 64, 76, 128, 16},
        {kMarriageTravelLine, 128, 104, 48, 16},
        {kMarriageTargetButton, 8, 40, 48, 24},
        {kMarriageBrideButton, 8, 72, 48, 24},
        {kMarriageEnvoyButton, 8, 8, 48, 24},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

void CGaikouMarriageDlg::ShowOffering()
{
    m_brideLine.SetTextColor(kGaikouLineColour, FALSE);
    const CHimeHandle bride = m_choice.GetBride();
    m_brideLine.SetText(IsValidHime(bride) ? bride->GetFullName() : "");
}

BEGIN_MESSAGE_MAP(CGaikouGiftDlg, CGaikouOfferDlg)
    ON_BN_CLICKED(kGiftEnvoyButton, OnEnvoyButton)
    ON_BN_CLICKED(kGiftTargetButton, OnTargetButton)
    ON_BN_CLICKED(kGiftTreasureButton, OnTreasureButton)
END_MESSAGE_MAP()

CGaikouGiftDlg::CGaikouGiftDlg(const CDiplomacyOffer& offer, CWnd* parent)
    : CGaikouOfferDlg(5, kGaikouGiftTemplate, offer, parent)
{
}

void CGaikouGiftDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, kGiftEnvoyLine, m_envoyLine);
    DDX_Control(pDX, IDOK, m_execute);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kGiftGradeLine, m_gradeLine);
    DDX_Control(pDX, kGiftTargetLine, m_targetLine);
    DDX_Control(pDX, kGiftNameLine, m_nameLine);
    DDX_Control(pDX, kGiftTravelLine, m_travelLine);
    DDX_Control(pDX, kGiftTargetButton, m_targetButton);
    DDX_Control(pDX, kGiftTreasureButton, m_offerButton);
    DDX_Control(pDX, kGiftEnvoyButton, m_envoyButton);
}

const GameDlgControlPlace* CGaikouGiftDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {IDOK, 66, 136, 48, 24},
        {IDCANCEL, 118, 136, 48, 24},
        {kGiftGradeLine, 64, 76, 48, 16},
        {kGiftEnvoyLine, 64, 12, 128, 16},
        {kGiftTargetLine, 64, 44, 128, 16},
        {kGiftNameLine, 120, 76, 104, 16},
        {kGiftTravelLine, 128, 104, 48, 16},
        {kGiftTargetButton, 8, 40, 48, 24},
        {kGiftTreasureButton, 8, 72, 48, 24},
        {kGiftEnvoyButton, 8, 8, 48, 24},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

void CGaikouGiftDlg::ShowOffering()
{
    m_gradeLine.SetTextColor(kGaikouLineColour, FALSE);
    m_nameLine.SetTextColor(kGaikouLineColour, FALSE);
    const CItemHandle treasure = m_choice.GetTreasure();
    m_nameLine.SetText(IsValidItem(treasure) ? treasure->GetName() : "");
    m_gradeLine.SetText(IsValidItem(treasure) ? treasure->GetAttrText(3) : "");
}

void RegisterDiplomacyDialogWindows()
{
    RegisterDiplomacyDialog(RunGaikouDialog);
    RegisterGaikouScenes();
}
