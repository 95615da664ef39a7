/*
 * Puts a diplomacy offer to the player in a modal dialog and hands back what was chosen.
 * RunGaikouDialog makes the dialog for a kind, runs it and copies the result out only when it
 * closes with IDOK. The state all the handlers share is m_choice: a target or an offering is
 * written there first, and the lines and the preview are then redrawn from it. CGaikouDlg carries
 * the common flow, while the marriage and gift dialogs bind a third row and fill it through the
 * virtual ShowOffering.
 */
#include "diplomacy/win/GaikouDialogs.h"

#include "dialogs/win/RecordListDlgs.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <memory>

namespace {

// The 5 in the table below is the length of this array, so the two have to change together.
const uint8_t kGaikouEnvoyColumnIds[] = {12, 7, 13, 24, 99};
const CListColumnTab kGaikouEnvoyColumns = {kGaikouEnvoyColumnIds, 5, "外交交涉"};

const CEnvoyDlgControls kMarriageControls = {kMarriageEnvoyButton, kMarriageEnvoyLine, kMarriageTravelLine,
                                             kMarriageTargetButton, kMarriageTargetLine};
const CEnvoyDlgControls kGiftControls = {kGiftEnvoyButton, kGiftEnvoyLine, kGiftTravelLine, kGiftTargetButton,
                                         kGiftTargetLine};

// The kinds here have to agree with the number each class passes to its CGaikouDlg constructor,
// since that number selects the caption row and the rules in m_choice. An unknown kind gives null,
// which RunGaikouDialog answers with 0.
std::unique_ptr<CGaikouDlg> MakeGaikouDlg(int kind, const CDiplomacyOffer& offer)
{
    switch (kind) {
    case 1: return std::unique_ptr<CGaikouDlg>(new CGaikouAllianceDlg(offer, nullptr));
    case 2: return std::unique_ptr<CGaikouDlg>(new CGaikouMarriageDlg(offer, nullptr));
    case 3: return std::unique_ptr<CGaikouDlg>(new CGaikouAbsorbDlg(offer, nullptr));
    case 4: return std::unique_ptr<CGaikouDlg>(new CGaikouAdviseDlg(offer, nullptr));
    case 5: return std::unique_ptr<CGaikouDlg>(new CGaikouGiftDlg(offer, nullptr));
    case 6: return std::unique_ptr<CGaikouDlg>(new CGaikouBreakAllianceDlg(offer, nullptr));
    case 7: return std::unique_ptr<CGaikouDlg>(new CGaikouHelpDlg(offer, nullptr));
    default: return nullptr;
    }
}

// An unknown kind and a cancelled dialog both give 0, and this function then leaves choice
// untouched.
int RunGaikouDialog(int kind, const CDiplomacyOffer& offer, CDiplomacyChoice& choice)
{
    std::unique_ptr<CGaikouDlg> dlg = MakeGaikouDlg(kind, offer);
    if (!dlg || dlg->DoModal() != IDOK)
        return 0;
    // The result lives in the dialog's own m_choice, so it has to be copied out before dlg goes
    // out of scope.
    dlg->GetChoice().GetResult(choice);
    return 1;
}

}  // namespace

void RegisterGaikouScenes();

CGaikouDlg::CGaikouDlg(int kind, const CDiplomacyOffer& offer, CWnd* parent)
    : CBouryakuDlg(parent, kGaikouDialogBackground, GetGaikouDialogRow(kind).titlePicture),
      m_choice(kind, offer)
{
}

// For templates with control ids of their own: the controls table tells the envoy frame which ids
// to use in place of those of template 230.
CGaikouDlg::CGaikouDlg(int kind, UINT templateId, const CEnvoyDlgControls& controls, const CDiplomacyOffer& offer,
                       CWnd* parent)
    : CBouryakuDlg(parent, kGaikouTieDialogBackground, GetGaikouDialogRow(kind).titlePicture, templateId, controls),
      m_choice(kind, offer)
{
}

BOOL CGaikouDlg::OnInitDialog()
{
    // Has to come first: MFC runs DoDataExchange from the base OnInitDialog, and only then are the
    // buttons and lines below bound to windows.
    CBouryakuDlg::OnInitDialog();
    // Only the marriage and gift dialogs bind m_offerButton to a control, so the image waits on
    // the choice having an offering. Kind 2 takes image 248, any other kind 286.
    if (m_choice.HasOffering())
        m_offerButton.SetImage(m_choice.GetKind() == 2 ? 248 : 286, FALSE);
    ShowStart(m_choice.GetRow().executeCaption, m_choice.GetRow().cancelCaption, m_choice.GetExecutor());
    ShowOffering();
    ShowPreview(m_choice);
    return TRUE;
}

void CGaikouDlg::OnCancel()
{
    // Empties the choice before the base closes the dialog, so GetChoice has no abandoned pick to
    // give afterwards.
    m_choice.Clear();
    CBouryakuDlg::OnCancel();
}

void CGaikouDlg::OnSelectBushou() { ChooseExecutor(m_choice, &kGaikouEnvoyColumns, nullptr); }

// The house, or for absorption the castle, the middle map is left on. A
// house is taken only when the map confirms; the castle whatever it returns.
void CGaikouDlg::OnSelectTarget()
{
    if (m_choice.IsCastleTarget()) {
        // The map call needs this flag, but this branch does not read it.
        bool confirmed = false;
        m_choice.PickCastle(PickCastleOnMiddleMap(m_choice.GetTargetCastles(), m_choice.GetTargetShiro(), confirmed));
    } else {
        CDaimyouHandle house;
        if (PickHouseOnMiddleMap(m_choice.GetTargetDaimyouList(), house))
            m_choice.PickDaimyou(house);
    }
    // Runs even when no new house was taken; the line is then written again from the target
    // m_choice still holds.
    m_targetLine.SetText(m_choice.GetTargetName());
    ShowPreview(m_choice);
}

// Kind 2 offers brides, any other kind treasures. A pick counts only if the list closed with IDOK,
// something was selected and m_choice accepted it; otherwise the row and the preview stay as they
// were.
void CGaikouDlg::OnSelectOffering()
{
    bool picked = false;
    if (m_choice.GetKind() == 2) {
        CHimeListDlg dlg(m_choice.GetBrides(), 1, this);
        if (dlg.DoModal() == IDOK) {
            CHimeList chosen;
            dlg.GetSelection(chosen);
            // The empty test has to stand before GetHead, as the list can close with IDOK and
            // nothing selected.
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
    ShowPreview(m_choice);
}

// The template has its own button ids, so the entries of CBouryakuDlg do not match them and the
// shared handlers are mapped again here. CGaikouDlg declares no map, so the chain goes on to that
// of CBouryakuDlg.
BEGIN_MESSAGE_MAP(CGaikouMarriageDlg, CGaikouDlg)
    ON_BN_CLICKED(kMarriageEnvoyButton, OnExecutorButton)
    ON_BN_CLICKED(kMarriageTargetButton, OnTargetButton)
    ON_BN_CLICKED(kMarriageBrideButton, OnOfferingButton)
END_MESSAGE_MAP()

CGaikouMarriageDlg::CGaikouMarriageDlg(const CDiplomacyOffer& offer, CWnd* parent)
    : CGaikouDlg(2, kGaikouMarriageTemplate, kMarriageControls, offer, parent)
{
}

void CGaikouMarriageDlg::DoDataExchange(CDataExchange* pDX)
{
    CGaikouDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kMarriageBrideButton, m_offerButton);
    DDX_Control(pDX, kMarriageBrideLine, m_brideLine);
}

// The table is static because the caller gets a pointer to it, and it ends with the -1 row. The
// third row pushes the lower controls down by 32 against the plot frame: the travel line from 72
// to 104, the execute and cancel buttons from 104 to 136.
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
    ColourLine(m_brideLine);
    // Before a bride is chosen the handle may not be valid, so the line is emptied instead of
    // reading a name through it.
    const CHimeHandle bride = m_choice.GetBride();
    m_brideLine.SetText(IsValidHime(bride) ? bride->GetFullName() : "");
}

BEGIN_MESSAGE_MAP(CGaikouGiftDlg, CGaikouDlg)
    ON_BN_CLICKED(kGiftEnvoyButton, OnExecutorButton)
    ON_BN_CLICKED(kGiftTargetButton, OnTargetButton)
    ON_BN_CLICKED(kGiftTreasureButton, OnOfferingButton)
END_MESSAGE_MAP()

CGaikouGiftDlg::CGaikouGiftDlg(const CDiplomacyOffer& offer, CWnd* parent)
    : CGaikouDlg(5, kGaikouGiftTemplate, kGiftControls, offer, parent)
{
}

void CGaikouGiftDlg::DoDataExchange(CDataExchange* pDX)
{
    CGaikouDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kGiftTreasureButton, m_offerButton);
    DDX_Control(pDX, kGiftGradeLine, m_gradeLine);
    DDX_Control(pDX, kGiftNameLine, m_nameLine);
}

// The treasure row holds two lines side by side: the grade takes 64 to 112 (64 + 48) and the name
// starts at 120. A wider grade line needs the name moved too.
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
    ColourLine(m_gradeLine);
    ColourLine(m_nameLine);
    // One handle feeds both lines, so grade and name belong to the same treasure or are both
    // empty.
    const CItemHandle treasure = m_choice.GetTreasure();
    m_nameLine.SetText(IsValidItem(treasure) ? treasure->GetName() : "");
    m_gradeLine.SetText(IsValidItem(treasure) ? treasure->GetAttrText(3) : "");
}

// RunGaikouDialog has internal linkage, so other code can reach it only through the pointer handed
// over here.
void RegisterDiplomacyDialogWindows()
{
    RegisterDiplomacyDialog(RunGaikouDialog);
    RegisterGaikouScenes();
}
