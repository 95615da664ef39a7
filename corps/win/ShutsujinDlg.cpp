#include "corps/win/ShutsujinDlg.h"

#include "dialogs/win/RecordListDlgs.h"
#include "messages/MessageManager.h"
#include "records/Shiro.h"
#include "runtime/GameDlgLayout.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

// Soldiers, ironclads, cannons; then the castle's guns, cannons, name, soldiers, horses.
const int kSortieStaticIds[8] = {kShutsujinSoldiers,      kShutsujinIronclads,    kShutsujinCannons,
                                 kShutsujinCastleGuns,    kShutsujinCastleCannons, kShutsujinCastleName,
                                 kShutsujinCastleSoldiers, kShutsujinCastleHorses};
enum { kTSoldiers, kTIronclads, kTCannons, kTGuns, kTCannonsLeft, kTName, kTMen, kTHorses };

bool RunSortieWindow(CGundanFormChoice& choice)
{
    CShutsujinDlg dlg(nullptr, choice);
    return dlg.DoModal() == IDOK;
}

}  // namespace

BEGIN_MESSAGE_MAP(CShutsujinDlg, CVesk5Dlg)
    ON_BN_CLICKED(kShutsujinGenerals, OnChooseGenerals)
    ON_BN_CLICKED(kShutsujinMaxSoldiers, OnMaxSoldiers)
END_MESSAGE_MAP()

CShutsujinDlg::CShutsujinDlg(CWnd* parent, CGundanFormChoice& choice)
    : CVesk5Dlg(3001, 43, kGameDlgTitleStrip | kGameDlgCloseButton, kShutsujinTemplate, parent), m_choice(choice)
{
}

void CShutsujinDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kShutsujinGenerals, m_generals);
    DDX_Control(pDX, kShutsujinMaxSoldiers, m_max);
    for (int n = 0; n < kRows; ++n) {
        DDX_Control(pDX, kShutsujinFirstName + n, m_names[n]);
        DDX_Control(pDX, kShutsujinFirstBattle + n, m_battle[n]);
        DDX_Control(pDX, kShutsujinFirstCommand + n, m_command[n]);
        DDX_Control(pDX, kShutsujinFirstGrade + n, m_grade[n]);
        DDX_Control(pDX, kShutsujinFirstTroopType + n, m_troop[n]);
        DDX_Control(pDX, kShutsujinFirstCannon + n, m_cannon[n]);
    }
    for (int i = 0; i < 8; ++i)
        DDX_Control(pDX, kSortieStaticIds[i], m_statics[i]);
}

const GameDlgControlPlace* CShutsujinDlg::GetControlLayout()
{
    static GameDlgControlPlace layout[64];
    static bool made = false;
    if (!made) {
        made = true;
        int i = 0;
        auto put = [&](int id, int x, int y, int w, int h) { layout[i++] = {id, x, y, w, h}; };
        for (int n = 0; n < kRows; ++n) {
            put(kShutsujinFirstName + n, 12, 44 + 28 * n, 128, 16);
            put(kShutsujinFirstBattle + n, 152, 44 + 28 * n, 24, 16);
            put(kShutsujinFirstCommand + n, 192, 44 + 28 * n, 24, 16);
            put(kShutsujinFirstTroopType + n, 228, 40 + 28 * n, 48, 24);
            put(kShutsujinFirstGrade + n, 284, 44 + 28 * n, 16, 16);
            put(kShutsujinFirstSlider + n, 308, 40 + 28 * n, 144, 24);
            put(kShutsujinFirstCannon + n, 464, 40 + 28 * n, 24, 24);
        }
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
    CVesk5Dlg::OnInitDialog();
    const COLORREF light = RGB(248, 248, 248);
    for (int n = 0; n < kRows; ++n) {
        m_soldiers[n].AttachDlgItem(static_cast<UINT>(kShutsujinFirstSlider + n), this);
        m_soldiers[n].SetRange(0, 1000, FALSE);
        for (CColorStatic* s : {&m_names[n], &m_battle[n], &m_command[n], &m_grade[n]})
            s->SetTextColor(light, FALSE);
        m_troop[n].SetImage(245, FALSE);
        m_cannon[n].SetImage(228, FALSE);
    }
    m_ok.SetImage(334, FALSE);
    m_cancel.SetImage(226, FALSE);
    m_generals.SetImage(352, FALSE);
    m_max.SetImage(246, FALSE);
    for (CColorStatic& s : m_statics)
        s.SetTextColor(light, FALSE);
    ShowAll();
    return TRUE;
}

void CShutsujinDlg::ShowRow(int row)
{
    const CBushouHandle g = m_choice.GetMember(row);
    const bool valid = IsValidBushou(g) != 0;
    m_names[row].SetText(valid ? g->GetFullName() : "");
    if (valid) {
        m_battle[row].SetNumber(g->GetBattle());
        m_command[row].SetNumber(g->GetCommand());
        const int t = g->GetTroopType();
        const int a = t >= 0 && t <= 4 ? g->GetAptitude(t) : -1;
        m_grade[row].SetText(a >= 0 && a <= 5 ? GetAptitudeGradeName(a) : "－");
    } else {
        m_battle[row].SetText("");
        m_command[row].SetText("");
        m_grade[row].SetText("");
    }
    m_soldiers[row].SetSelectableRange(0, valid ? g->GetMaxSoldiers() : 0, TRUE);
    m_soldiers[row].SetPos(valid ? g->GetSoldiers() : 0);
    m_troop[row].SetTroopType(valid ? g->GetTroopType() : 255, TRUE);
    m_cannon[row].SetCheckState(valid && g->HasCannon() && !g->IsCaptainPoolMember() ? 1 : 0, TRUE);
    for (CWnd* w : {static_cast<CWnd*>(&m_names[row]), static_cast<CWnd*>(&m_battle[row]),
                    static_cast<CWnd*>(&m_command[row]), static_cast<CWnd*>(&m_grade[row]),
                    static_cast<CWnd*>(&m_soldiers[row]), static_cast<CWnd*>(&m_troop[row])})
        w->EnableWindow(valid);
    m_cannon[row].EnableWindow(m_choice.CanToggleCannon(g));
}

void CShutsujinDlg::ShowAll()
{
    for (int row = 0; row < kRows; ++row)
        ShowRow(row);
    const CGundanTroopTotals t = m_choice.GetTotals();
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
    m_ok.EnableWindow(m_choice.CanConfirm());
}

BOOL CShutsujinDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == BN_CLICKED || code == BN_DOUBLECLICKED) {
        const int troop = id - kShutsujinFirstTroopType;
        const int cannon = id - kShutsujinFirstCannon;
        if (troop >= 0 && troop < kRows) {
            m_choice.CycleTroopType(m_choice.GetMember(troop));
            ShowAll();
            return TRUE;
        }
        if (cannon >= 0 && cannon < kRows) {
            m_choice.ToggleCannon(m_choice.GetMember(cannon));
            ShowAll();
            return TRUE;
        }
    }
    return CVesk5Dlg::OnCommand(wParam, lParam);
}

BOOL CShutsujinDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    const int row = hdr ? static_cast<int>(hdr->idFrom) - kShutsujinFirstSlider : -1;
    if (hdr && hdr->code == SLIDER_NOTIFY_CHANGED && row >= 0 && row < kRows) {
        m_soldiers[row].SetPos(m_choice.SetSoldiers(m_choice.GetMember(row), m_soldiers[row].GetPos()));
        ShowAll();
        *result = 0;
        return TRUE;
    }
    return CVesk5Dlg::OnNotify(wParam, lParam, result);
}

void CShutsujinDlg::OnChooseGenerals()
{
    CBushouList offer;
    m_choice.GetSortedCandidates(offer);
    if (offer.IsEmpty())
        return;
    CBushouListDlg dlg(offer, m_choice.GetMemberLimit(), this);
    dlg.SetPrompt(GetMessageText(3088, 0), FALSE);
    dlg.SetSelection(m_choice.GetMembers());
    if (dlg.DoModal() != IDOK)
        return;
    CBushouList chosen;
    dlg.GetSelection(chosen);
    m_choice.ChooseMembers(chosen);
    ShowAll();
}

void CShutsujinDlg::OnMaxSoldiers()
{
    m_choice.MaxSoldiers();
    ShowAll();
}

void CShutsujinDlg::OnOK()
{
    if (m_choice.Confirm())
        CVesk5Dlg::OnOK();
    else
        ShowAll();
}

void CShutsujinDlg::OnCancel()
{
    m_choice.Cancel();
    CVesk5Dlg::OnCancel();
}

void RegisterShutsujinDialogWindow() { RegisterShutsujinDialog(RunSortieWindow); }
