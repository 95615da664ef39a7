/*
 * Runs the window in which the clan's head gives treasures or kani to a chosen general and takes
 * them back. The head's panel and lists stand on the left, the general's on the right, and the
 * mode decides whether the treasure lists or the kani lists are visible. Buttons act on the choice
 * object alone; ShowPanels then redraws everything from it, and UpdateButtons sets what may be
 * pressed next. OK commits the changes, Cancel calls the choice's Cancel, and picking another
 * general may require a commit first.
 */
#include "commands/win/RewardDlg.h"

#include "commands/RewardPunishCommand.h"
#include "messages/MessageManager.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

const COLORREF kLight = RGB(248, 248, 248), kHigher = RGB(0, 255, 0), kLower = RGB(255, 0, 0);
const UINT kFramed = kGameDlgTitleStrip | kGameDlgCloseButton;
enum : int { kBackground = 592, kTitle = 127, kTreasureModePicture = 293, kKaniModePicture = 286 };

// Per panel: name, castle, politics, battle, command, intelligence, then the
// infantry, cavalry, spear and navy grades.
const int kTextIds[2][10] = {{5511, 5520, 5512, 5514, 5516, 5518, 5513, 5515, 5517, 5519},
                             {5541, 5550, 5542, 5544, 5546, 5548, 5543, 5545, 5547, 5549}};
// This table and kSkills run in parallel, and the same index also gives the control and its place
// in the layout. Skill 4 is picture 444, HasRecruitSkill, and controls 5525 on the left and 5556
// on the right.
const int kSkillPictures[13] = {429, 439, 420, 399, 444, 434, 400, 423, 422, 427, 419, 397, 442};
int (CBushou::*const kSkills[13])() const = {
    &CBushou::HasAgricultureSkill, &CBushou::HasCommerceSkill, &CBushou::HasConstructionSkill,
    &CBushou::HasDiplomacySkill,   &CBushou::HasRecruitSkill,  &CBushou::HasTacticRenpatsu,
    &CBushou::HasTacticKasen,      &CBushou::HasTacticTotsuki, &CBushou::HasTacticKitetsu,
    &CBushou::HasNinja,            &CBushou::HasSwordsman,     &CBushou::HasTeaMaster,
    &CBushou::HasMonk};
const char* const kGrades[6] = {"Ｅ", "Ｄ", "Ｃ", "Ｂ", "Ａ", "Ｓ"};

// Grades 0 to 5 run from Ｅ to Ｓ; a value outside that range shows a dash instead of reading past
// the table.
const char* Grade(int v) { return v >= 0 && v <= 5 ? kGrades[v] : "－"; }

// The sign of Compare decides: positive is green, negative red, and zero keeps the light colour of
// the other texts.
COLORREF Colour(int now, int baseline)
{
    const int c = CRewardChoice::Compare(now, baseline);
    return c > 0 ? kHigher : c < 0 ? kLower : kLight;
}

// The result of DoModal is not needed, as OnOK and OnCancel have already told the choice to commit
// or cancel.
void RunRewardDialog(CRewardChoice& choice)
{
    CRewardDlg dlg(nullptr, choice);
    dlg.DoModal();
}

}  // namespace

CRewardBushouListDlg::CRewardBushouListDlg(const CBushouList& offered, int maxChoice, CWnd* parent)
    : CBushouListDlg(offered, maxChoice, parent)
{
}

// Replaces the caller's list with the rows of this one. Without a result list set there is nowhere
// to write, and nothing happens.
void CRewardBushouListDlg::WriteBack()
{
    if (!m_result)
        return;
    CBushouList rows;
    GetAll(rows);
    m_result->RemoveAll();
    m_result->Union(rows);
}

void CRewardBushouListDlg::OnOK()
{
    WriteBack();
    CBushouListDlg::OnOK();
}

// Cancel hands the rows back just as OK does, so their order is kept even when nobody is picked.
// In both handlers this comes before the base closes the window.
void CRewardBushouListDlg::OnCancel()
{
    WriteBack();
    CBushouListDlg::OnCancel();
}

BEGIN_MESSAGE_MAP(CRewardDlg, CVesk5Dlg)
    ON_BN_CLICKED(kRewardPick, OnPick)
    ON_BN_CLICKED(kRewardGive, OnGive)
    ON_BN_CLICKED(kRewardStrip, OnStrip)
    ON_BN_CLICKED(kRewardMode, OnMode)
END_MESSAGE_MAP()

CRewardDlg::CRewardDlg(CWnd* parent, CRewardChoice& choice)
    : CVesk5Dlg(kBackground, kTitle, kFramed, kRewardTemplate, parent), m_choice(choice)
{
}

void CRewardDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kRewardPick, m_pick);
    DDX_Control(pDX, kRewardGive, m_give);
    DDX_Control(pDX, kRewardStrip, m_strip);
    DDX_Control(pDX, kRewardMode, m_mode);
    DDX_Control(pDX, kRewardHeadTreasures, m_headTreasures);
    DDX_Control(pDX, kRewardHeadKani, m_headKani);
    DDX_Control(pDX, kRewardTreasures, m_treasures);
    DDX_Control(pDX, kRewardKani, m_kani);
    DDX_Control(pDX, 5510, m_faces[0]);
    DDX_Control(pDX, 5540, m_faces[1]);
    DDX_Control(pDX, kRewardLoyalty, m_loyalty);
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 10; ++i)
            DDX_Control(pDX, kTextIds[side][i], m_texts[side][i]);
        for (int s = 0; s < 13; ++s)
            DDX_Control(pDX, (side ? 5552 : 5521) + s, m_skills[side][s]);
    }
}

const GameDlgControlPlace* CRewardDlg::GetControlLayout()
{
    static GameDlgControlPlace layout[80];
    static bool built = false;
    // The table is built on the first call and reused afterwards. It takes 60 entries with the end
    // mark, within the 80 reserved; add does not check, so keep count when adding controls.
    if (built)
        return layout;
    built = true;
    int n = 0;
    auto add = [&](int id, int x, int y, int w, int h) { layout[n++] = {id, x, y, w, h}; };
    add(IDOK, 254, 408, 48, 24);
    add(IDCANCEL, 306, 408, 48, 24);
    add(kRewardPick, 280, 8, 48, 24);
    add(kRewardGive, 280, 264, 48, 24);
    add(kRewardStrip, 280, 316, 48, 24);
    add(kRewardMode, 280, 368, 48, 24);
    // Treasure and kani lists of one side share a rectangle, as ShowMode shows only one of the
    // two.
    add(kRewardHeadTreasures, 8, 248, 264, 144);
    add(kRewardHeadKani, 8, 248, 264, 144);
    add(kRewardTreasures, 336, 248, 264, 144);
    add(kRewardKani, 336, 248, 264, 144);
    for (int side = 0; side < 2; ++side) {
        // The right panel is the left one moved by 328, so the name at x 116 stands at 444 on the
        // right.
        const int dx = side * 328;
        add(side ? 5540 : 5510, 8 + dx, 8, 96, 120);
        add(kTextIds[side][0], 116 + dx, 8, 128, 16);
        add(kTextIds[side][1], 48 + dx, 136, 96, 16);
        for (int i = 0; i < 4; ++i) {
            add(kTextIds[side][2 + i], 156 + dx, 36 + 24 * i, 24, 16);
            add(kTextIds[side][6 + i], 236 + dx, 36 + 24 * i, 16, 16);
        }
        static const int sx[13] = {8, 56, 104, 152, 200, 8, 56, 104, 152, 8, 56, 104, 152};
        static const int sy[13] = {160, 160, 160, 160, 160, 188, 188, 188, 188, 216, 216, 216, 216};
        // The fifth skill on the right sits 4 further left than the shift alone would put it: 200
        // + 328 - 4 = 524.
        for (int s = 0; s < 13; ++s)
            add((side ? 5552 : 5521) + s, sx[s] + dx - (side && s == 4 ? 4 : 0), sy[s], 48, 24);
    }
    add(kRewardLoyalty, 544, 136, 24, 16);
    add(-1, 0, 0, 0, 0);
    return layout;
}

BOOL CRewardDlg::GetToolTipText(int controlId, CString& text)
{
    int message = 0;
    switch (controlId) {
    case IDOK: message = 1218; break;
    case IDCANCEL: message = 1219; break;
    case kRewardPick: message = 1213; break;
    case kRewardGive: message = 1214; break;
    case kRewardStrip: message = 1215; break;
    case kRewardMode: message = m_choice.GetMode() == kRewardTreasureMode ? 1216 : 1217; break;
    default: return FALSE;
    }
    text = GetMessageText(static_cast<uint32_t>(message), 0);
    return TRUE;
}

BOOL CRewardDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    static const uint8_t treasureColumns[] = {2, 3};
    static const uint8_t kaniColumns[] = {1};
    m_headTreasures.SetCustomColumnSet(treasureColumns, 2, "家寶");
    m_treasures.SetCustomColumnSet(treasureColumns, 2, "家寶");
    m_headKani.SetCustomColumnSet(kaniColumns, 1, "官位");
    m_kani.SetCustomColumnSet(kaniColumns, 1, "官位");
    m_ok.SetImage(334, FALSE);
    m_cancel.SetImage(226, FALSE);
    m_pick.SetImage(151, FALSE);
    m_give.SetImage(251, FALSE);
    m_strip.SetImage(147, FALSE);
    for (int side = 0; side < 2; ++side) {
        for (CColorStatic& t : m_texts[side])
            t.SetTextColor(kLight, FALSE);
        for (int s = 0; s < 13; ++s)
            m_skills[side][s].LoadImage(kSkillPictures[s], 2, 5);
    }
    m_loyalty.SetTextColor(kLight, FALSE);
    // The lists are filled first, because ShowMode ends in UpdateButtons, which counts the marks
    // in them.
    ShowPanels();
    ShowMode();
    return TRUE;
}

void CRewardDlg::ShowPanels()
{
    // Both arrays are indexed by side, 0 for the head and 1 for the chosen general, like m_texts,
    // m_faces and m_skills.
    const CBushouHandle people[2] = {m_choice.GetHead(), m_choice.GetChosen()};
    const CRewardFigures* baselines[2] = {&m_choice.GetHeadBaseline(), &m_choice.GetChosenBaseline()};
    for (int side = 0; side < 2; ++side) {
        const CBushouHandle g = people[side];
        CColorStatic* t = m_texts[side];
        // With nobody on this side the panel is blanked and the skills are set to phase 1, the one
        // for a skill not held. The continue is needed because the code below dereferences g.
        if (!IsValidBushou(g)) {
            m_faces[side].SetImage(nullptr, 5);
            for (int i = 0; i < 10; ++i)
                t[i].SetText("");
            for (CDIBStatic& s : m_skills[side])
                s.SetPhase(1);
            continue;
        }
        m_faces[side].LoadImage(g->GetFaceImageIndex(), 1, 5);
        t[0].SetText(g->GetFullName());
        t[1].SetText(IsValidShiro(g->GetCastle()) ? g->GetCastle()->GetFullName() : "");
        const CRewardFigures now = CRewardFigures::Of(g, false);
        // The first four values are abilities shown as numbers, the other four are troop grades
        // shown as letters. The offset of 2 skips name and castle: value[5] goes to text 7, the
        // cavalry grade. Each is coloured by its difference from the baseline.
        for (int i = 0; i < 8; ++i) {
            if (i < 4)
                t[2 + i].SetNumber(now.value[i]);
            else
                t[2 + i].SetText(Grade(now.value[i]));
            t[2 + i].SetTextColor(Colour(now.value[i], baselines[side]->value[i]), TRUE);
        }
        for (int s = 0; s < 13; ++s)
            m_skills[side][s].SetPhase((g.Get()->*kSkills[s])() ? 0 : 1);
    }
    const CBushouHandle chosen = m_choice.GetChosen();
    // Loyalty is shown for the chosen general only, so it is handled outside the loop over both
    // sides.
    if (IsValidBushou(chosen)) {
        m_loyalty.SetNumber(chosen->GetLoyalty());
        m_loyalty.SetTextColor(Colour(chosen->GetLoyalty(), m_choice.GetChosenBaseline().value[CRewardFigures::Loyalty]),
                               TRUE);
    } else {
        m_loyalty.SetText("");
    }
    // All four lists are refilled whichever mode is visible, which is why OnMode can switch
    // without calling ShowPanels.
    CItemList items;
    CKaniList ranks;
    m_choice.GetHeadTreasures(items);
    m_headTreasures.Fill(items, 350, nullptr, -1);
    m_choice.GetGrantableKani(ranks);
    m_headKani.Fill(ranks, 1, nullptr, -1);
    m_choice.GetChosenTreasures(items);
    m_treasures.Fill(items, 350, nullptr, -1);
    m_choice.GetChosenKani(ranks);
    m_kani.Fill(ranks, 1, nullptr, -1);
}

void CRewardDlg::ShowMode()
{
    const bool treasures = m_choice.GetMode() == kRewardTreasureMode;
    m_headTreasures.ShowWindow(treasures ? SW_SHOW : SW_HIDE);
    m_treasures.ShowWindow(treasures ? SW_SHOW : SW_HIDE);
    m_headKani.ShowWindow(treasures ? SW_HIDE : SW_SHOW);
    m_kani.ShowWindow(treasures ? SW_HIDE : SW_SHOW);
    m_mode.SetImage(treasures ? kTreasureModePicture : kKaniModePicture, TRUE);
    // Every switch: a stale state must not let a button through.
    UpdateButtons();
}

void CRewardDlg::UpdateButtons()
{
    // Only the two lists of the current mode are counted; a mark left in a hidden list does not
    // enable anything.
    bool markedHead = false, markedChosen = false;
    if (m_choice.GetMode() == kRewardTreasureMode) {
        CItemList a, b;
        markedHead = m_headTreasures.GetChosen(a) > 0;
        markedChosen = m_treasures.GetChosen(b) > 0;
    } else {
        CKaniList a, b;
        markedHead = m_headKani.GetChosen(a) > 0;
        markedChosen = m_kani.GetChosen(b) > 0;
    }
    const CRewardButtons buttons = m_choice.GetButtons(markedHead, markedChosen);
    m_give.EnableWindow(buttons.give);
    m_strip.EnableWindow(buttons.strip);
    m_ok.EnableWindow(buttons.ok);
    // The mode button keeps its earlier state in a single case: a valid general is chosen, the
    // kani are shown and buttons.mode is false. Otherwise it follows buttons.mode.
    if (!IsValidBushou(m_choice.GetChosen()) || buttons.mode || m_choice.GetMode() == kRewardTreasureMode)
        m_mode.EnableWindow(buttons.mode);
}

BOOL CRewardDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    const BOOL handled = CVesk5Dlg::OnNotify(wParam, lParam, pResult);
    // The notice comes after an item has changed, so the new marks are the ones counted. Testing a
    // range relies on the four lists' ids lying between these two.
    if (hdr && hdr->code == LVN_ITEMCHANGED && hdr->idFrom >= kRewardHeadTreasures && hdr->idFrom <= kRewardKani)
        UpdateButtons();
    return handled;
}

bool CRewardDlg::ConfirmCommit()
{
    return GetUiSink().ShowMessage(GetMessageText(10029, 1, m_choice.GetChosen()), MB_OKCANCEL) == IDOK;
}

void CRewardDlg::OnPick()
{
    // Pending changes to the present general must be committed before another is picked. Declining
    // leaves everything as it was; once agreed, the commit stands even if the list is then
    // cancelled.
    if (!m_choice.CanPickWithoutCommit()) {
        if (!ConfirmCommit())
            return;
        m_choice.Commit();
        ShowPanels();
    }
    CRewardBushouListDlg list(m_choice.GetOffered(), 1, this);
    list.SetPrompt("請選擇要進行賞罰的武將。", FALSE);
    static const uint8_t columns[] = {12, 7, 9, 10, 13, 14, 16, 15};
    list.SetCustomColumnSet(columns, 8, "賞罰");
    CBushouList order;
    // Set before DoModal, since WriteBack fills the order while the list closes.
    list.SetResultList(&order);
    const bool ok = list.DoModal() == IDOK;
    // Taken over after a cancel as well. An empty order is ignored, so the offered generals are
    // not replaced by nothing.
    if (!order.IsEmpty())
        m_choice.SetOfferedOrder(order);
    CBushouList picked;
    if (ok && list.GetSelection(picked) > 0)
        m_choice.Pick(picked.GetValidAt(0));
    ShowPanels();
    ShowMode();
}

void CRewardDlg::OnGive()
{
    if (m_choice.GetMode() == kRewardTreasureMode) {
        // All marked treasures are given in one call, whereas of the kani only the first selected
        // is granted; the count test keeps GetHead from being called on an empty list.
        CItemList marked;
        m_headTreasures.GetChosen(marked);
        m_choice.Give(marked);
    } else {
        CKaniList selected;
        if (m_headKani.GetChosen(selected) > 0)
            m_choice.Grant(selected.GetHead());
    }
    ShowPanels();
    UpdateButtons();
}

void CRewardDlg::OnStrip()
{
    if (m_choice.GetMode() == kRewardTreasureMode) {
        CItemList marked;
        m_treasures.GetChosen(marked);
        m_choice.Strip(marked);
    } else {
        // The selection serves only as a condition here: StripKani is not told which rank was
        // selected.
        CKaniList selected;
        if (m_kani.GetChosen(selected) > 0)
            m_choice.StripKani();
    }
    ShowPanels();
    UpdateButtons();
}

void CRewardDlg::OnMode()
{
    m_choice.SwitchMode();
    ShowMode();
}

void CRewardDlg::OnOK()
{
    // Commits before the base ends the dialog. Changes agreed to in OnPick have already been
    // committed by then.
    m_choice.Commit();
    CVesk5Dlg::OnOK();
}

void CRewardDlg::OnCancel()
{
    m_choice.Cancel();
    CVesk5Dlg::OnCancel();
}

void RegisterRewardDialogWindow() { RegisterRewardDialog(RunRewardDialog); }
