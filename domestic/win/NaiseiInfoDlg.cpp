/*
 * Shows one domestic-work unit in a window and follows the unit that the selection hub reports.
 * OnHubUpdate and OnInitDialog both end in ShowUnit, which stores the handle and refills texts,
 * crest, map position and button from scratch. A unit handed over before the window exists is just
 * remembered, and OnInitDialog shows it once the controls are there. The registration at the end
 * passes on the runtime class, from which the window can be created.
 */
#include "domestic/win/NaiseiInfoDlg.h"

#include "dialogs/win/RecordListDlgs.h"
#include "domestic/win/DomesticDialogs.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "shell/InfoWindows.h"
#include "shell/SelectionHub.h"
#include "shell/win/Vesk5Doc.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <windows.h>

// Creation through the runtime class needs the default constructor, which passes a null parent on
// to the other one.
IMPLEMENT_DYNCREATE(CNaiseiInfoDlg, CVesk5Dlg)

namespace {

const UINT kNaiseiInfoFramed = kGameDlgTitleStrip | kGameDlgCloseButton;
enum { kInfoCastle, kInfoHouse, kInfoTarget, kInfoTime, kInfoOrder, kInfoCommander };
// Indexed by the enum above, and m_texts has the same order: kInfoTarget is 2, so it is control
// 3118. A change to one order must be made in the other too.
const int kNaiseiInfoTextIds[6] = {1607, 3111, 3118, 3116, 3117, 3112};
enum : int { kNaiseiInfoCrest = 3110, kNaiseiInfoGenerals = 3119, kNaiseiInfoPosition = 3100 };

}  // namespace

BEGIN_MESSAGE_MAP(CNaiseiInfoDlg, CVesk5Dlg)
    ON_BN_CLICKED(kNaiseiInfoGenerals, OnGenerals)
END_MESSAGE_MAP()

CNaiseiInfoDlg::CNaiseiInfoDlg() : CNaiseiInfoDlg(nullptr) {}

CNaiseiInfoDlg::CNaiseiInfoDlg(CWnd* parent) : CVesk5Dlg(571, 93, kNaiseiInfoFramed, kNaiseiInfoTemplate, parent) {}

void CNaiseiInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    for (int i = 0; i < 6; ++i)
        DDX_Control(pDX, kNaiseiInfoTextIds[i], m_texts[i]);
    DDX_Control(pDX, kNaiseiInfoGenerals, m_generals);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, kNaiseiInfoCrest, m_crest);
}

const GameDlgControlPlace* CNaiseiInfoDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {IDOK, 160, 168, 48, 24}, {3112, 80, 40, 128, 16}, {3118, 16, 140, 184, 16}, {3116, 96, 92, 48, 16},
        {3117, 16, 120, 112, 16}, {3119, 8, 168, 48, 24},  {3110, 80, 8, 24, 24},    {3111, 112, 12, 80, 16},
        {3100, 8, 8, 64, 48},     {1607, 72, 68, 96, 16},  {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CNaiseiInfoDlg::GetToolTipText(int controlId, CString& text)
{
    return ShowToolTipMessage(controlId == IDOK ? 1092 : controlId == kNaiseiInfoGenerals ? 1152 : 0, text);
}

UINT CNaiseiInfoDlg::GetHelpId()
{
    return IsValidNaiseiUnit(m_unit) && m_unit->IsIdleNaiseiUnit() ? 2780 : 2910;
}

int CNaiseiInfoDlg::GetHubKind() { return kHubNaiseiUnit; }

void CNaiseiInfoDlg::OnHubUpdate(const void* value)
{
    // The value is read as a CDataObject pointer first and cast down from there, so the sender
    // must have turned exactly that pointer type into void. Null becomes an empty handle, which
    // clears the window.
    ShowUnit(value ? CNaiseiUnitHandle(static_cast<CNaiseiUnit*>(static_cast<CDataObject*>(const_cast<void*>(value))))
                   : CNaiseiUnitHandle());
}

BOOL CNaiseiInfoDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    // ShowUnit touches m_position only when this succeeded, so the flag must be set before the
    // call below.
    m_positionAttached = m_position.AttachDlgItem(kNaiseiInfoPosition, this, GetDocument()) != 0;
    m_ok.SetImage(232, TRUE);
    m_generals.SetImage(258, TRUE);
    m_crest.SetDrawMode(CDIBStatic::kPlain, FALSE);
    for (CColorStatic& t : m_texts)
        t.SetTextColor(RGB(248, 248, 248), TRUE);
    ShowUnit(m_unit);
    return TRUE;
}

void CNaiseiInfoDlg::ShowUnit(CNaiseiUnitHandle unit)
{
    m_unit = unit;
    if (!m_hWnd)
        return;
    // Blank every line first: the branches below fill only what applies, and texts of the former
    // unit would otherwise stay.
    for (CColorStatic& t : m_texts)
        t.SetText("");
    const bool valid = IsValidNaiseiUnit(unit);
    CBushouHandle commander;
    CDaimyouHandle daimyou;
    if (valid) {
        commander = unit->GetCommander();
        daimyou = unit->GetDaimyou();
    }
    if (IsValidDaimyou(daimyou)) {
        m_crest.LoadImage(daimyou->GetCrestPicture(), 1, 5);
        m_texts[kInfoHouse].SetText(daimyou->GetClanName());
    } else {
        m_crest.LoadImage(1115, 1, 5);
    }
    if (valid && IsValidBushou(commander)) {
        m_texts[kInfoCommander].SetText(commander->GetFullName());
        const bool hasOrder = commander->GetOrder() != 0;
        // The target is shown for a player's unit alone, while the order line appears for any unit
        // whose commander has an order.
        if (hasOrder && unit->IsPlayerUnit())
            m_texts[kInfoTarget].SetText(commander->GetAttrText(92));
        if (hasOrder) {
            CString s;
            s.Format("正在執行%s", commander->GetAttrText(91));
            m_texts[kInfoOrder].SetText(s);
        }
        CShiroHandle castle = commander->GetCastle();
        if (IsValidShiro(castle))
            m_texts[kInfoCastle].SetText(castle->GetFullName());
        m_texts[kInfoTime].SetText(unit->GetAttrText(7));
    }
    // Without a valid unit the title keeps its last picture.
    if (valid)
        SetTitlePicture(unit->GetNaiseiWork() != 0 ? 93 : 102, TRUE);
    if (m_positionAttached)
        m_position.SetUnit(valid ? ToUnitHandle(unit) : CUnitHandle(), FALSE);
    m_generals.EnableWindow(valid);
}

void CNaiseiInfoDlg::OnGenerals()
{
    // The unit may have ceased to be valid since ShowUnit enabled the button.
    if (!IsValidNaiseiUnit(m_unit))
        return;
    CBushouList members;
    m_unit->GetMembers(members);
    if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument()))
        doc->SelectBushouList(members, RUNTIME_CLASS(CBushouListInfoDlg));
}

void RegisterNaiseiInfoWindow() { RegisterInfoWindow(InfoWindow::NaiseiUnit, RUNTIME_CLASS(CNaiseiInfoDlg)); }
