/*
 * Lets the player settle a war council: who sorties, who serves as strategist, supply general and
 * vice-commanders, and which formations are used. The dialog owns the CWarCouncil, and its
 * handlers offer what the council allows, hand back the pick and end in ShowCouncil, which derives
 * names, pictures and enabled states from the council again. The council is started in the
 * constructor, before any control exists, and RunCouncilDialog copies the outcome from it after
 * the window has closed. The formation window is reached through a registered function pointer
 * shared by all councils.
 */
#include "corps/win/GungiDlg.h"

#include "battle/flow/win/WarJinkeiDlg.h"

#include "dialogs/win/RecordListDlgs.h"
#include "messages/MessageManager.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

namespace {

const COLORREF kCouncilText = RGB(248, 248, 248);
// While this is null, the formation buttons are disabled and OnChooseFormation returns at once.
CouncilFormationChooser g_councilFormationChooser = nullptr;

// A post nobody holds has an invalid handle and shows as an empty text.
const char* FullNameOf(CBushouHandle g) { return IsValidBushou(g) ? g->GetFullName() : ""; }

// The result of DoModal is not needed: choice is filled from the council however the window ended,
// even when OnInitDialog closed it at once, and the return value is always 1.
int RunCouncilDialog(const CWarCouncilRequest& request, CWarCouncilChoice& choice)
{
    CGungiDlg dlg(request, nullptr);
    dlg.DoModal();
    dlg.GetCouncil().Fill(choice);
    return 1;
}

} // namespace

// Returns the former chooser so that a caller can put it back later. Passing null turns the choice
// of formations off.
CouncilFormationChooser RegisterCouncilFormationChooser(CouncilFormationChooser chooser)
{
    CouncilFormationChooser previous = g_councilFormationChooser;
    g_councilFormationChooser = chooser;
    return previous;
}

void RegisterExpeditionDialogs()
{
    // The expedition is registered first, then its dialog table is read, one entry replaced and
    // the whole table set again. This keeps the table's other entries as they were.
    RegisterExpedition();
    CExpeditionDialogs dialogs = GetExpeditionDialogs();
    dialogs.holdCouncil = RunCouncilDialog;
    SetExpeditionDialogs(dialogs);
    RegisterCouncilFormationChooser(ChooseCouncilFormationInDialog);
}

CGungiDlg::CGungiDlg(const CWarCouncilRequest& request, CWnd* parent)
    : CVesk5Dlg(3002, 45, kGameDlgTitleStrip | kGameDlgCloseButton, kGungiTemplate, parent), m_council(request)
{
    // Must come before the window opens, since OnInitDialog reads the commander and the posts from
    // the council.
    m_council.Start();
}

void CGungiDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, kGungiSortieButton, m_sortieButton);
    DDX_Control(pDX, kGungiStrategistButton, m_strategistButton);
    DDX_Control(pDX, kGungiSupplyButton, m_supplyButton);
    DDX_Control(pDX, kGungiViceButton, m_viceButton);
    DDX_Control(pDX, kGungiMainFormation, m_mainFormation);
    DDX_Control(pDX, kGungiCommander, m_commander);
    DDX_Control(pDX, kGungiStrategist, m_strategist);
    DDX_Control(pDX, kGungiSupply, m_supply);
    DDX_Control(pDX, kGungiSortieCount, m_sortieCount);
    DDX_Control(pDX, kGungiSortieList, m_sortieList);
    // The ids of the vice-commanders' names and formation buttons run on without gaps, 5921 to
    // 5923 and 5931 to 5933. OnCommand relies on the same order to turn a button's id into a slot.
    for (int i = 0; i < 3; ++i) {
        DDX_Control(pDX, kGungiVice0 + i, m_vice[i]);
        DDX_Control(pDX, kGungiViceFormation0 + i, m_viceFormations[i]);
    }
}

const GameDlgControlPlace* CGungiDlg::GetControlLayout()
{
    // The vice-commanders' rows are 28 apart. A button is 24 high and a name 16, so the buttons
    // start 4 higher to share the name's middle line. The entry with id -1 ends the list.
    static const GameDlgControlPlace layout[] = {
        {IDOK, 428, 148, 48, 24},
        {kGungiCommander, 72, 12, 128, 16},
        {kGungiSortieButton, 272, 8, 48, 24},
        {kGungiSortieList, 324, 8, 152, 126},
        {kGungiSupply, 72, 152, 128, 16},
        {kGungiSupplyButton, 8, 148, 48, 24},
        {kGungiStrategist, 72, 40, 128, 16},
        {kGungiStrategistButton, 8, 36, 48, 24},
        {kGungiViceButton, 8, 64, 48, 24},
        {kGungiSortieCount, 352, 152, 48, 16},
        {kGungiVice0, 72, 68, 128, 16},
        {kGungiVice0 + 1, 72, 96, 128, 16},
        {kGungiVice0 + 2, 72, 124, 128, 16},
        {kGungiViceFormation0, 208, 64, 48, 24},
        {kGungiViceFormation0 + 1, 208, 92, 48, 24},
        {kGungiViceFormation0 + 2, 208, 120, 48, 24},
        {kGungiMainFormation, 208, 8, 48, 24},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CGungiDlg::GetToolTipText(int controlId, CString& text)
{
    switch (controlId) {
    case IDOK: text = "軍議結束"; return TRUE;
    case kGungiSortieButton: text = "選擇出征武將"; return TRUE;
    case kGungiViceButton: text = "選擇副將"; return TRUE;
    case kGungiSupplyButton: text = "選擇軍糧部隊"; return TRUE;
    case kGungiStrategistButton: text = "選擇軍師"; return TRUE;
    case kGungiViceFormation0:
    case kGungiViceFormation0 + 1:
    case kGungiViceFormation0 + 2: text = "選擇副將部隊陣形"; return TRUE;
    case kGungiMainFormation: text = "選擇主將部隊陣形"; return TRUE;
    default: return FALSE;
    }
}

BOOL CGungiDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    for (CColorStatic* s : {&m_strategist, &m_supply, &m_sortieCount, &m_vice[0], &m_vice[1], &m_vice[2], &m_commander})
        s->SetTextColor(kCouncilText, FALSE);
    m_sortieList.SetColors(kCouncilText, RGB(24, 40, 32), RGB(0, 192, 232), FALSE);
    m_strategistButton.SetImage(242, FALSE);
    m_supplyButton.SetImage(253, FALSE);
    m_viceButton.SetImage(238, FALSE);
    m_sortieButton.SetImage(371, FALSE);
    m_ok.SetImage(334, FALSE);
    // The commander's name is written only here, because nothing in this window replaces him;
    // ShowCouncil leaves it alone.
    m_commander.SetText(FullNameOf(m_council.GetCommander()));
    ShowCouncil();
    // When there is nothing to decide, ending the dialog during its initialisation closes it
    // before the player sees it. The council keeps what Start gave it, and RunCouncilDialog still
    // reads that.
    if (m_council.HasNothingToDecide()) {
        EndDialog(IDOK);
        return TRUE;
    }
    return TRUE;
}

void CGungiDlg::ShowCouncil()
{
    m_strategist.SetText(FullNameOf(m_council.GetStrategist()));
    m_supply.SetText(FullNameOf(m_council.GetSupplyGeneral()));
    // The formation buttons need a registered chooser as well as the council's consent. A
    // vice-commander's button also needs a valid general in his slot, but shares the main
    // formation's rule otherwise.
    const bool chooser = g_councilFormationChooser != nullptr;
    for (int i = 0; i < 3; ++i) {
        const CBushouHandle v = m_council.GetViceCommander(i);
        m_vice[i].SetText(FullNameOf(v));
        m_viceFormations[i].SetImage(CWarCouncil::GetFormationPicture(m_council.GetViceFormation(i)), TRUE);
        m_viceFormations[i].EnableWindow(IsValidBushou(v) && m_council.CanChooseMainFormation() && chooser);
    }
    m_mainFormation.SetImage(CWarCouncil::GetFormationPicture(m_council.GetMainFormation()), TRUE);
    m_mainFormation.EnableWindow(m_council.CanChooseMainFormation() && chooser);
    m_sortieButton.EnableWindow(m_council.MustChooseSortie());
    m_strategistButton.EnableWindow(m_council.CanChooseStrategist());
    m_supplyButton.EnableWindow(m_council.CanChooseSupplyGeneral());
    m_viceButton.EnableWindow(m_council.CanChooseViceCommanders());
    m_ok.EnableWindow(m_council.CanFinish());
    CString count;
    // Generals sortieing over all members, padded to a fixed width: 5 of 12 reads " 5/ 12". The
    // casts matter because Format takes its arguments untyped and %d expects an int.
    count.Format("%2d/%3d", static_cast<int>(m_council.GetSortieList().GetCount()),
                 static_cast<int>(m_council.GetMembers().GetCount()));
    m_sortieCount.SetText(count);
    // The list is emptied first, or each refresh would add the names once more.
    m_sortieList.ResetContent();
    const CBushouList& sortie = m_council.GetSortieList();
    for (POSITION pos = sortie.GetHeadPosition(); pos;)
        m_sortieList.AddString(FullNameOf(sortie.GetNext(pos)));
}

// The general list shared by all the roles. On cancel chosen is left untouched, which lets callers
// tell a cancelled window from an accepted but empty selection. The number passed with the columns
// must match the length of the array.
bool CGungiDlg::ChooseGenerals(const CBushouList& offer, int maxChoice, const char* prompt, const CBushouList& preset,
                               CBushouList& chosen)
{
    static const uint8_t columns[] = {12, 7, 13, 14, 15, 16, 90, 102, 100};
    CBushouListDlg dlg(offer, maxChoice, this);
    dlg.SetCustomColumnSet(columns, 9, "軍議");
    dlg.SetPrompt(prompt, FALSE);
    dlg.SwapOption(IsUnitLeaderRow);
    dlg.SetSelection(preset);
    if (dlg.DoModal() != IDOK)
        return false;
    dlg.GetSelection(chosen);
    return true;
}

void CGungiDlg::OnChooseSortieList()
{
    CBushouList offer;
    m_council.GetSortieChoices(offer);
    const int n = m_council.GetSortieChoiceCount();
    CString prompt;
    prompt.Format("請選擇%2d名武將出征。", n);
    // The work is done on a copy, and the commander is taken out of it, so the preselection, the
    // check and the list handed to SetSortieList all leave him out.
    CBushouList current(m_council.GetSortieList());
    current.RemoveHandle(m_council.GetCommander());
    // Repeats until the council accepts the number. Cancelling keeps the last selection and still
    // goes through the check, so it leaves the loop only if that selection is enough. If five are
    // wanted and the player confirms three that the council finds too few, the notice appears and
    // the list opens again with those three selected.
    for (;;) {
        CBushouList chosen;
        if (ChooseGenerals(offer, n, prompt, current, chosen))
            current.Copy(chosen);
        if (m_council.IsSortieChoiceEnough(current))
            break;
        CString notice;
        notice.Format("請選擇%2d武將。", n);
        ShowGameNotice(notice, 58);
    }
    m_council.SetSortieList(current);
    ShowCouncil();
}

void CGungiDlg::OnChooseStrategist()
{
    CBushouList offer, chosen;
    m_council.GetStrategistChoices(offer);
    // Cancelling, or confirming with nobody selected, keeps the present strategist. He can be
    // replaced here but not dismissed.
    if (ChooseGenerals(offer, 1, "請選擇作為軍師的武將。", CBushouList(), chosen) && !chosen.IsEmpty())
        m_council.ChooseStrategist(chosen.GetHead());
    ShowCouncil();
}

void CGungiDlg::OnChooseSupplyGeneral()
{
    // The council's own list is sorted, so the new order also appears in the sortie list box
    // afterwards, even if the player cancels.
    m_council.SortSortieBySoldiers();
    CBushouList chosen;
    if (ChooseGenerals(m_council.GetSortieList(), 1, "請選擇作為軍糧部隊的武將。", CBushouList(), chosen)
        && !chosen.IsEmpty())
        m_council.ChooseSupplyGeneral(chosen.GetHead());
    ShowCouncil();
}

void CGungiDlg::OnChooseViceCommanders()
{
    const int n = m_council.GetViceCommanderLimit();
    m_council.SortSortieBySoldiers();
    const int32_t numbers[10] = {n, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const CString prompt = GetMessageTextEx(nullptr, numbers, 15018u, 0);
    CBushouList chosen;
    // Unlike the single posts, an empty selection confirmed with OK is passed on to the council
    // too. Only cancelling leaves the vice-commanders as they were.
    if (ChooseGenerals(m_council.GetSortieList(), n, prompt, m_council.GetViceCommanders(), chosen))
        m_council.ChooseViceCommanders(chosen);
    ShowCouncil();
}

// Slots 0 to 2 are the vice-commanders and 3 is the commander, as OnCommand passes them.
void CGungiDlg::OnChooseFormation(int slot)
{
    if (!g_councilFormationChooser)
        return;
    // A vice-commander's window opens on his formation; the commander's on none.
    const int current = slot < 3 ? m_council.GetViceFormation(slot) : 0;
    // The answer is tested against the slot's mask before it is used, and its range is tested
    // before the shift, since -1 means no choice and shifting by a negative number is undefined.
    // With a mask of 5, bits 0 and 2 are set: kind 2 is taken, kind 1 is not.
    const int kind = g_councilFormationChooser(this, current, m_council.GetFormationChoiceMask(slot));
    // A kind outside what the slot's generals know is not taken.
    if (kind >= 0 && kind <= 8 && (m_council.GetFormationChoiceMask(slot) >> kind & 1)) {
        if (slot < 3)
            m_council.SetViceFormation(slot, kind);
        else
            m_council.SetMainFormation(kind);
    }
    ShowCouncil();
}

BOOL CGungiDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kGungiSortieButton: OnChooseSortieList(); return TRUE;
        case kGungiStrategistButton: OnChooseStrategist(); return TRUE;
        case kGungiSupplyButton: OnChooseSupplyGeneral(); return TRUE;
        case kGungiViceButton: OnChooseViceCommanders(); return TRUE;
        case kGungiViceFormation0:
        case kGungiViceFormation0 + 1:
        // The distance from the first button's id is the slot: 5933 gives 2.
        case kGungiViceFormation0 + 2: OnChooseFormation(LOWORD(wParam) - kGungiViceFormation0); return TRUE;
        case kGungiMainFormation: OnChooseFormation(3); return TRUE;
        default: break;
        }
    }
    return CVesk5Dlg::OnCommand(wParam, lParam);
}

void CGungiDlg::OnOK()
{
    // Tested again here because IDOK can also arrive without a click on the button, for example
    // from the Enter key.
    if (!m_council.CanFinish())
        return;
    CVesk5Dlg::OnOK();
}
