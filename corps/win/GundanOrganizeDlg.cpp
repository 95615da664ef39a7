/*
 * Shows the division of one corps into two, or the exchange between two, and passes the player's
 * actions on to a CGundanOrganizeChoice that it holds by reference. The window keeps no goods or
 * generals of its own. A handler reads the control, calls the choice, then fills the controls
 * again from what the choice now holds, so a refused or limited change shows at once. Side 0
 * stands on the left and side 1 on the right, and the same index runs through the id tables, the
 * control arrays and the calls to the choice. The controls must be bound and the sliders given
 * their ranges before the first ShowAll.
 */
#include "corps/win/GundanOrganizeDlg.h"

#include "corps/GundanCommand.h"
#include "messages/MessageManager.h"
#include "records/GundanUnit.h"
#include "runtime/GameDlgLayout.h"
#include "world/Bushou.h"
#include "world/DisplayStrings.h"
#include "world/Validity.h"

#include <algorithm>

namespace {

const COLORREF kOrganizeLight = RGB(248, 248, 248);
// Per side, in the order of EGundanGood.
const int kOrganizeSliders[2][kGoodCount] = {{2092, 2093, 2094, 2095, 2123}, {2105, 2106, 2107, 2108, 2124}};
// Commander, generals, ration months, cannons, ironclads, speed grade.
const int kOrganizeStatics[2][6] = {{2113, 2097, 2096, 2116, 2117, 2115}, {2103, 2110, 2109, 2120, 2121, 2119}};
// These index the second dimension of m_info and must keep the column order of kOrganizeStatics,
// because DoDataExchange binds m_info[s][i] to kOrganizeStatics[s][i]. For example,
// m_info[1][kOCannons] is control 2120.
enum { kOName, kOCount, kOMonths, kOCannons, kOIronclads, kOSpeed };

// The result only tells how the window closed. The division itself is left in choice, which the
// dialog changes in place while it is open.
bool RunOrganizeWindow(CGundanOrganizeChoice& choice)
{
    CGundanOrganizeDlg dlg(nullptr, choice);
    return dlg.DoModal() == IDOK;
}

}  // namespace

// Gives -1 for a side or good outside the table, so a caller can pass unchecked numbers. Side 1
// with good 0 gives 2105.
int GetGundanOrganizeSliderId(int side, int good)
{
    return side >= 0 && side < 2 && good >= 0 && good < kGoodCount ? kOrganizeSliders[side][good] : -1;
}

int GetGundanOrganizeStaticId(int side, int which)
{
    return side >= 0 && side < 2 && which >= 0 && which < 6 ? kOrganizeStatics[side][which] : -1;
}

// The arrows are named for the direction of travel, while Move takes the side that is left: the
// left arrow runs Move(1), the right one Move(0). OK needs no entry, since the dialog base routes
// IDOK to the virtual OnOK.
BEGIN_MESSAGE_MAP(CGundanOrganizeDlg, CVesk5Dlg)
    ON_BN_CLICKED(kGundanOrganizeLeft, OnMoveLeft)
    ON_BN_CLICKED(kGundanOrganizeRight, OnMoveRight)
    ON_BN_CLICKED(kGundanOrganizeMerge, OnMerge)
    ON_BN_CLICKED(kGundanOrganizeReset, OnReset)
    ON_BN_CLICKED(kGundanOrganizeChoose1, OnChooseCommander1)
    ON_BN_CLICKED(kGundanOrganizeChoose2, OnChooseCommander2)
END_MESSAGE_MAP()

CGundanOrganizeDlg::CGundanOrganizeDlg(CWnd* parent, CGundanOrganizeChoice& choice)
    : CVesk5Dlg(550, choice.IsSingleMode() ? 70 : 72, kGameDlgTitleStrip, kGundanOrganizeTemplate, parent),
      m_choice(choice)
{
}

void CGundanOrganizeDlg::DoDataExchange(CDataExchange* pDX)
{
    // The goods sliders and the two corps pictures are not bound here. OnInitDialog attaches them
    // with AttachDlgItem.
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, kGundanOrganizeReset, m_reset);
    DDX_Control(pDX, kGundanOrganizeLeft, m_left);
    DDX_Control(pDX, kGundanOrganizeRight, m_right);
    DDX_Control(pDX, kGundanOrganizeMerge, m_merge);
    DDX_Control(pDX, kGundanOrganizeChoose1, m_choose[0]);
    DDX_Control(pDX, kGundanOrganizeChoose2, m_choose[1]);
    DDX_Control(pDX, kGundanOrganizeList1, m_list[0]);
    DDX_Control(pDX, kGundanOrganizeList2, m_list[1]);
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 6; ++i)
            DDX_Control(pDX, kOrganizeStatics[s][i], m_info[s][i]);
}

const GameDlgControlPlace* CGundanOrganizeDlg::GetControlLayout()
{
    // Both sides' controls stand alike in either mode; OK moves to the middle
    // when there is no merge beside it.
    static const GameDlgControlPlace sides[] = {
        {2114, 8, 8, 64, 48},     {2118, 376, 8, 64, 48},   {2090, 88, 8, 56, 24},    {2102, 456, 8, 56, 24},
        {2113, 152, 12, 136, 16}, {2103, 520, 12, 136, 16}, {2097, 148, 40, 32, 16},  {2110, 516, 40, 32, 16},
        {2091, 8, 64, 320, 128},  {2104, 376, 64, 320, 128}, {2115, 64, 200, 40, 16}, {2119, 432, 200, 40, 16},
        {2116, 136, 200, 40, 16}, {2120, 504, 200, 40, 16}, {2117, 224, 200, 40, 16}, {2121, 592, 200, 40, 16},
        {2096, 264, 200, 80, 16}, {2109, 632, 200, 80, 16}, {2093, 72, 224, 248, 24}, {2106, 440, 224, 248, 24},
        {2092, 72, 264, 248, 24}, {2105, 440, 264, 248, 24}, {2123, 72, 296, 248, 24}, {2124, 440, 296, 248, 24},
        {2094, 72, 328, 248, 24}, {2107, 440, 328, 248, 24}, {2095, 72, 360, 248, 24}, {2108, 440, 360, 248, 24},
        {2100, 340, 100, 24, 24}, {2099, 340, 140, 24, 24}, {2122, 8, 408, 72, 24},
    };
    // The second side's places are the first side's moved 368 to the right. The extra elements
    // hold OK, the merge button in the two-corps layout, and the entry with id -1 that ends the
    // list.
    const size_t n = sizeof sides / sizeof sides[0];
    static GameDlgControlPlace pair[n + 3], single[n + 2];
    static bool made = false;
    // The tables are built at the first call and shared by later windows. The mode is tested
    // outside this block, so windows of both modes can be opened in one run.
    if (!made) {
        made = true;
        std::copy(sides, sides + n, pair);
        pair[n] = {IDOK, 302, 408, 48, 24};
        pair[n + 1] = {kGundanOrganizeMerge, 352, 408, 48, 24};
        pair[n + 2] = {-1, 0, 0, 0, 0};
        std::copy(sides, sides + n, single);
        single[n] = {IDOK, 328, 408, 48, 24};
        single[n + 1] = {-1, 0, 0, 0, 0};
    }
    return m_choice.IsSingleMode() ? single : pair;
}

BOOL CGundanOrganizeDlg::OnInitDialog()
{
    // The base call has to come first: it runs DoDataExchange, and until then the button, list and
    // static members have no window behind them.
    CVesk5Dlg::OnInitDialog();
    m_ok.SetImage(334, FALSE);
    m_reset.SetImage(366, FALSE);
    m_left.SetImage(305, FALSE);
    m_right.SetImage(341, FALSE);
    m_merge.SetImage(241, FALSE);
    if (m_choice.IsSingleMode()) {
        m_merge.EnableWindow(FALSE);
        m_merge.ShowWindow(SW_HIDE);
    }
    int count = 0;
    const uint8_t* columns = GetGundanMemberColumns(count);
    m_size[0].AttachDlgItem(kGundanOrganizePicture1, this, GetDocument());
    m_size[1].AttachDlgItem(kGundanOrganizePicture2, this, GetDocument());
    for (int s = 0; s < 2; ++s) {
        m_choose[s].SetImage(373, FALSE);
        for (CColorStatic& st : m_info[s])
            st.SetTextColor(kOrganizeLight, FALSE);
        m_list[s].SetCustomColumnSet(columns, count, " ");
        for (int g = 0; g < kGoodCount; ++g) {
            m_goods[s][g].AttachDlgItem(static_cast<UINT>(kOrganizeSliders[s][g]), this);
            // Both sides' sliders run over the same total, but the selectable part keeps either
            // side within kMaxGoods. The lower end is what must stay here because the other side
            // cannot take more. Were the limit 1000 and the total 1300, each side could hold 300
            // to 1000. A good with a total of 0 has its slider disabled. The ranges are set only
            // here, so they rely on the totals staying the same while the window is open.
            const int total = m_choice.GetGoodsTotal(g);
            m_goods[s][g].SetRange(0, total, FALSE);
            m_goods[s][g].SetSelectableRange(std::max(0, total - CGundanOrganizeChoice::kMaxGoods),
                                             std::min(total, static_cast<int>(CGundanOrganizeChoice::kMaxGoods)),
                                             FALSE);
            m_goods[s][g].EnableWindow(total > 0);
        }
    }
    ShowAll();
    return TRUE;
}

void CGundanOrganizeDlg::ShowSide(int side)
{
    // The corps' commanders are marked: the arrows do not move them.
    m_list[side].Fill(m_choice.GetGenerals(side), 1, IsUnitLeaderRow, -1);
    // A side may have no valid commander. His handle is therefore tested before each use, and the
    // name, the speed grade and the picture's daimyou then stay empty.
    const CBushouHandle lead = m_choice.GetCommander(side);
    const CGundanTroopTotals t = m_choice.GetTotals(side);
    m_size[side].SetComposition(IsValidBushou(lead) ? lead->GetDaimyou() : CDaimyouHandle(),
                                m_choice.GetGeneralCount(side), t.soldiers);
    m_info[side][kOName].SetText(IsValidBushou(lead) ? lead->GetFullName() : "");
    m_info[side][kOCount].SetNumber(m_choice.GetGeneralCount(side));
    m_info[side][kOCannons].SetNumber(t.cannons);
    m_info[side][kOIronclads].SetNumber(t.ironclads);
    m_info[side][kOSpeed].SetText(IsValidBushou(lead) ? GetGundanSpeedGrade(t.soldiers, lead) : "");
    // Only the second side in single mode offers the choice of a commander. Elsewhere the button
    // is hidden as well as disabled.
    const bool choosable = m_choice.IsSingleMode() && side == 1;
    m_choose[side].ShowWindow(choosable ? SW_SHOW : SW_HIDE);
    m_choose[side].EnableWindow(choosable && m_choice.CanChooseCommander(side));
}

// Fills both sides, not just the one whose slider moved, because they divide one total. Setting
// the positions from the choice also puts a slider back where the choice limited the amount. The
// ration months are refreshed with them.
void CGundanOrganizeDlg::ShowGoods()
{
    for (int s = 0; s < 2; ++s) {
        for (int g = 0; g < kGoodCount; ++g)
            m_goods[s][g].SetPos(m_choice.GetGoods(s, g));
        CString months;
        FormatMonthsText(months, m_choice.GetRationMonths(s));
        m_info[s][kOMonths].SetText(months);
    }
}

void CGundanOrganizeDlg::ShowAll()
{
    ShowSide(0);
    ShowSide(1);
    ShowGoods();
    // The left arrow depends on side 1 and the right arrow on side 0, as in Move.
    m_left.EnableWindow(m_choice.CanMoveFrom(1));
    m_right.EnableWindow(m_choice.CanMoveFrom(0));
    if (!m_choice.IsSingleMode())
        m_merge.EnableWindow(m_choice.CanMerge());
}

BOOL CGundanOrganizeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->code == SLIDER_NOTIFY_CHANGED) {
        for (int s = 0; s < 2; ++s) {
            for (int g = 0; g < kGoodCount; ++g) {
                // The sender's id is looked up in the table to find side and good: 2107 stands in
                // row 1, column 2, so it is good 2 of the second side. Other notifications go on
                // to the base class.
                if (static_cast<int>(hdr->idFrom) == kOrganizeSliders[s][g]) {
                    m_choice.SetGoods(s, g, m_goods[s][g].GetPos());
                    ShowGoods();
                    *result = 0;
                    return TRUE;
                }
            }
        }
    }
    return CVesk5Dlg::OnNotify(wParam, lParam, result);
}

// Goes through the chosen generals until the choice accepts one, so a click moves at most one
// general, and those it refuses are passed over. The names are gathered in a list of their own
// before anything moves. The redraw follows even when nobody moved.
void CGundanOrganizeDlg::Move(int fromSide)
{
    CBushouList chosen;
    m_list[fromSide].GetChosen(chosen);
    for (POSITION pos = chosen.GetHeadPosition(); pos;)
        if (m_choice.MoveGeneral(fromSide, chosen.GetNext(pos)))
            break;
    ShowAll();
}

void CGundanOrganizeDlg::ChooseCommander(int side)
{
    // Button 0 has a handler too although it stays hidden, so the rule is asked again here and not
    // left to the button's state.
    if (!m_choice.CanChooseCommander(side))
        return;
    CBushouListDlg dlg(m_choice.GetGenerals(side), 1, this);
    CBushouList preset;
    // The present commander is selected beforehand. Cancelling returns with nothing changed, and
    // OK without a selection also keeps him.
    preset.AddTail(m_choice.GetCommander(side));
    dlg.SetSelection(preset);
    if (dlg.DoModal() != IDOK)
        return;
    CBushouList chosen;
    dlg.GetSelection(chosen);
    if (!chosen.IsEmpty())
        m_choice.ChooseCommander(side, chosen.GetHead());
    ShowAll();
}

void CGundanOrganizeDlg::OnMerge()
{
    // The question is asked over the merged sides.
    if (m_choice.Merge([this] {
            // Runs while Merge is still at work. ShowAll fills in the merged state, and
            // UpdateWindow paints what is pending at once instead of waiting for the message loop.
            // If Merge then returns false, the sides are filled again from the choice.
            ShowAll();
            UpdateWindow();
        }))
        EndDialog(IDOK);
    else
        ShowAll();
}

void CGundanOrganizeDlg::OnReset()
{
    m_choice.Reset();
    ShowAll();
}

void CGundanOrganizeDlg::OnOK()
{
    // Confirm decides how the window ends: 1 closes it with IDOK, 2 with IDCANCEL, which
    // RunOrganizeWindow reports as false, and any other value leaves it open and redrawn. As
    // OnCancel does nothing, the Escape key cannot take the place of case 2.
    switch (m_choice.Confirm()) {
    case 1: EndDialog(IDOK); break;
    case 2: EndDialog(IDCANCEL); break;
    default: ShowAll(); break;
    }
}

void RegisterGundanOrganizeDialogWindow() { RegisterGundanOrganizeDialog(RunOrganizeWindow); }
