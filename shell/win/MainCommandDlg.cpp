#include "shell/win/MainCommandDlg.h"

#include "framework/GameDoc.h"
#include "framework/VisualObject.h"
#include "map/MainMapArea.h"
#include "messages/MessageDIB.h"
#include "messages/MessageManager.h"
#include "messages/MessagePictureFactory.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/GraphicManager.h"
#include "shell/InfoWindows.h"
#include "shell/TurnOrder.h"
#include "shell/win/Vesk5Doc.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <cstdio>
#include <cstring>

namespace {

const COLORREF kLight = RGB(248, 248, 248);
const COLORREF kWarning = RGB(255, 0, 0);
const int kInfoItems[4] = {kCommandPanelDaimyouInfo, kCommandPanelBushouInfo, kCommandPanelCountryInfo,
                           kCommandPanelShiroInfo};
const int kInfoPictures[4] = {346, 344, 345, 349};

// The flag of a clan's forces beside its name.
int ForceFlagPicture(CDaimyouHandle d)
{
    if (!IsValidDaimyou(d))
        return 2251;
    if (d->IsRebel())
        return 2252;
    if (d->IsSubjugationTarget())
        return 2253;
    return d->GetColour() + 2187;
}

void AddObject(CVisualObjectList* list, CDIB* picture, int x, int y)
{
    if (!list || !picture)
        return;
    CVisualObject* object = new CVisualObject;
    object->SetPicture(picture);
    object->MoveTo(x, y);
    object->SetLayer(1);
    list->Insert(object);
}

void AddText(CVisualObjectList* list, const HeaderPlace& p, const char* text, UINT format)
{
    AddObject(list, CreateFixedMessageDIB(p.width, p.height, text, kLight, static_cast<COLORREF>(-1), format), p.x,
              p.y);
}

void AddNumber(CVisualObjectList* list, const HeaderPlace& p, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    AddText(list, p, text, DT_RIGHT);
}

}  // namespace

// ---- CCommandPanelHeader

int CCommandPanelHeader::Attach(UINT itemId, CWnd* owner, CGameDoc* document)
{
    CDIB* picture = CreateGraphicDIB(578);
    if (!picture || !document)
        return 0;
    if (!AttachDlgItem(document, picture, itemId, owner, 0))
        return 0;
    m_headerDoc = document;
    m_itemId = itemId;
    return 1;
}

int CCommandPanelHeader::SetMode(int mode, CDaimyouHandle daimyou)
{
    if (!m_headerDoc)
        return 0;
    BeginUpdate();
    if (mode != m_mode) {
        if (CDIB* picture = CreateGraphicDIB(CommandPanelHeaderBackground(mode)))
            m_headerDoc->SetBackgroundPicture(picture, m_itemId);
        m_mode = mode;
    }
    m_daimyou = daimyou;
    Redraw();
    EndUpdate();
    return 1;
}

void CCommandPanelHeader::Redraw()
{
    if (!m_headerDoc)
        return;
    CVisualObjectList* list = m_headerDoc->GetObjectList(m_itemId);
    if (!list)
        return;
    list->DeleteAll(TRUE);
    const CDaimyouHandle clan = m_daimyou;
    const CDaimyouHandle turn = GetTurnDaimyou();
    HeaderFacts facts;
    if (IsValidDaimyou(clan) && IsValidDaimyou(turn)) {
        facts.allied = clan->IsAllied(turn) != 0;
        facts.married = clan->IsMarried(turn) != 0;
    }
    for (const HeaderPlace& p : CommandPanelHeaderPlaces(m_mode, facts)) {
        switch (p.part) {
        case HeaderPart::Crest:
            if (IsValidDaimyou(clan))
                AddObject(list, CreateGraphicDIB(clan->GetCrestPicture()), p.x, p.y);
            break;
        case HeaderPart::ClanName:
            if (IsValidDaimyou(clan))
                AddText(list, p, clan->GetClanName(), DT_LEFT);
            break;
        case HeaderPart::Prestige:
            if (IsValidDaimyou(clan))
                AddNumber(list, p, clan->GetPrestige());
            break;
        case HeaderPart::Friendship:
            if (IsValidDaimyou(clan) && IsValidDaimyou(turn))
                AddNumber(list, p, clan->GetFriendship(turn));
            break;
        case HeaderPart::Text:
            AddText(list, p, "獨立勢力", DT_LEFT);
            break;
        case HeaderPart::Alliance:
        case HeaderPart::Marriage:
        case HeaderPart::Picture:
            AddObject(list, CreateGraphicDIB(p.picture), p.x, p.y);
            break;
        }
    }
}

LRESULT CCommandPanelHeader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK && m_hWnd) {
        CWnd* owner = GetParent();
        if (owner) {
            POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::MapWindowPoints(m_hWnd, owner->m_hWnd, &pt, 1);
            owner->SendMessage(message, wParam, MAKELPARAM(pt.x, pt.y));
            return 1;
        }
    }
    return CVOCtrl::WindowProc(message, wParam, lParam);
}

// ---- CMainCommandDlg

IMPLEMENT_DYNCREATE(CMainCommandDlg, CVesk5Dlg)

CMainCommandDlg::CMainCommandDlg(CWnd* parent)
    : CVesk5Dlg(kCommandPanelBackground, -1, 0, kCommandPanelTemplate, parent)
{
    CVOCtrl::RegisterVOCtrlClass();
}

CMainCommandDlg::~CMainCommandDlg()
{
    if (m_document)
        if (CVisualObjectList* list = m_document->FindObjectList(kCommandPanelHeader))
            list->DeleteAll(FALSE);
}

const GameDlgControlPlace* CMainCommandDlg::GetControlLayout() { return GetCommandPanelLayout(); }

void CMainCommandDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_close);
    DDX_Control(pDX, kCommandPanelFlag, m_flag);
    DDX_Control(pDX, kCommandPanelProvince, m_province);
    DDX_Control(pDX, kCommandPanelCastle, m_castleBox);
    DDX_Control(pDX, kCommandPanelMove, m_move);
    DDX_Control(pDX, kCommandPanelFace, m_face);
    for (int i = 0; i < 9; ++i)
        DDX_Control(pDX, kCommandPanelLordName + i, m_figures[i]);
    for (int i = 0; i < 4; ++i) {
        DDX_Control(pDX, kInfoItems[i], m_info[i]);
        DDX_Control(pDX, kCommandPanelFirstIcon + i, m_icons[i]);
    }
    for (int i = 0; i < kCommandPanelButtons; ++i) {
        DDX_Control(pDX, kCommandPanelFirstCategory + i, m_categories[i]);
        DDX_Control(pDX, kCommandPanelFirstSub + i, m_subs[i]);
    }
}

BOOL CMainCommandDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_province.SetItemHeight(-1, 18);
    m_castleBox.SetItemHeight(-1, 18);
    m_province.SetItemHeight(0, 18);
    m_castleBox.SetItemHeight(0, 18);
    m_face.SetDrawMode(CDIBStatic::kPlain, TRUE);
    m_flag.SetDrawMode(CDIBStatic::kAligned, TRUE);
    m_close.SetImage(37, FALSE);
    m_move.SetImage(363, FALSE);
    for (int i = 0; i < 4; ++i)
        m_info[i].SetImage(kInfoPictures[i], FALSE);
    for (int i = 0; i < 9; ++i)
        m_figures[i].SetTextColor(kLight, FALSE);
    if (CWnd* helper = GetDlgItem(9))
        helper->ShowWindow(SW_HIDE);
    m_header.Attach(kCommandPanelHeader, this, m_document);

    CRect client;
    GetClientRect(&client);
    CRect window = client;
    ::AdjustWindowRectEx(&window, static_cast<DWORD>(GetStyle()), FALSE, static_cast<DWORD>(GetExStyle()));
    m_width = window.Width();
    m_fullHeight = window.Height();
    CRect button;
    m_categories[0].GetWindowRect(&button);
    m_buttonHeight = button.Height();

    ShowCastle(m_castle);
    return TRUE;
}

void CMainCommandDlg::OnHubUpdate(const void* value)
{
    const CShiro* castle = static_cast<const CShiro*>(value);
    ShowCastle(castle ? CShiroHandle(castle->GetId()) : CShiroHandle());
}

BOOL CMainCommandDlg::GetToolTipText(int controlId, CString& text)
{
    static const int kTips[][2] = {{kCommandPanelMove, 1094},        {kCommandPanelProvince, 1090},
                                   {kCommandPanelCastle, 1091},      {kCommandPanelDaimyouInfo, 1097},
                                   {kCommandPanelBushouInfo, 1098},  {kCommandPanelCountryInfo, 1095},
                                   {kCommandPanelShiroInfo, 1096}};
    for (const auto& tip : kTips) {
        if (tip[0] == controlId) {
            text = GetMessageText(static_cast<uint32_t>(tip[1]), 0);
            return TRUE;
        }
    }
    return CVesk5Dlg::GetToolTipText(controlId, text);
}

BOOL CMainCommandDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id >= kCommandPanelFirstCategory && id < kCommandPanelFirstCategory + kCommandPanelButtons
        && code == BN_CLICKED) {
        OnCommandButton(id - kCommandPanelFirstCategory, 0);
        return TRUE;
    }
    if (id >= kCommandPanelFirstSub && id < kCommandPanelFirstSub + kCommandPanelButtons && code == BN_CLICKED) {
        OnCommandButton(m_rows.GetOpenCategory(), id - kCommandPanelFirstSub + 1);
        return TRUE;
    }
    CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, m_document);
    switch (id) {
    case kCommandPanelProvince:
        if (code == CBN_SELCHANGE)
            OnProvinceSelected();
        return TRUE;
    case kCommandPanelCastle:
        if (code == CBN_SELCHANGE)
            OnCastleSelected();
        return TRUE;
    case kCommandPanelMove:
        OnMoveView();
        return TRUE;
    case kCommandPanelDaimyouInfo:
        if (doc)
            doc->SelectDaimyou(GetCastleOwner(), GetInfoWindowClass(InfoWindow::Daimyou));
        return TRUE;
    case kCommandPanelBushouInfo:
        if (doc) {
            CBushouList generals;
            if (IsValidShiro(m_castle)) {
                m_castle->CollectAllGenerals(generals);
                CBushouList ronin;
                m_castle->GetRonin(ronin, 1);
                generals.Union(ronin);
            }
            doc->SelectBushouList(generals, GetInfoWindowClass(InfoWindow::BushouList));
        }
        return TRUE;
    case kCommandPanelCountryInfo:
        if (doc)
            doc->SelectCountry(IsValidShiro(m_castle) ? m_castle->GetCountry() : CCountryHandle(),
                               GetInfoWindowClass(InfoWindow::Country));
        return TRUE;
    case kCommandPanelShiroInfo:
        if (doc)
            doc->SelectShiro(m_castle, GetInfoWindowClass(InfoWindow::Shiro));
        return TRUE;
    default:
        return CVesk5Dlg::OnCommand(wParam, lParam);
    }
}

void CMainCommandDlg::OnCommandButton(int category, int position)
{
    const CCommandPanelRows::Press press = m_rows.OnButton(category, position);
    ApplyRows();
    if (press.postId)
        if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, m_document))
            doc->PostCommand(static_cast<UINT>(press.postId));
}

void CMainCommandDlg::SetButtonEntry(CDIBButton& button, const MainCommandEntry* entry)
{
    if (!entry)
        return;
    const char* help = GetMessageText(static_cast<uint32_t>(entry->helpMessage), 0);
    // A message that cannot be made leaves the label.
    const bool usable = help && *help && !std::strstr(help, "ErrorCode");
    button.SetWindowText(usable ? help : entry->label);
    if (IsValidGraphicId(entry->icon))
        button.SetImage(entry->icon, TRUE);
}

void CMainCommandDlg::ApplyRows()
{
    const CMainCommandTable& table = m_rows.GetTable();
    const bool shown = m_rows.AreRowsShown();
    for (int i = 0; i < kCommandPanelButtons; ++i) {
        const MainCommandEntry* entry = i < CMainCommandTable::CategoryCount ? table.GetEntry(i, 0) : nullptr;
        const bool on = shown && entry;
        if (on)
            SetButtonEntry(m_categories[i], entry);
        m_categories[i].EnableWindow(on);
        m_categories[i].ShowWindow(on ? SW_SHOW : SW_HIDE);
    }
    const int open = m_rows.GetOpenCategory();
    for (int p = 1; p <= kCommandPanelButtons; ++p) {
        const MainCommandEntry* entry = m_rows.IsCategoryOpen() ? table.GetEntry(open, p) : nullptr;
        if (entry)
            SetButtonEntry(m_subs[p - 1], entry);
        m_subs[p - 1].EnableWindow(entry != nullptr);
        m_subs[p - 1].ShowWindow(entry ? SW_SHOW : SW_HIDE);
    }
    if (m_fullHeight > 0)
        SetWindowPos(nullptr, 0, 0, m_width, CommandPanelHeight(m_rows.GetRows(), m_fullHeight, m_buttonHeight),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CMainCommandDlg::ShowCastle(CShiroHandle castle)
{
    FillStatus(castle);
    int available = 0;
    if (IsValidShiro(castle)) {
        CBushouList all;
        available = castle->CollectAllGenerals(all) + castle->CountRonin(1);
        ShowLord(castle->GetLord());
        ShowOwner(castle->GetOwner(), castle);
    } else {
        ShowLord(CBushouHandle());
        ShowOwner(CDaimyouHandle(), castle);
    }
    m_castle = castle;
    SyncSelectors();
    m_close.EnableWindow(TRUE);
    GetDlgItem(kCommandPanelBushouInfo)->EnableWindow(available >= 1);
    GetDlgItem(kCommandPanelCountryInfo)->EnableWindow(TRUE);
    GetDlgItem(kCommandPanelDaimyouInfo)->EnableWindow(IsValidDaimyou(GetCastleOwner()));
    GetDlgItem(kCommandPanelShiroInfo)->EnableWindow(IsValidShiro(castle));
    m_province.EnableWindow(m_province.GetCount() >= 2);
    m_castleBox.EnableWindow(m_castleBox.GetCount() >= 2);
    return 1;
}

void CMainCommandDlg::FillStatus(CShiroHandle castle)
{
    for (int i = 0; i < m_iconsUsed && i < 4; ++i) {
        m_icons[i].SetImage(nullptr, 5);
        m_icons[i].ModifyStyle(WS_BORDER, 0);
    }
    m_iconsUsed = 0;
    if (!IsValidShiro(castle)) {
        for (int i = 1; i < 9; ++i)
            m_figures[i].SetText("");
        m_rows.ShowRows(false);
        ApplyRows();
        return;
    }
    CBushouList inCastle;
    const int in = castle->GetGenerals(inCastle);
    m_figures[1].SetTextColor(castle->CountIdleGenerals() > 0 ? kLight : kWarning, FALSE);
    m_figures[1].SetNumber(in);
    m_figures[2].SetNumber(castle->CountGenerals() - in);
    const int values[6] = {castle->GetGold(),  castle->GetRations(),  castle->GetHorses(),
                           castle->GetGuns(),  castle->GetSoldiers(), castle->GetDefense()};
    for (int i = 0; i < 6; ++i)
        m_figures[3 + i].SetNumber(values[i]);

    StatusIconFacts facts;
    facts.idleRonin = castle->HasAnyRonin(1) ? castle->CountRonin(1) : 0;
    facts.merchant = castle->HasMerchant() != 0;
    facts.typhoon = castle->IsTyphoonDamaged() != 0;
    facts.delegated = castle->IsDelegated() != 0;
    if (facts.delegated) {
        facts.policy = castle->GetAttrText(31);
        const CShiroHandle target = castle->GetTargetCastle();
        if (IsValidShiro(target))
            facts.target = target->GetFullName();
    }
    for (const StatusIcon& icon : CollectStatusIcons(facts)) {
        if (m_iconsUsed >= 4)
            break;
        CDIBStatic& slot = m_icons[m_iconsUsed];
        slot.SetWindowText(icon.text);
        if (slot.LoadImage(icon.picture, 1, 5)) {
            slot.ModifyStyle(0, WS_BORDER);
            ++m_iconsUsed;
        }
    }
}

void CMainCommandDlg::ShowLord(CBushouHandle lord)
{
    if (IsValidBushou(lord)) {
        m_face.LoadImage(lord->GetFaceImageIndex(), 1, 5);
        m_figures[0].SetText(lord->GetFullName());
    } else {
        m_face.SetImage(nullptr, 5);
        m_figures[0].SetText("");
    }
}

void CMainCommandDlg::ShowOwner(CDaimyouHandle owner, CShiroHandle castle)
{
    bool flagShown = false;
    if (!IsValidShiro(castle)) {
        m_header.SetMode(-1, CDaimyouHandle());
    } else if (IsValidDaimyou(owner)) {
        const CDaimyouHandle turn = GetTurnDaimyou();
        const bool own = IsValidDaimyou(turn) && castle->IsOwnedBy(turn);
        m_rows.ShowRows(own);
        ApplyRows();
        m_header.SetMode(own ? 0 : 1, owner);
        FillProvinceSelector(owner);
        flagShown = true;
    } else {
        m_rows.ShowRows(false);
        ApplyRows();
        int mode = -1;
        if (castle->HasIndependentLord()) {
            mode = 2;
            flagShown = true;
        } else if (castle->IsEmpty()) {
            mode = 3;
        }
        m_header.SetMode(mode, CDaimyouHandle());
        m_province.ResetContent();
        const CCountryHandle province = castle->GetCountry();
        if (IsValidCountry(province)) {
            const int i = m_province.AddString(province->GetName());
            m_province.SetItemData(i, static_cast<DWORD_PTR>(province->GetId()));
        }
    }
    if (flagShown)
        m_flag.LoadImage(ForceFlagPicture(owner), 1, 5);
    else
        m_flag.SetImage(nullptr, 5);
}

void CMainCommandDlg::FillProvinceSelector(CDaimyouHandle daimyou)
{
    m_province.ResetContent();
    if (!IsValidDaimyou(daimyou))
        return;
    CShiroList castles;
    daimyou->GetCastles(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        const CShiroHandle c = castles.GetNext(pos);
        const CCountryHandle province = IsValidShiro(c) ? c->GetCountry() : CCountryHandle();
        if (!IsValidCountry(province) || m_province.FindStringExact(-1, province->GetName()) >= 0)
            continue;
        const int i = m_province.AddString(province->GetName());
        m_province.SetItemData(i, static_cast<DWORD_PTR>(province->GetId()));
    }
}

void CMainCommandDlg::FillCastleSelector(CCountryHandle province, CDaimyouHandle daimyou)
{
    m_castleBox.ResetContent();
    if (!IsValidDaimyou(daimyou) || !IsValidCountry(province))
        return;
    CShiroList castles;
    province->GetCastles(castles, daimyou);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        const CShiroHandle c = castles.GetNext(pos);
        if (!IsValidShiro(c))
            continue;
        const int i = m_castleBox.AddString(c->GetFullName());
        m_castleBox.SetItemData(i, static_cast<DWORD_PTR>(c->GetId()));
    }
    m_castleBox.SetCurSel(0);
}

bool CMainCommandDlg::SelectItemByData(CComboBox& box, int value)
{
    for (int i = 0; i < box.GetCount(); ++i) {
        if (static_cast<int>(box.GetItemData(i)) == value) {
            box.SetCurSel(i);
            return true;
        }
    }
    return false;
}

void CMainCommandDlg::SyncSelectors()
{
    if (!IsValidShiro(m_castle) || !IsValidCountry(m_castle->GetCountry()))
        return;
    const int provinceId = m_castle->GetCountry()->GetId();
    if (SelectItemByData(m_castleBox, m_castle->GetId())) {
        SelectItemByData(m_province, provinceId);
        return;
    }
    SelectItemByData(m_province, provinceId);
    if (IsValidDaimyou(GetCastleOwner())) {
        FillCastleSelector(m_castle->GetCountry(), GetCastleOwner());
    } else {
        m_castleBox.ResetContent();
        const int i = m_castleBox.AddString(m_castle->GetFullName());
        m_castleBox.SetItemData(i, static_cast<DWORD_PTR>(m_castle->GetId()));
    }
    SelectItemByData(m_castleBox, m_castle->GetId());
}

CDaimyouHandle CMainCommandDlg::GetCastleOwner() const
{
    return IsValidShiro(m_castle) ? m_castle->GetOwner() : CDaimyouHandle();
}

void CMainCommandDlg::OnProvinceSelected()
{
    const int sel = m_province.GetCurSel();
    if (sel < 0)
        return;
    FillCastleSelector(CCountryHandle(static_cast<int>(m_province.GetItemData(sel))), GetCastleOwner());
    OnCastleSelected();
}

void CMainCommandDlg::OnCastleSelected()
{
    const int sel = m_castleBox.GetCurSel();
    if (sel < 0)
        return;
    const int id = static_cast<int>(m_castleBox.GetItemData(sel));
    ShowCastle(CShiroHandle(id));
    if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, m_document))
        doc->PostProcessMessage(1, id, 0);
}

void CMainCommandDlg::OnMoveView()
{
    const int sel = m_castleBox.GetCurSel();
    if (sel < 0)
        return;
    const CShiroHandle castle(static_cast<int>(m_castleBox.GetItemData(sel)));
    if (!IsValidShiro(castle))
        return;
    if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, m_document))
        doc->PostProcessMessage(0, static_cast<int32_t>(PackMapCell(castle->GetPosition())), 0);
}

void RegisterCommandPanel() { RegisterInfoWindow(InfoWindow::CommandPanel, RUNTIME_CLASS(CMainCommandDlg)); }
