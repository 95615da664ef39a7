/*
 * Lets the player pick the generals who sortie from a castle and set each one's soldiers, troop
 * type and cannon. The shared CGundanChoiceDlg base holds the CGundanFormChoice and the OK, cancel
 * and most-soldiers buttons, while this class adds the rows and the castle's figures. A row's
 * number is both the member's index in the choice and the offset of its controls from the first id
 * of their kind. Each change goes to the choice first, and ShowChoice then fills the whole window
 * from it.
 */
#include "corps/win/ShutsujinDlg.h"

#include "records/Shiro.h"
#include "runtime/GameDlgLayout.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

// Soldiers, ironclads, cannons; then the castle's guns, cannons, name, soldiers, horses.
const int kSortieStaticIds[8] = {kShutsujinSoldiers,      kShutsujinIronclads,    kShutsujinCannons,
                                 kShutsujinCastleGuns,    kShutsujinCastleCannons, kShutsujinCastleName,
                                 kShutsujinCastleSoldiers, kShutsujinCastleHorses};
// The order must follow kSortieStaticIds, which binds m_statics by position. kTSoldiers is the
// sortie's total and kTMen the castle's own soldiers. In the same way kTCannons belongs to the
// sortie and kTCannonsLeft to the castle.
enum { kTSoldiers, kTIronclads, kTCannons, kTGuns, kTCannonsLeft, kTName, kTMen, kTHorses };

GundanMemberRowIds SortieRowIds(int n)
{
    // The values are matched to GundanMemberRowIds by position: name, battle, command, grade,
    // troop, slider, cannon. All are ints, so two swapped entries would compile and bind the wrong
    // controls.
    return {kShutsujinFirstName + n,  kShutsujinFirstBattle + n,    kShutsujinFirstCommand + n,
            kShutsujinFirstGrade + n, kShutsujinFirstTroopType + n, kShutsujinFirstSlider + n,
            kShutsujinFirstCannon + n};
}

bool RunSortieWindow(CGundanFormChoice& choice)
{
    CShutsujinDlg dlg(nullptr, choice);
    return dlg.DoModal() == IDOK;
}

}  // namespace

// Only single buttons are mapped here. The rows' buttons and sliders come in runs of ids and are
// sorted out in OnCommand and OnNotify.
BEGIN_MESSAGE_MAP(CShutsujinDlg, CGundanChoiceDlg)
    ON_BN_CLICKED(kShutsujinGenerals, OnChooseGenerals)
    ON_BN_CLICKED(kShutsujinMaxSoldiers, OnMaxSoldiers)
END_MESSAGE_MAP()

CShutsujinDlg::CShutsujinDlg(CWnd* parent, CGundanFormChoice& choice)
    : CGundanChoiceDlg(3001, 43, kShutsujinTemplate, kShutsujinMaxSoldiers, parent, choice)
{
}

void CShutsujinDlg::DoDataExchange(CDataExchange* pDX)
{
    CGundanChoiceDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kShutsujinGenerals, m_generals);
    for (int n = 0; n < kRows; ++n)
        m_rows[n].Exchange(pDX, SortieRowIds(n));
    for (int i = 0; i < 8; ++i)
        DDX_Control(pDX, kSortieStaticIds[i], m_statics[i]);
}

const GameDlgControlPlace* CShutsujinDlg::GetControlLayout()
{
    // Filled once and then shared. Thirteen places, the end entry included, follow those of the
    // rows, so the rows may use at most 51 of the 64.
    static GameDlgControlPlace layout[64];
    static bool made = false;
    if (!made) {
        made = true;
        int i = 0;
        // Place and put advance the same i, so the entries follow each other without gaps. Rows
        // start at 40 and are 28 apart: 40, 68, 96 and so on.
        auto put = [&](int id, int x, int y, int w, int h) { layout[i++] = {id, x, y, w, h}; };
        for (int n = 0; n < kRows; ++n)
            CGundanMemberRow::Place(layout, i, SortieRowIds(n), 12, 40 + 28 * n, 128);
        put(kShutsujinCastleName, 12, 220, 96, 16);
        put(kShutsujinCastleHorses, 168, 220, 40, 16);
        put(kShutsujinCastleCannons, 284, 220, 16, 16);
        put(kShutsujinCastleSoldiers, 68, 244, 40, 16);
        put(kShutsujinCastleGuns, 168, 244, 40, 16);
        put(kShutsujinGenerals, 12, 12, 56, 24);
        put(kShutsujinMaxSoldiers, 76, 12, 56, 24);
        put(kShutsujinSoldiers, 404, 184, 40, 16);
        put(kShutsujinCannons, 468, 184, 16, 16);
        put(kShutsujinIronclads, 508, 184, 16, 16);
        put(IDOK, 392, 236, 48, 24);
        put(IDCANCEL, 444, 236, 48, 24);
        put(-1, 0, 0, 0, 0);
    }
    return layout;
}

BOOL CShutsujinDlg::OnInitDialog()
{
    // The base call binds the controls. The rows must then be set up before ShowChoice writes into
    // them.
    CGundanChoiceDlg::OnInitDialog();
    const COLORREF light = RGB(248, 248, 248);
    for (int n = 0; n < kRows; ++n)
        m_rows[n].Init(this, SortieRowIds(n));
    m_generals.SetImage(352, FALSE);
    for (CColorStatic& s : m_statics)
        s.SetTextColor(light, FALSE);
    ShowChoice();
    return TRUE;
}

void CShutsujinDlg::ShowRow(int row)
{
    const CBushouHandle g = m_choice.GetMember(row);
    // The handle is tested first, as an empty row has no general to ask. A captain pool member is
    // shown without a cannon even if HasCannon is true for him.
    const bool cannon = IsValidBushou(g) && g->HasCannon() && !g->IsCaptainPoolMember();
    m_rows[row].Show(g, cannon, m_choice.CanToggleCannon(g));
}

void CShutsujinDlg::ShowChoice()
{
    for (int row = 0; row < kRows; ++row)
        ShowRow(row);
    const CGundanTroopTotals t = m_choice.GetTotals();
    // With no members the totals are left blank instead of showing zeros. The castle's figures are
    // blanked likewise when there is no valid castle.
    if (m_choice.GetMemberCount() > 0) {
        m_statics[kTSoldiers].SetNumber(t.soldiers);
        m_statics[kTIronclads].SetNumber(t.ironclads);
        m_statics[kTCannons].SetNumber(t.cannons);
    } else {
        for (int i : {kTSoldiers, kTIronclads, kTCannons})
            m_statics[i].SetText("");
    }
    const CShiroHandle castle = m_choice.GetShiro();
    if (IsValidShiro(castle)) {
        m_statics[kTName].SetText(castle->GetFullName());
        m_statics[kTMen].SetNumber(castle->GetSoldiers());
        m_statics[kTHorses].SetNumber(castle->GetHorses());
        m_statics[kTCannonsLeft].SetNumber(castle->GetAvailableCannons());
        m_statics[kTGuns].SetNumber(castle->GetGuns());
    } else {
        for (int i : {kTName, kTMen, kTHorses, kTCannonsLeft, kTGuns})
            m_statics[i].SetText("");
    }
    // Set on each refresh, so OK follows the choice after every change.
    m_ok.EnableWindow(m_choice.CanConfirm());
}

BOOL CShutsujinDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // An owner-drawn button reports the second of two quick clicks as a double click. Without that
    // code, fast clicking through the troop types would lose clicks.
    if (code == BN_CLICKED || code == BN_DOUBLECLICKED) {
        const int troop = id - kShutsujinFirstTroopType;
        const int cannon = id - kShutsujinFirstCannon;
        // An id outside a run gives a negative offset or one of at least kRows, and so falls
        // through to the base class.
        if (troop >= 0 && troop < kRows) {
            m_choice.CycleTroopType(m_choice.GetMember(troop));
            ShowChoice();
            return TRUE;
        }
        if (cannon >= 0 && cannon < kRows) {
            m_choice.ToggleCannon(m_choice.GetMember(cannon));
            ShowChoice();
            return TRUE;
        }
    }
    return CGundanChoiceDlg::OnCommand(wParam, lParam);
}

BOOL CShutsujinDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    const int row = hdr ? static_cast<int>(hdr->idFrom) - kShutsujinFirstSlider : -1;
    if (hdr && hdr->code == SLIDER_NOTIFY_CHANGED && row >= 0 && row < kRows) {
        CCustomSlider& soldiers = m_rows[row].m_soldiers;
        // SetSoldiers returns the number that now holds, which may differ from what the slider
        // asked for, so the slider is set to it. The full refresh then brings the totals and the
        // castle's figures up to date.
        soldiers.SetPos(m_choice.SetSoldiers(m_choice.GetMember(row), soldiers.GetPos()));
        ShowChoice();
        *result = 0;
        return TRUE;
    }
    return CGundanChoiceDlg::OnNotify(wParam, lParam, result);
}

void CShutsujinDlg::OnChooseGenerals()
{
    CBushouList offer;
    m_choice.GetSortedCandidates(offer);
    // ChooseGundanMembers must not be given an empty list, so with no candidates no window opens.
    // If the player cancels, nothing is redrawn.
    if (!offer.IsEmpty() && ChooseGundanMembers(m_choice, offer, this))
        ShowChoice();
}

void RegisterShutsujinDialogWindow() { RegisterShutsujinDialog(RunSortieWindow); }
