/*
 * Lets the player form a corps from a castle: members, commander, soldiers, equipment and goods.
 * The choice object holds the state and decides what is allowed; the window sends it each edit and
 * then shows what it answers. ShowRows, ShowStocks and ShowTotals redraw the generals, the
 * castle's stores and the corps totals, and a timer repeats ShowTotals so that edits to single
 * rows need not call it. The base dialog, shared with the sortie window, handles confirming,
 * cancelling and filling up soldiers, and relies on the derived window to redraw.
 */
#include "corps/win/GundanFormDlg.h"

#include "corps/GundanCommand.h"
#include "dialogs/win/RecordListDlgs.h"
#include "framework/DIB.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "runtime/GameDlgLayout.h"
#include "runtime/GraphicManager.h"
#include "world/Bushou.h"
#include "world/DisplayStrings.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

namespace {

const COLORREF kFormLight = RGB(248, 248, 248);
const UINT kFormFramed = kGameDlgTitleStrip | kGameDlgCloseButton;
const UINT_PTR kFormTimer = 65689;
// The slider ids have a gap after 2196, so they are looked up here, while the other row controls
// are found as first id plus row number.
const int kFormSliders[CGundanFormDlg::kRows] = {2194, 2195, 2196, 2200, 2201, 2202};
// The goods sliders in the order of EGundanGood.
const int kFormGoodsIds[kGoodCount] = {kGundanFormGold, kGundanFormRations, kGundanFormHorses, kGundanFormGuns,
                                       kGundanFormPorters};
const int kFormStaticIds[14] = {kGundanFormCommanderName, kGundanFormRationMonths, kGundanFormMemberCount,
                                kGundanFormTotalSoldiers, kGundanFormCastleHorses, kGundanFormCastleGold,
                                kGundanFormCastleGuns, kGundanFormCastleRations, kGundanFormCastleCannons,
                                kGundanFormCastleSoldiers, kGundanFormIronShips, kGundanFormSpeedGrade,
                                kGundanFormCannons, kGundanFormIronclads};
// Indexes into m_statics, in the order of kFormStaticIds. kSSoldiers is the corps total, while
// kSMen is the number of soldiers in the castle.
enum { kSCommander, kSMonths, kSCount, kSSoldiers, kSHorses, kSGold, kSGuns, kSRations, kSCannonsLeft, kSMen,
       kSShips, kSSpeed, kSCannons, kSIronclads };

// Gives the grade for the troop type the general has now, so it changes as the type is cycled.
// Troop types outside 0 to 4 and aptitudes outside 0 to 5 give a dash. The general must be valid,
// as he is dereferenced at once.
const char* FormGradeText(CBushouHandle g)
{
    const int t = g->GetTroopType();
    if (t < 0 || t > 4)
        return "－";
    const int a = g->GetAptitude(t);
    return a >= 0 && a <= 5 ? GetAptitudeGradeName(a) : "－";
}

bool RunFormWindow(CGundanFormChoice& choice)
{
    CGundanFormDlg dlg(nullptr, choice);
    // True means that the choice accepted the form, because OnOK ends the dialog only after
    // Confirm succeeds.
    return dlg.DoModal() == IDOK;
}

}  // namespace

namespace {

// Collects the control ids of one visible row. Row 2 gets kGundanFormFirstName + 2 for the name
// and 2196 for the slider.
GundanMemberRowIds FormRowIds(int n)
{
    return {kGundanFormFirstName + n,      kGundanFormFirstBattle + n, kGundanFormFirstCommand + n,
            kGundanFormFirstGrade + n,     kGundanFormFirstTroopType + n, kFormSliders[n],
            kGundanFormFirstCannon + n};
}

}  // namespace

// ---- the row buttons

void CTroopTypeButton::SetTroopType(int type, BOOL repaint)
{
    m_type = type;
    // The type is stored even before the window exists and is picked up by the first DrawItem.
    if (repaint && m_hWnd)
        Invalidate(TRUE);
}

CPhasedSprite* CTroopTypeButton::CreatePicture(int graphicId) { return CreatePhasedSprite(graphicId, 4, 4, true); }

void CTroopTypeButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CPhasedSprite* picture = GetPicture();
    if (!picture)
        return;
    int row = 0, column = 0;
    // The button state gives the column. The row it gives is replaced below, because rows stand
    // for troop types.
    GetStateFrame(item, &row, &column);
    // The picture has four rows and no row for type 3, so type 4 uses row 3. Type 3 and any
    // unknown value, such as the 255 set for an empty row, show row 0, column 3.
    switch (m_type) {
    case 0: row = 0; break;
    case 1: row = 1; break;
    case 2: row = 2; break;
    case 4: row = 3; break;
    default: row = 0; column = 3; break;
    }
    picture->SetRowIndex(row);
    picture->SetColumnIndex(column);
    // Remembers whether LoadBits succeeded, so that UnloadBits is called only to match a
    // successful load. The inner block ends the palette's scope before the bits are dropped.
    const bool loaded = picture->LoadBits() != 0;
    {
        CSharedPaletteScope palette(item->hDC);
        picture->Draw(CDC::FromHandle(item->hDC), 0, 0);
    }
    if (loaded)
        picture->UnloadBits();
}

CPhasedSprite* CEquipCheckButton::CreatePicture(int graphicId) { return CreatePhasedSprite(graphicId, 1, 5, true); }

// Columns 0 and 1 are unchecked and checked, 2 and 3 the same with focus, and 4 is disabled or any
// other check value. A checked button with focus gives 1 + 2 = 3.
BOOL CEquipCheckButton::GetStateFrame(const DRAWITEMSTRUCT* item, int* row, int* column)
{
    *row = 0;
    const bool focus = (item->itemState & ODS_FOCUS) != 0;
    const int check = GetCheck();
    if ((item->itemState & ODS_DISABLED) || (check != 0 && check != 1))
        *column = 4;
    else
        *column = check + (focus ? 2 : 0);
    return TRUE;
}

// ---- a general's row

void CGundanMemberRow::Exchange(CDataExchange* pDX, const GundanMemberRowIds& ids)
{
    // The soldier slider is missing here because Init attaches it separately.
    DDX_Control(pDX, ids.name, m_name);
    DDX_Control(pDX, ids.battle, m_battle);
    DDX_Control(pDX, ids.command, m_command);
    DDX_Control(pDX, ids.grade, m_grade);
    DDX_Control(pDX, ids.troop, m_troop);
    DDX_Control(pDX, ids.cannon, m_cannon);
}

// Appends seven entries to the layout and moves i past them, so the caller can go on filling the
// same array. The caller must leave room for them.
void CGundanMemberRow::Place(GameDlgControlPlace* layout, int& i, const GundanMemberRowIds& ids, int x, int y,
                             int nameWidth)
{
    auto put = [&](int id, int left, int top, int w, int h) { layout[i++] = {id, x + left, y + top, w, h}; };
    put(ids.name, 0, 4, nameWidth, 16);
    put(ids.battle, 140, 4, 24, 16);
    put(ids.command, 180, 4, 24, 16);
    put(ids.troop, 216, 0, 48, 24);
    put(ids.grade, 272, 4, 16, 16);
    put(ids.slider, 296, 0, 144, 24);
    put(ids.cannon, 452, 0, 24, 24);
}

void CGundanMemberRow::Init(CWnd* dlg, const GundanMemberRowIds& ids)
{
    m_soldiers.AttachDlgItem(static_cast<UINT>(ids.slider), dlg);
    // All rows share the scale 0 to 1000, so equal slider positions mean equal numbers of
    // soldiers. Show narrows the selectable part to each general's own maximum.
    m_soldiers.SetRange(0, 1000, FALSE);
    for (CColorStatic* s : {&m_name, &m_battle, &m_command, &m_grade})
        s->SetTextColor(kFormLight, FALSE);
    m_troop.SetImage(245, FALSE);
    m_cannon.SetImage(228, FALSE);
}

// Fills the row for one general, or blanks and disables it when the handle is invalid. Rows are
// reused as the list scrolls, so each control is set in both cases and nothing of the previous
// general remains.
void CGundanMemberRow::Show(CBushouHandle g, bool cannonChecked, bool cannonEnabled)
{
    const bool valid = IsValidBushou(g) != 0;
    m_name.SetText(valid ? g->GetFullName() : "");
    if (valid) {
        m_battle.SetNumber(g->GetBattle());
        m_command.SetNumber(g->GetCommand());
        m_grade.SetText(FormGradeText(g));
    } else {
        m_battle.SetText("");
        m_command.SetText("");
        m_grade.SetText("");
    }
    // The range is set before the position so that the new number of soldiers goes onto a slider
    // already cut to this general's maximum. An empty row gets the range 0 to 0.
    m_soldiers.SetSelectableRange(0, valid ? g->GetMaxSoldiers() : 0, TRUE);
    m_soldiers.SetPos(valid ? g->GetSoldiers() : 0);
    m_troop.SetTroopType(valid ? g->GetTroopType() : 255, TRUE);
    m_cannon.SetCheckState(cannonChecked ? 1 : 0, TRUE);
    for (CWnd* w : {static_cast<CWnd*>(&m_name), static_cast<CWnd*>(&m_battle), static_cast<CWnd*>(&m_command),
                    static_cast<CWnd*>(&m_grade), static_cast<CWnd*>(&m_soldiers), static_cast<CWnd*>(&m_troop)})
        w->EnableWindow(valid);
    // Set apart from the other controls because the choice, not just the presence of a general,
    // decides whether the cannon can be toggled.
    m_cannon.EnableWindow(cannonEnabled);
}

// Opens the general list with the current members already selected and passes the new selection to
// the choice. Returns false on cancel, with the choice unchanged.
bool ChooseGundanMembers(CGundanFormChoice& choice, const CBushouList& offer, CWnd* parent)
{
    CBushouListDlg dlg(offer, choice.GetMemberLimit(), parent);
    dlg.SetPrompt(GetMessageText(3088, 0), FALSE);
    int count = 0;
    const uint8_t* columns = GetGundanMemberColumns(count);
    // A sortie keeps the list's own columns; the other modes get the corps column set.
    if (choice.GetMode() != CGundanFormChoice::Sortie)
        dlg.SetCustomColumnSet(columns, count, "編組軍團");
    dlg.SetSelection(choice.GetMembers());
    if (dlg.DoModal() != IDOK)
        return false;
    CBushouList chosen;
    dlg.GetSelection(chosen);
    choice.ChooseMembers(chosen);
    return true;
}

// ---- what the form and sortie windows share

CGundanChoiceDlg::CGundanChoiceDlg(int backgroundId, int titleId, UINT templateId, int maxSoldiersId, CWnd* parent,
                                   CGundanFormChoice& choice)
    : CVesk5Dlg(backgroundId, titleId, kFormFramed, templateId, parent), m_choice(choice),
      m_maxSoldiersId(maxSoldiersId)
{
}

void CGundanChoiceDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    // The id comes from the derived window, which lets each template number this button in its own
    // way.
    DDX_Control(pDX, m_maxSoldiersId, m_max);
}

BOOL CGundanChoiceDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_ok.SetImage(334, FALSE);
    m_cancel.SetImage(226, FALSE);
    m_max.SetImage(246, FALSE);
    return TRUE;
}

void CGundanChoiceDlg::OnMaxSoldiers()
{
    // The choice changes the soldiers of the corps, so the whole window is redrawn afterwards.
    m_choice.MaxSoldiers();
    ShowChoice();
}

void CGundanChoiceDlg::OnOK()
{
    // A refused form keeps the window open and leaves it to ShowRefusedChoice to respond.
    if (m_choice.Confirm())
        CVesk5Dlg::OnOK();
    else
        ShowRefusedChoice();
}

void CGundanChoiceDlg::OnCancel()
{
    // Edits go into the choice while the window is open, so it has to be told of the cancel before
    // the dialog ends.
    m_choice.Cancel();
    CVesk5Dlg::OnCancel();
}

// ---- the form window

BEGIN_MESSAGE_MAP(CGundanFormDlg, CGundanChoiceDlg)
    ON_BN_CLICKED(kGundanFormCommander, OnChooseCommander)
    ON_BN_CLICKED(kGundanFormMembers, OnChooseMembers)
    ON_BN_CLICKED(kGundanFormMaxSoldiers, OnMaxSoldiers)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

CGundanFormDlg::CGundanFormDlg(CWnd* parent, CGundanFormChoice& choice)
    : CGundanChoiceDlg(552, 74, kGundanFormTemplate, kGundanFormMaxSoldiers, parent, choice)
{
}

void CGundanFormDlg::DoDataExchange(CDataExchange* pDX)
{
    CGundanChoiceDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kGundanFormCommander, m_commander);
    DDX_Control(pDX, kGundanFormMembers, m_members);
    DDX_Control(pDX, kGundanFormScroll, m_scroll);
    // The ironclad boxes belong to this window and are bound beside the shared row controls, one
    // for each row.
    for (int n = 0; n < kRows; ++n) {
        m_rows[n].Exchange(pDX, FormRowIds(n));
        DDX_Control(pDX, kGundanFormFirstIronclad + n, m_ironclad[n]);
    }
    for (int i = 0; i < 14; ++i)
        DDX_Control(pDX, kFormStaticIds[i], m_statics[i]);
}

const GameDlgControlPlace* CGundanFormDlg::GetControlLayout()
{
    static GameDlgControlPlace layout[128];
    static bool made = false;
    // The table is built on the first call and reused afterwards. It takes 75 of the 128 entries,
    // counting the closing -1; more rows or controls must stay within that size.
    if (!made) {
        made = true;
        int i = 0;
        auto put = [&](int id, int x, int y, int w, int h) { layout[i++] = {id, x, y, w, h}; };
        put(kGundanFormScroll, 604, 40, 16, 164);
        put(kGundanFormCommander, 12, 8, 56, 24);
        put(kGundanFormMembers, 12, 40, 56, 24);
        put(kGundanFormMaxSoldiers, 456, 8, 56, 24);
        put(2237, 8, 76, 64, 48);
        put(kGundanFormSpeedGrade, 72, 212, 16, 16);
        put(kGundanFormCommanderName, 80, 12, 124, 16);
        for (int n = 0; n < kRows; ++n) {
            // Rows are 28 apart, so row 2 starts at top 96 and its slider at left 80 + 296 = 376.
            // The last of the six rows ends at 40 + 140 + 24 = 204, level with the foot of the
            // scroll bar.
            CGundanMemberRow::Place(layout, i, FormRowIds(n), 80, 40 + 28 * n, 124);
            put(kGundanFormFirstIronclad + n, 572, 40 + 28 * n, 24, 24);
        }
        put(kGundanFormRations, 72, 236, 188, 24);
        put(kGundanFormGold, 72, 276, 188, 24);
        put(kGundanFormHorses, 72, 308, 188, 24);
        put(kGundanFormPorters, 380, 276, 188, 24);
        put(kGundanFormGuns, 380, 308, 188, 24);
        put(kGundanFormRationMonths, 316, 240, 64, 16);
        put(kGundanFormMemberCount, 168, 212, 32, 16);
        put(kGundanFormTotalSoldiers, 472, 212, 40, 16);
        put(kGundanFormCannons, 536, 212, 16, 16);
        put(kGundanFormIronclads, 576, 212, 16, 16);
        put(kGundanFormCastleCannons, 536, 240, 16, 16);
        put(kGundanFormIronShips, 576, 240, 16, 16);
        put(kGundanFormCastleRations, 268, 240, 40, 16);
        put(kGundanFormCastleGold, 268, 280, 40, 16);
        put(kGundanFormCastleSoldiers, 576, 280, 40, 16);
        put(kGundanFormCastleHorses, 268, 312, 40, 16);
        put(kGundanFormCastleGuns, 576, 312, 40, 16);
        put(IDOK, 266, 356, 48, 24);
        put(IDCANCEL, 318, 356, 48, 24);
        put(-1, 0, 0, 0, 0);
    }
    return layout;
}

BOOL CGundanFormDlg::GetToolTipText(int controlId, CString& text)
{
    if (controlId != kGundanFormCommander)
        return FALSE;
    const CBushouHandle first = m_choice.GetCommander();
    // A single member is tested first, so a corps of one shows that text even if its general is a
    // daimyou. In the remaining cases the text is empty but the request still counts as answered.
    if (m_choice.GetMemberCount() == 1)
        text = "只有一名武將。";
    else if (IsValidBushou(first) && first->IsDaimyou())
        text = GetMessageText(7069, 0);
    else
        text.Empty();
    return TRUE;
}

BOOL CGundanFormDlg::OnInitDialog()
{
    CGundanChoiceDlg::OnInitDialog();
    m_commander.SetImage(373, FALSE);
    m_members.SetImage(352, FALSE);
    m_preview.AttachDlgItem(2237, this, GetDocument());
    for (int g = 0; g < kGoodCount; ++g) {
        m_goods[g].AttachDlgItem(static_cast<UINT>(kFormGoodsIds[g]), this);
        // The full range gives the slider its scale, and the limit sets how much of it can be
        // chosen. The limit can change later, and ShowTotals then updates it.
        m_goods[g].SetRange(0, m_choice.GetGoodsRange(g), FALSE);
        m_goods[g].SetSelectableRange(0, m_choice.GetGoodsLimit(g), FALSE);
        m_goods[g].SetPos(m_choice.GetGoods(g));
        m_goods[g].EnableWindow(m_choice.AreGoodsEnabled());
    }
    for (int n = 0; n < kRows; ++n) {
        m_rows[n].Init(this, FormRowIds(n));
        m_ironclad[n].SetImage(228, FALSE);
    }
    for (CColorStatic& s : m_statics)
        s.SetTextColor(kFormLight, FALSE);
    m_statics[kSCommander].SetTextColor(RGB(255, 255, 0), FALSE);
    ShowChoice();
    // Ten times a second ShowTotals runs again. The slider, troop and equipment handlers redraw
    // only rows and stores, and depend on this for the totals and the state of the OK button.
    SetTimer(kFormTimer, 100, nullptr);
    return TRUE;
}

// Turns a visible row into a member index: with offset 2, row 3 is member 5. A row outside the
// window gives the null handle.
CBushouHandle CGundanFormDlg::RowGeneral(int row) const
{
    return row >= 0 && row < kRows ? m_choice.GetMember(m_offset + row) : NullBushouHandle;
}

void CGundanFormDlg::ShowRows()
{
    const int n = m_choice.GetMemberCount();
    // The member list may have become shorter since the last scroll. With 8 members an offset of 5
    // drops to 2, and with 4 members it drops to 0.
    if (m_offset > n - kRows)
        m_offset = n - kRows > 0 ? n - kRows : 0;
    const CBushouHandle first = m_choice.GetCommander();
    m_statics[kSCommander].SetText(IsValidBushou(first) ? first->GetFullName() : "");
    m_commander.EnableWindow(m_choice.CanChooseCommander());
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // A scroll bar stops at nMax - nPage + 1. With 8 members and six rows that is 7 - 6 + 1 = 2,
    // the same limit as in OnVScroll.
    info.nMax = n > 1 ? n - 1 : 0;
    info.nPage = kRows;
    info.nPos = m_offset;
    m_scroll.SetScrollInfo(&info, TRUE);
    m_scroll.ShowWindow(n > kRows ? SW_SHOW : SW_HIDE);
    for (int row = 0; row < kRows; ++row)
        ShowRow(row);
}

void CGundanFormDlg::ShowRow(int row)
{
    // May be a null handle for a row past the last member. The tests on valid guard the direct
    // calls, while the choice is asked about toggling even then.
    const CBushouHandle g = RowGeneral(row);
    const bool valid = IsValidBushou(g) != 0;
    m_rows[row].Show(g, valid && g->HasCannon(), m_choice.CanToggleCannon(g));
    m_ironclad[row].SetCheckState(valid && g->HasIronclad() ? 1 : 0, TRUE);
    m_ironclad[row].EnableWindow(m_choice.CanToggleIronclad(g));
}

void CGundanFormDlg::ShowStocks()
{
    const CShiroHandle castle = m_choice.GetShiro();
    // Without a valid castle the figures shown before are left as they are.
    if (!IsValidShiro(castle))
        return;
    m_statics[kSMen].SetNumber(castle->GetSoldiers());
    m_statics[kSGold].SetNumber(castle->GetGold());
    m_statics[kSRations].SetNumber(castle->GetRations());
    m_statics[kSHorses].SetNumber(castle->GetHorses());
    m_statics[kSGuns].SetNumber(castle->GetGuns());
    // This figure comes from the cannons the castle has available, while the ships below come from
    // the house and are 0 when there is none.
    m_statics[kSCannonsLeft].SetNumber(castle->GetAvailableCannons());
    const CDaimyouHandle house = m_choice.GetDaimyou();
    m_statics[kSShips].SetNumber(IsValidDaimyou(house) ? house->GetIronShips() : 0);
}

// Runs on every timer tick as well as after larger changes, so the preview and the goods sliders
// are touched only when their values differ.
void CGundanFormDlg::ShowTotals()
{
    const CGundanTroopTotals t = m_choice.GetTotals();
    m_statics[kSSoldiers].SetNumber(t.soldiers);
    m_statics[kSCount].SetNumber(m_choice.GetMemberCount());
    m_statics[kSCannons].SetNumber(t.cannons);
    m_statics[kSIronclads].SetNumber(t.ironclads);
    CString months;
    FormatMonthsText(months, m_choice.GetRationMonths());
    m_statics[kSMonths].SetText(months);
    const CBushouHandle first = m_choice.GetCommander();
    m_statics[kSSpeed].SetText(IsValidBushou(first) ? GetGundanSpeedGrade(t.soldiers, first) : "");
    const int generals = m_choice.GetMemberCount();
    // The last shown counts are kept so that the preview is composed again only when the number of
    // generals or soldiers has changed.
    if (generals != m_previewGenerals || t.soldiers != m_previewSoldiers) {
        m_previewGenerals = generals;
        m_previewSoldiers = t.soldiers;
        const CShiroHandle castle = m_choice.GetShiro();
        m_preview.SetComposition(IsValidShiro(castle) ? castle->GetOwner() : CDaimyouHandle(), generals, t.soldiers);
    }
    for (int g = 0; g < kGoodCount; ++g) {
        int low = 0, high = 0;
        m_goods[g].GetSelectableRange(&low, &high);
        // The limit is asked for again because it may have moved since the last pass. Only the
        // upper end is compared, as the lower end is 0 whenever this window sets it.
        const int limit = m_choice.GetGoodsLimit(g);
        if (high != limit)
            m_goods[g].SetSelectableRange(0, limit, TRUE);
    }
    // The choice is asked again each time, so the buttons follow an edit by the next tick at the
    // latest.
    m_ok.EnableWindow(m_choice.CanConfirm());
    m_max.EnableWindow(m_choice.CanMaxSoldiers());
    m_commander.EnableWindow(m_choice.CanChooseCommander());
}

BOOL CGundanFormDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Double clicks count too, because the second of two quick clicks can arrive as one and would
    // otherwise not cycle or toggle anything.
    if (code == BN_CLICKED || code == BN_DOUBLECLICKED) {
        // The distance from the first id is the row, and the range test tells whether the id
        // belongs to this group at all. The cannon and ironclad ids below are recognised the same
        // way.
        const int row = id - kGundanFormFirstTroopType;
        if (row >= 0 && row < kRows) {
            m_choice.CycleTroopType(RowGeneral(row));
            ShowRow(row);
            ShowStocks();
            return TRUE;
        }
        const int cannon = id - kGundanFormFirstCannon;
        if (cannon >= 0 && cannon < kRows) {
            m_choice.ToggleCannon(RowGeneral(cannon));
            // All rows are redrawn, not just the clicked one, because each row's box is enabled by
            // asking the choice again and one toggle may change the answer for the others.
            for (int r = 0; r < kRows; ++r)
                ShowRow(r);
            ShowStocks();
            return TRUE;
        }
        const int ship = id - kGundanFormFirstIronclad;
        if (ship >= 0 && ship < kRows) {
            m_choice.ToggleIronclad(RowGeneral(ship));
            for (int r = 0; r < kRows; ++r)
                ShowRow(r);
            ShowStocks();
            return TRUE;
        }
    }
    return CGundanChoiceDlg::OnCommand(wParam, lParam);
}

BOOL CGundanFormDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->code == SLIDER_NOTIFY_CHANGED) {
        const int id = static_cast<int>(hdr->idFrom);
        for (int n = 0; n < kRows; ++n) {
            if (id == kFormSliders[n]) {
                const CBushouHandle g = RowGeneral(n);
                // The slider is set to the number the choice returns, not the one it was dragged
                // to. If 600 is asked for and 450 comes back, the slider moves to 450.
                m_rows[n].m_soldiers.SetPos(m_choice.SetSoldiers(g, m_rows[n].m_soldiers.GetPos()));
                ShowStocks();
                *result = 0;
                return TRUE;
            }
        }
        for (int g = 0; g < kGoodCount; ++g) {
            if (id == kFormGoodsIds[g]) {
                // Goods follow the same path as soldiers: the position goes to the choice and the
                // value it returns goes back to the slider.
                m_goods[g].SetPos(m_choice.SetGoods(g, m_goods[g].GetPos()));
                ShowStocks();
                *result = 0;
                return TRUE;
            }
        }
    }
    return CGundanChoiceDlg::OnNotify(wParam, lParam, result);
}

void CGundanFormDlg::OnChooseMembers()
{
    // With no one to offer the rows are shown again all the same.
    CBushouList offer;
    m_choice.GetSortedCandidates(offer);
    if (!offer.IsEmpty() && !ChooseGundanMembers(m_choice, offer, this))
        return;
    // The members may be quite different now, so the list starts again from the first one.
    m_offset = 0;
    ShowChoice();
}

void CGundanFormDlg::OnChooseCommander()
{
    if (m_choice.GetMemberCount() == 0)
        return;
    CBushouList offer;
    m_choice.GetCommanderCandidates(offer);
    if (offer.IsEmpty()) {  // members, but only generated captains
        ShowGameNotice("沒有可以選擇的武將。", 58);
        return;
    }
    CBushouListDlg dlg(offer, 1, this);
    dlg.SetPrompt(GetMessageText(3093, 0), FALSE);
    CBushouList preset;
    // The current commander starts out selected in a list that allows one choice.
    preset.AddTail(m_choice.GetCommander());
    dlg.SetSelection(preset);
    if (dlg.DoModal() != IDOK)
        return;
    CBushouList chosen;
    dlg.GetSelection(chosen);
    // Confirming with nothing selected keeps the present commander.
    if (!chosen.IsEmpty())
        m_choice.ChooseCommander(chosen.GetHead());
    // The commander's name is drawn by ShowRows and the speed grade, which depends on him, by
    // ShowTotals, so both are needed.
    ShowRows();
    ShowTotals();
}

void CGundanFormDlg::ShowChoice()
{
    // ShowRows comes first because it brings m_offset back into range for the current number of
    // members.
    ShowRows();
    ShowStocks();
    ShowTotals();
}

void CGundanFormDlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // Scrolling from any other source goes to the base class.
    if (!bar || bar->GetSafeHwnd() != m_scroll.GetSafeHwnd()) {
        CGundanChoiceDlg::OnVScroll(code, pos, bar);
        return;
    }
    // The largest offset that still fills the window: 2 for 8 members, and 0 when they all fit.
    const int limit = m_choice.GetMemberCount() - kRows > 0 ? m_choice.GetMemberCount() - kRows : 0;
    int offset = m_offset;
    switch (code) {
    case SB_LINEUP: --offset; break;
    case SB_LINEDOWN: ++offset; break;
    case SB_PAGEUP: offset -= kRows; break;
    case SB_PAGEDOWN: offset += kRows; break;
    case SB_THUMBTRACK: offset = static_cast<int>(pos); break;
    case SB_TOP: offset = 0; break;
    case SB_BOTTOM: offset = limit; break;
    default: return;
    }
    // One clamp covers every case above: a page down from offset 1 asks for 7 and with 8 members
    // ends at 2.
    offset = offset < 0 ? 0 : offset > limit ? limit : offset;
    if (offset == m_offset)
        return;
    m_offset = offset;
    m_scroll.SetScrollPos(m_offset, TRUE);
    // Scrolling changes only which members are visible, so the stores and totals are not redrawn.
    for (int row = 0; row < kRows; ++row)
        ShowRow(row);
}

void CGundanFormDlg::OnTimer(UINT_PTR id)
{
    if (id == kFormTimer)
        ShowTotals();
    // Every timer message is passed on, including this window's own.
    CGundanChoiceDlg::OnTimer(id);
}

void CGundanFormDlg::OnDestroy()
{
    // The timer is stopped here because KillTimer needs the window handle, which is still valid at
    // this point.
    KillTimer(kFormTimer);
    CGundanChoiceDlg::OnDestroy();
}

void RegisterGundanFormDialogWindow()
{
    RegisterGundanFormDialog(RunFormWindow);
}
