/*
 * Lets the player choose a marriage couple, a general to adopt or an heir. The marriage dialog has
 * two pickers, for groom and bride; adoption and heir share CFamilyChoiceDlg and differ by a
 * constant row of texts and numbers and by the choice object behind them. A pick is first offered
 * to the choice object and displayed only if that accepts it, after which the OK button follows
 * IsReady. The Run functions are registered as the hooks through which the dialogs are opened.
 */
#include "commands/win/FamilyDlgs.h"

#include "dialogs/win/OneBushouChoice.h"
#include "dialogs/win/RecordListDlgs.h"
#include "messages/MessageManager.h"
#include "records/Hime.h"
#include "runtime/UiSink.h"
#include "shell/SelectionHub.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

enum : int {
    kMarriageBackground = 543,
    kMarriageTitle = 67,
    kAdoptionBackground = 562,
    kAdoptionTitle = 142,
    kHeirBackground = 562,
    kHeirTitle = 87,
};

// The result says only whether OK was pressed; groom and bride are read from choice afterwards.
bool RunMarriageDialog(CMarriageChoice& choice)
{
    CMarriageDlg dlg(nullptr, kMarriageBackground, choice);
    return dlg.DoModal() == IDOK;
}

bool RunAdoptionDialog(CAdoptionChoice& choice)
{
    CAdoptionDlg dlg(nullptr, kAdoptionBackground, choice);
    return dlg.DoModal() == IDOK;
}

bool RunHeirDialog(CHeirChoice& choice)
{
    CHeirDlg dlg(nullptr, kHeirBackground, choice);
    return dlg.DoModal() == IDOK;
}

const uint8_t kAdoptionColumns[] = {9, 13, 14, 15, 16, 79};
// The column count must match the array named before it, 6 here. The three tip numbers stand in
// the order OK, Cancel, choose button, which GetToolTipText relies on.
const CFamilyChoiceRow kAdoptionRow = {
    kAdoptionTitle, 382, "請選擇要收為養子的武將。", {kAdoptionColumns, 6, "養子"}, {1224, 1225, 1223}, 2330,
};
const uint8_t kHeirColumns[] = {12, 9, 6, 13, 14, 15, 16};
// Built like the adoption row, with 7 columns.
const CFamilyChoiceRow kHeirRow = {
    kHeirTitle, 148, "請選擇作為繼承人的武將。", {kHeirColumns, 7, "隱居"}, {1177, 1178, 1176}, 2310,
};

// The single choice's layout of the adoption and heir dialogs.
const GameDlgControlPlace kSingleChoiceLayout[] = {
    {IDOK, 50, 172, 48, 24},
    {IDCANCEL, 102, 172, 48, 24},
    {kChooseBushouButton, 8, 8, 48, 24},
    {kBushouChoiceText1, 64, 12, 128, 16},
    {kBushouFacePicture, 8, 40, 96, 120},
    {kBushouPoliticsText, 160, 48, 24, 16},
    {kBushouBattleText, 160, 72, 24, 16},
    {kBushouCommandText, 160, 96, 24, 16},
    {kBushouIntelligenceText, 160, 120, 24, 16},
    {kBushouStatusText, 120, 144, 48, 16},
    {-1, 0, 0, 0, 0},
};

}  // namespace

// --- marriage

CMarriageDlg::CMarriageDlg(CWnd* parent, int backgroundId, CMarriageChoice& choice)
    : CBushouChoiceDlg(parent, backgroundId, kMarriageTitle), m_choice(choice)
{
}

const GameDlgControlPlace* CMarriageDlg::GetControlLayout()
{
    // Groom and bride stand side by side, the bride's controls starting at x = 200. The row with
    // id -1 ends the table.
    static const GameDlgControlPlace layout[] = {
        {IDOK, 114, 172, 48, 24},
        {IDCANCEL, 166, 172, 48, 24},
        {kChooseBushouButton, 8, 8, 48, 24},
        {kChooseTargetButton, 200, 8, 48, 24},
        {kBushouChoiceText1, 64, 12, 128, 16},
        {kBushouChoiceText2, 256, 12, 64, 16},
        {kBushouTargetPicture, 200, 40, 96, 120},
        {kBushouFacePicture, 8, 40, 96, 120},
        {kBushouPoliticsText, 160, 48, 24, 16},
        {kBushouBattleText, 160, 72, 24, 16},
        {kBushouCommandText, 160, 96, 24, 16},
        {kBushouIntelligenceText, 160, 120, 24, 16},
        {kBushouStatusText, 120, 144, 48, 16},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

// The choice may already hold a groom or a bride when the dialog opens, so each is tested and
// shown on its own. Update comes last and replaces the disabled state of OK with the real one.
BOOL CMarriageDlg::OnInitDialog()
{
    CBushouChoiceDlg::OnInitDialog();
    GetDlgItem(kBushouDetailButton1)->ShowWindow(SW_HIDE);
    GetDlgItem(kBushouDetailButton2)->ShowWindow(SW_HIDE);
    m_chooseBushou.SetImage(151, FALSE);
    m_chooseTarget.SetImage(248, FALSE);
    m_ok.EnableWindow(FALSE);
    if (IsValidBushou(m_choice.GetGroom()))
        ShowGroom();
    if (IsValidHime(m_choice.GetBride()))
        ShowBride();
    Update();
    return TRUE;
}

// Reads the groom without a test, so call it only when the choice holds a valid one.
void CMarriageDlg::ShowGroom()
{
    SetBushou(m_choice.GetGroom());
    m_text5233.SetText(m_choice.GetGroom()->GetFullName());
}

// The bride must be valid here too. Her name is stored as an index and turned into text by CHime.
void CMarriageDlg::ShowBride()
{
    m_targetPicture.LoadImage(m_choice.GetBride()->GetFacePicture(), 1, 5);
    m_text5234.SetText(CHime::GetGivenNameText(m_choice.GetBride()->GetGivenNameIndex()));
}

// Brings OK in line with the choice and selects the present groom and bride in the hub. Both
// pickers call it even after a cancel, where it repeats the same state.
void CMarriageDlg::Update()
{
    m_ok.EnableWindow(m_choice.IsReady());
    if (IsValidBushou(m_choice.GetGroom()))
        GetUiSink().SelectRecord(kHubBushou, m_choice.GetGroom()->GetId());
    if (IsValidHime(m_choice.GetBride()))
        GetUiSink().SelectRecord(kHubHime, m_choice.GetBride()->GetId());
}

void CMarriageDlg::OnSelectBushou()
{
    CBushouList offer;
    m_choice.GetGroomOffer(offer);
    static const uint8_t columns[] = {12, 7, 6, 13, 14, 15, 16};
    // The tab points at the static array above, and its 7 is that array's length.
    static const CListColumnTab tab = {columns, 7, "聯姻"};
    CBushouHandle chosen;
    // The order of the tests matters: SetGroom changes the choice, so it is reached only after a
    // confirmed pick of a different general. If it refuses, the old groom stays on show.
    if (ChooseOneBushou(this, offer, &tab, "請選擇要做女婿的武將。", chosen)
        && !chosen.IsEqual(m_choice.GetGroom()) && m_choice.SetGroom(chosen))
        ShowGroom();
    Update();
}

// Offers the brides and takes the first one selected. The offer is asked for anew at each click,
// as is the groom's, so it reflects the choice as it stands.
void CMarriageDlg::OnSelectTarget()
{
    CHimeList offer;
    m_choice.GetBrideOffer(offer);
    CHimeListDlg dlg(offer, 1, this);
    dlg.SetPrompt("請選擇要出嫁的公主。", FALSE);
    static const uint8_t columns[] = {9, 80};
    dlg.SetCustomColumnSet(columns, 2, "聯姻");
    if (dlg.DoModal() == IDOK) {
        CHimeList picked;
        dlg.GetSelection(picked);
        // GetHead needs a list that is not empty, hence the test before it.
        if (!picked.IsEmpty() && m_choice.SetBride(picked.GetHead()))
            ShowBride();
    }
    Update();
}

// --- the single choice: adoption and heir

CFamilyChoiceDlg::CFamilyChoiceDlg(CWnd* parent, int backgroundId, const CFamilyChoiceRow& row)
    : CBushouChoiceDlg(parent, backgroundId, row.title), m_row(row)
{
}

const GameDlgControlPlace* CFamilyChoiceDlg::GetControlLayout() { return kSingleChoiceLayout; }

// Finds the control's position and uses it as the index into the row's tips. For adoption the
// choose button is at position 2 and gets message 1223.
BOOL CFamilyChoiceDlg::GetToolTipText(int controlId, CString& text)
{
    const int controls[3] = {IDOK, IDCANCEL, kChooseBushouButton};
    for (int i = 0; i < 3; ++i) {
        if (controls[i] == controlId) {
            text = GetMessageText(m_row.tips[i], 0);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CFamilyChoiceDlg::OnInitDialog()
{
    CBushouChoiceDlg::OnInitDialog();
    // The single choice has no second person, so the target's controls and both detail buttons are
    // hidden. The casts give the braced list one element type, which the loop needs to deduce it.
    for (int id : {static_cast<int>(kChooseTargetButton), static_cast<int>(kBushouChoiceText2),
                   static_cast<int>(kBushouTargetPicture), static_cast<int>(kBushouDetailButton1),
                   static_cast<int>(kBushouDetailButton2)})
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    m_chooseBushou.SetImage(m_row.buttonPicture, FALSE);
    // A general already chosen is displayed at once, and OK may then be enabled from the start.
    if (IsValidBushou(GetChosen()))
        ShowChosen(GetChosen());
    m_ok.EnableWindow(IsReady());
    return TRUE;
}

// Only draws; storing the choice is up to Choose. The general must be valid, as the name is read
// without a test.
void CFamilyChoiceDlg::ShowChosen(CBushouHandle general)
{
    SetBushou(general);
    m_text5233.SetText(general->GetFullName());
}

// Picking the same general again or cancelling skips Choose, so the choice object is not
// disturbed. A general refused by Choose is not displayed.
void CFamilyChoiceDlg::OnSelectBushou()
{
    CBushouHandle chosen;
    if (ChooseOneBushou(this, GetCandidates(), &m_row.columns, m_row.prompt, chosen) && !chosen.IsEqual(GetChosen())
        && Choose(chosen))
        ShowChosen(chosen);
    m_ok.EnableWindow(IsReady());
}

// --- adoption

CAdoptionDlg::CAdoptionDlg(CWnd* parent, int backgroundId, CAdoptionChoice& choice)
    : CFamilyChoiceDlg(parent, backgroundId, kAdoptionRow), m_choice(choice)
{
}

// --- heir

CHeirDlg::CHeirDlg(CWnd* parent, int backgroundId, CHeirChoice& choice)
    : CFamilyChoiceDlg(parent, backgroundId, kHeirRow), m_choice(choice)
{
}

// Must run before one of these dialogs is asked for, since the hooks are how callers reach the
// windows.
void RegisterFamilyDialogWindows()
{
    RegisterMarriageDialog(RunMarriageDialog);
    RegisterAdoptionDialog(RunAdoptionDialog);
    RegisterHeirDialog(RunHeirDialog);
}
