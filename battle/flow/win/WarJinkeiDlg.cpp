/*
 * Lets the player choose one of the known formations and, if wanted, turn it. Init or InitKnown
 * must run before the dialog opens, as they set the known formations, the facing and the starting
 * row. Each change of row goes through ReadSelection and RefreshKind, which bring m_index, the two
 * texts, the range picture and the star ratings into line. m_index is a row among the known
 * formations, not the formation's own number.
 */
#include "battle/flow/win/WarJinkeiDlg.h"

#include "battle/model/WarButai.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarViewManager.h"
#include "framework/DIB.h"
#include "runtime/GraphicManager.h"

BEGIN_MESSAGE_MAP(CWarJinkeiDlg, CVesk5Dlg)
    ON_BN_CLICKED(4449, OnNextJinkei)
    ON_BN_CLICKED(4448, OnPrevJinkei)
    ON_CBN_SELCHANGE(4432, OnSelChangeJinkei)
    ON_BN_CLICKED(4430, OnRotateLeft)
    ON_BN_CLICKED(4431, OnRotateRight)
END_MESSAGE_MAP()

CWarJinkeiDlg::CWarJinkeiDlg(int withFacing, CWnd* parent)
    : CVesk5Dlg(3003, 49, 3, Template, parent), m_withFacing(withFacing)
{
    SetFramePictures(33, 34, 35, 36);
}

int CWarJinkeiDlg::Init(CWarButai* unit, int current)
{
    m_unit = unit;
    const CWarJinkeiButai* leader = unit ? dynamic_cast<const CWarJinkeiButai*>(unit->GetJinkeiButai()) : nullptr;
    // The facing comes from the formation object the unit refers to, if that has the expected
    // type, otherwise from the unit itself, and is 0 without a unit.
    m_facing = leader ? leader->GetJinkeiDirection() : unit ? unit->GetFacing() : 0;
    m_choice.AddKnownOf(unit);
    m_index = m_choice.IndexOf(current);
    return m_index;
}

int CWarJinkeiDlg::InitKnown(int knownMask, int current)
{
    m_unit = nullptr;
    m_facing = 0;
    m_choice.SetMask(knownMask);
    m_index = m_choice.IndexOf(current);
    return m_index;
}

int ChooseCouncilFormationInDialog(CWnd* parent, int current, int knownMask)
{
    CWarJinkeiDlg dialog(0, parent);
    dialog.InitKnown(knownMask, current);
    // Closing the dialog other than with OK gives -1, so the caller must test for it before using
    // the result as a formation.
    if (dialog.DoModal() != IDOK)
        return -1;
    return dialog.GetSelectedJinkei();
}

int CWarJinkeiDlg::GetRangePicture() const
{
    const CWarMap* map = CWarMap::Get();
    const CWarViewManager* view = map ? map->GetViewManager() : nullptr;
    return CWarJinkeiChoice::GetRangePicture(GetSelectedJinkei(), m_facing, view ? view->GetRotation() : 0);
}

void CWarJinkeiDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, 4431, m_right);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, 4449, m_next);
    DDX_Control(pDX, 4448, m_prev);
    DDX_Control(pDX, 4430, m_left);
    DDX_Control(pDX, 4470, m_strong);
    DDX_Control(pDX, 4472, m_weak);
    DDX_Control(pDX, 4432, m_list);
    for (int i = 0; i < 15; ++i)
        DDX_Control(pDX, 4433 + i, m_stars[i]);
    DDX_Control(pDX, 4450, m_range);
}

void CWarJinkeiDlg::ShowRange()
{
    // The facing is brought into 0 to 3 before it is used to find the picture.
    if (m_facing < 0 || m_facing > 3)
        m_facing = 0;
    // If no picture can be made, the control keeps its former image.
    if (CDIB* picture = CreateGraphicSprite(GetRangePicture()))
        m_range.SetImage(picture, 5);
    m_range.RepaintInParent();
}

void CWarJinkeiDlg::ShowRatings()
{
    int rows[3];
    CWarJinkeiChoice::GetRatings(GetSelectedJinkei(), rows);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 5; ++i)
            m_stars[r * 5 + i].ShowWindow(i < rows[r] ? SW_SHOW : SW_HIDE);
}

void CWarJinkeiDlg::RefreshKind()
{
    // No formation cannot be turned.
    m_left.EnableWindow(m_index != 0);
    m_right.EnableWindow(m_index != 0);
    const int kind = GetSelectedJinkei();
    m_strong.SetText(GetJinkeiStrongText(kind));
    m_weak.SetText(GetJinkeiWeakText(kind));
    ShowRange();
    ShowRatings();
}

BOOL CWarJinkeiDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_range.SetDrawMode(1, TRUE);
    for (CDIBStatic& star : m_stars) {
        if (CDIB* picture = CreateGraphicSprite(3324))
            star.SetImage(picture, 5);
        star.SetDrawMode(1, FALSE);
    }
    m_list.ResetContent();
    // Known formations are added in rising order, so the mask 0x0B gives rows 0, 1 and 2 for
    // formations 0, 1 and 3. The combo box must keep this order, because its row number is used as
    // m_index.
    for (int k = 0; k <= 8; ++k)
        if (m_choice.GetMask() & (1 << k))
            m_list.AddString(GetJinkeiName(k));
    m_list.SetCurSel(m_index);
    m_right.SetImage(273, FALSE);
    m_left.SetImage(272, FALSE);
    m_ok.SetImage(334, FALSE);
    m_cancel.SetImage(226, FALSE);
    m_next.SetImage(275, FALSE);
    m_prev.SetImage(274, FALSE);
    m_strong.SetTextColor(RGB(255, 255, 255), TRUE);
    m_weak.SetTextColor(RGB(255, 255, 255), TRUE);
    RefreshKind();
    // RefreshKind only enables or disables the turn buttons; whether they are seen at all is
    // settled here.
    m_left.ShowWindow(m_withFacing ? SW_SHOW : SW_HIDE);
    m_right.ShowWindow(m_withFacing ? SW_SHOW : SW_HIDE);
    return TRUE;
}

void CWarJinkeiDlg::ReadSelection()
{
    const int sel = m_list.GetCurSel();
    // With nothing selected the combo box returns a negative number, and row 0 is taken.
    m_index = sel >= 0 ? sel : 0;
}

void CWarJinkeiDlg::OnNextJinkei()
{
    ReadSelection();
    // Past the last row the choice wraps round: with 4 known formations, row 3 is followed by row
    // 0. OnPrevJinkei goes from row 0 to row 3.
    m_index = m_index + 1 >= m_choice.GetCount() ? 0 : m_index + 1;
    m_list.SetCurSel(m_index);
    // Setting the row from code sends no selection message, so the display has to be refreshed by
    // hand here.
    RefreshKind();
}

void CWarJinkeiDlg::OnPrevJinkei()
{
    ReadSelection();
    m_index = m_index - 1 < 0 ? m_choice.GetCount() - 1 : m_index - 1;
    m_list.SetCurSel(m_index);
    RefreshKind();
}

void CWarJinkeiDlg::OnSelChangeJinkei()
{
    ReadSelection();
    RefreshKind();
}

void CWarJinkeiDlg::OnRotateLeft()
{
    // Adding 3 and keeping the low two bits is one step back without going negative: 2 becomes 1
    // and 0 becomes 3. The texts and ratings do not depend on the facing, so only the range is
    // redrawn.
    m_facing = (m_facing + 3) & 3;
    ShowRange();
}

void CWarJinkeiDlg::OnRotateRight()
{
    // One step forward, where 3 wraps to 0.
    m_facing = (m_facing + 1) & 3;
    ShowRange();
}
