/*
 * Implements the information windows for single game records (a general's biography, a daimyo and
 * his prestige, a princess, a treasure, a province, a castle, a corps) and a modal dialog that
 * edits a daimyo's values. The sheets share one flow: the constructor stores a record handle,
 * OnInitDialog prepares the controls and calls Show, and a hub update calls Show again with
 * another record. Show remembers the handle first and touches controls only once the window
 * exists, so it may be called at any time. Parallel tables tie control ids to member arrays by
 * index. Buttons that lead to other windows hand a record or list, with the runtime class of the
 * wanted window, to the document.
 */
#include "dialogs/win/InfoSheetDlgs.h"

#include "dialogs/InfoSheets.h"
#include "dialogs/win/BushouInfoDlg.h"
#include "dialogs/win/RecordListDlgs.h"
#include "messages/MessageDIB.h"
#include "messages/MessageManager.h"
#include "messages/MessagePictureFactory.h"
#include "records/Country.h"
#include "records/GundanUnit.h"
#include "records/Unit.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "shell/InfoWindows.h"
#include "shell/TurnOrder.h"
#include "shell/win/Vesk5Doc.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <type_traits>

namespace {

const COLORREF kLightText = RGB(248, 248, 248);
// kCentred and kTextAligned are the mode arguments given along with a picture; kTextAligned goes
// with the rendered remark text, kCentred with pictures and with clearing them.
enum : int { kClosePicture = 232, kCentred = 5, kTextAligned = 13 };

// A text picture of the remark style, or none for an empty text.
CDIB* RemarkPicture(const char* text)
{
    // Null and "" both give a null picture, which the daimyo window passes to SetImage in the same
    // way as when it clears the remark.
    if (!text || !*text)
        return nullptr;
    return CreateMessageDIB(text, 18, RGB(24, 16, 8), RGB(240, 232, 208));
}

}  // namespace

// Turns the untyped pointer of a hub notification back into a typed handle and shows it. The cast
// goes through CDataObject first because a void pointer may only be cast back to the type it was
// made from; the second cast then steps down to the record type, which is taken from what Handle's
// Get returns. The sender must therefore pass a CDataObject pointer to a record of exactly this
// sheet's kind. Null becomes an empty handle, which Show has to cope with.
template <class Handle>
void TInfoSheetDlg<Handle>::OnHubUpdate(const void* value)
{
    using Record = std::remove_pointer_t<decltype(Handle().Get())>;
    Show(value ? Handle(static_cast<Record*>(static_cast<CDataObject*>(const_cast<void*>(value)))) : Handle());
}

// The close button is attached by m_closeId rather than by a fixed id, because the sheets don't
// agree on it: the daimyo window closes with IDCANCEL, while the layouts of the others place IDOK.
template <class Handle>
void TInfoSheetDlg<Handle>::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, m_closeId, m_close);
}

// The base call has to come first: it runs the data exchange that attaches m_close, and SetImage
// needs an attached control. Derived sheets follow the same order for their own controls.
template <class Handle>
BOOL TInfoSheetDlg<Handle>::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_close.SetImage(kClosePicture, TRUE);
    return TRUE;
}

// Helper for the GetToolTipText overrides of sheets whose close button is the one control with a
// tip. FALSE means the id isn't the close button and text was left alone.
template <class Handle>
BOOL TInfoSheetDlg<Handle>::CloseToolTip(int controlId, CString& text)
{
    if (controlId != m_closeId)
        return FALSE;
    text = GetMessageText(1092, 0);
    return TRUE;
}

// The template's members are defined in this source file, so other sources can't instantiate them.
// A sheet built on a new handle type needs its own line here, or its base class members fail to
// link. Two daimyo windows share one instantiation.
template class TInfoSheetDlg<CBushouHandle>;
template class TInfoSheetDlg<CDaimyouHandle>;
template class TInfoSheetDlg<CHimeHandle>;
template class TInfoSheetDlg<CItemHandle>;
template class TInfoSheetDlg<CCountryHandle>;
template class TInfoSheetDlg<CShiroHandle>;
template class TInfoSheetDlg<CGundanUnitHandle>;

// Dynamic creation needs a default constructor, which is why each sheet has one that delegates
// with an empty handle. The base named here is CVesk5Dlg, so the template in between does not
// appear in the runtime class chain.
IMPLEMENT_DYNCREATE(CBushouRetsudenDlg, CVesk5Dlg)
IMPLEMENT_DYNCREATE(CDaimyouIshinDlg, CVesk5Dlg)
IMPLEMENT_DYNCREATE(CDaimyouWindowDlg, CVesk5Dlg)
IMPLEMENT_DYNCREATE(CHimeInfoDlg, CVesk5Dlg)
IMPLEMENT_DYNCREATE(CItemInfoDlg, CVesk5Dlg)
IMPLEMENT_DYNCREATE(CCountryInfoDlg, CVesk5Dlg)
IMPLEMENT_DYNCREATE(CShiroInfoDlg, CVesk5Dlg)
IMPLEMENT_DYNCREATE(CGundanInfoDlg, CVesk5Dlg)

// ---- biography

CBushouRetsudenDlg::CBushouRetsudenDlg() : CBushouRetsudenDlg(nullptr, CBushouHandle()) {}

// Only the handle is stored here, since no control exists yet. OnInitDialog shows it later, and
// the first base argument selects the hub channel for this kind of record.
CBushouRetsudenDlg::CBushouRetsudenDlg(CWnd* parent, CBushouHandle general)
    : TInfoSheetDlg(kHubBushou, 536, 55, kRetsudenTemplate, parent), m_bushou(general)
{
}

void CBushouRetsudenDlg::DoDataExchange(CDataExchange* pDX)
{
    TInfoSheetDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kRetsudenBody, m_body);
    DDX_Control(pDX, kRetsudenHeading, m_heading);
}

// The table is static because a pointer to it is returned and has to stay valid after the call.
// The row with id -1 closes the list and must stay last.
const GameDlgControlPlace* CBushouRetsudenDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {IDOK, 132, 120, 48, 24},
        {kRetsudenHeading, 12, 8, 288, 16},
        {kRetsudenBody, 12, 36, 288, 76},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

// Colours are set before Show, and Show comes last because it writes into controls that must
// already be attached and prepared.
BOOL CBushouRetsudenDlg::OnInitDialog()
{
    TInfoSheetDlg::OnInitDialog();
    m_heading.SetTextColor(kLightText, TRUE);
    m_body.SetTextColor(kLightText, TRUE);
    Show(m_bushou);
    return TRUE;
}

void CBushouRetsudenDlg::Show(CBushouHandle general)
{
    m_bushou = general;
    // Without a window there is nothing to fill, but the handle has already been stored, so
    // OnInitDialog will show this general and not the one from the constructor.
    if (!m_hWnd)
        return;
    CString heading, body;
    // The handle goes on without a validity check. Both strings start empty, so whatever
    // GetBiographyTexts leaves unset shows as a blank static.
    GetBiographyTexts(general, heading, body);
    m_heading.SetText(heading);
    m_body.SetText(body);
}

// ---- prestige window

namespace {
// The statics of the prestige window in member order.
const int kIshinTextIds[] = {kIshinCastles,   kIshinCastleScore,   kIshinReductionText, kIshinTotal,
                             kIshinAbsolute,  kIshinHead,          kIshinCapital,       kIshinEdict,
                             kIshinRankScore, kIshinRank,          kIshinAllianceScore, kIshinAlly,
                             kIshinRecommendation, kIshinPostScore, kIshinClan,         kIshinPost,
                             -1};
}  // namespace

CDaimyouIshinDlg::CDaimyouIshinDlg() : CDaimyouIshinDlg(nullptr, CDaimyouHandle()) {}

CDaimyouIshinDlg::CDaimyouIshinDlg(CWnd* parent, CDaimyouHandle daimyou)
    : TInfoSheetDlg(kHubDaimyou, 565, 88, kIshinTemplate, parent), m_daimyou(daimyou)
{
}

void CDaimyouIshinDlg::DoDataExchange(CDataExchange* pDX)
{
    TInfoSheetDlg::DoDataExchange(pDX);
    // Entry i of the table belongs to m_texts[i]; kIshinTotal, for example, is entry 3 and so
    // lives in m_texts[3]. The table has 16 ids before the closing -1, so m_texts needs at least
    // 16 elements and must grow along with the table.
    for (int i = 0; kIshinTextIds[i] >= 0; ++i)
        DDX_Control(pDX, kIshinTextIds[i], m_texts[i]);
    DDX_Control(pDX, kIshinReductionPicture, m_reduction);
    DDX_Control(pDX, kIshinCrest, m_crest);
}

const GameDlgControlPlace* CDaimyouIshinDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {kIshinCrest, 8, 8, 32, 24},           {kIshinClan, 40, 12, 80, 16},
        {kIshinTotal, 228, 12, 32, 16},        {kIshinCastleScore, 96, 52, 32, 16},
        {kIshinCastles, 140, 52, 120, 16},     {kIshinAbsolute, 96, 76, 32, 16},
        {kIshinHead, 140, 76, 128, 16},        {kIshinPostScore, 96, 100, 32, 16},
        {kIshinPost, 140, 100, 80, 16},        {kIshinRankScore, 96, 124, 32, 16},
        {kIshinRank, 140, 124, 96, 16},        {kIshinAllianceScore, 96, 148, 32, 16},
        {kIshinAlly, 140, 148, 128, 16},       {kIshinCapital, 96, 172, 32, 16},
        {kIshinEdict, 96, 196, 32, 16},        {kIshinRecommendation, 96, 220, 32, 16},
        {kIshinReductionPicture, 8, 244, 32, 24}, {kIshinReductionText, 96, 248, 128, 16},
        {IDOK, 116, 276, 48, 24},              {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CDaimyouIshinDlg::GetToolTipText(int controlId, CString& text) { return CloseToolTip(controlId, text); }

BOOL CDaimyouIshinDlg::OnInitDialog()
{
    TInfoSheetDlg::OnInitDialog();
    for (int i = 0; kIshinTextIds[i] >= 0; ++i) {
        // The reduction text is yellow and the other statics get the light colour, except the
        // castle list and the castle score, which keep the colour their control starts with.
        if (kIshinTextIds[i] == kIshinReductionText)
            m_texts[i].SetTextColor(RGB(255, 255, 0), TRUE);
        else if (kIshinTextIds[i] != kIshinCastles && kIshinTextIds[i] != kIshinCastleScore)
            m_texts[i].SetTextColor(kLightText, TRUE);
    }
    Show(m_daimyou);
    return TRUE;
}

void CDaimyouIshinDlg::Show(CDaimyouHandle daimyou)
{
    m_daimyou = daimyou;
    if (!m_hWnd)
        return;
    SPrestigeBreakdown p;
    // The breakdown is filled before validity is known and also for an invalid daimyo, because the
    // text lines below print its strings in both cases. Only the numbers and pictures depend on
    // valid.
    FillPrestigeBreakdown(daimyou, p);
    const bool valid = IsValidDaimyou(daimyou) != 0;
    // Finds the static by searching the id table, so callers needn't know its index. An id that is
    // not in the table is silently ignored.
    auto text = [&](int id, const char* s) {
        for (int i = 0; kIshinTextIds[i] >= 0; ++i)
            if (kIshinTextIds[i] == id)
                m_texts[i].SetText(s);
    };
    // For an invalid daimyo the string stays empty, so the field goes blank and does not show a
    // misleading 0.
    auto number = [&](int id, int n) {
        CString s;
        if (valid)
            s.Format("%d", n);
        text(id, s);
    };
    if (valid) {
        m_crest.LoadImage(daimyou->GetCrestPicture(), 1, kCentred);
        // A negative picture number means there is no reduction to show, and the control is
        // hidden. The explicit SW_SHOW in the other branch is needed because the daimyo shown
        // before may have hidden it.
        if (p.reductionPicture >= 0) {
            m_reduction.LoadImage(p.reductionPicture, 1, kCentred);
            m_reduction.ShowWindow(SW_SHOW);
        } else {
            m_reduction.ShowWindow(SW_HIDE);
        }
    } else {
        m_crest.SetImage(nullptr, kCentred);
        m_reduction.SetImage(nullptr, kCentred);
    }
    text(kIshinReductionText, p.reductionText);
    // The condition groups as (text not empty, or daimyo invalid). The static is thus hidden in
    // just one case, a valid daimyo with an empty reduction text; an invalid one keeps it visible.
    GetDlgItem(kIshinReductionText)->ShowWindow(*p.reductionText || !valid ? SW_SHOW : SW_HIDE);
    number(kIshinTotal, p.total);
    number(kIshinCastleScore, p.castleScore);
    text(kIshinCastles, p.castles);
    number(kIshinAbsolute, p.absolute);
    text(kIshinHead, p.head);
    number(kIshinCapital, p.capital);
    number(kIshinEdict, p.edict);
    number(kIshinRankScore, p.rankScore);
    text(kIshinRank, p.rank);
    number(kIshinAllianceScore, p.allianceScore);
    text(kIshinAlly, p.ally);
    number(kIshinRecommendation, p.recommendation);
    number(kIshinPostScore, p.postScore);
    text(kIshinPost, p.post);
    text(kIshinClan, p.clan);
    // Invalidate marks the window for repainting and UpdateWindow paints it at once, without
    // waiting for the paint message to come up in the queue.
    Invalidate();
    UpdateWindow();
}

// ---- daimyo window

namespace {
// The order fixes the index into m_texts: 17 ids, then the -1 at which each loop stops. Insert new
// ids before the -1 and enlarge m_texts to match.
const int kDwTextIds[] = {kDwCannons, kDwIronShips, kDwRankLevel, kDwFriendship, kDwPost,    kDwCastles,
                          kDwCastle,  kDwHead,      kDwMarriage,  kDwRank,       kDwPrestige, kDwSoldiers,
                          kDwClan,    kDwAlliance,  kDwProvinces, kDwCourt,      kDwGenerals, -1};
// Runs parallel to kDwButtonPictures and m_buttons, so the three must be reordered together. Index
// 0 is the castles button with picture 262, index 2 the edit button.
const int kDwButtonIds[] = {kDwCastlesButton, kDwGeneralsButton, kDwEditButton, kDwPrestigeButton,
                            kDwAlliesButton};
// A value of -1 means that the button gets no picture; OnInitDialog skips it.
const int kDwButtonPictures[] = {262, 258, -1, 263, 236};

// Sort key for the generals list in OnGenerals. The second parameter is there only to fit the
// signature Sort expects and has no effect.
int32_t MeritKey(CBushouHandle general, int32_t) { return general->GetMerit(); }
}  // namespace

// The map chains straight to CVesk5Dlg and bypasses TInfoSheetDlg, so a message map added to the
// template would not be reached from here.
BEGIN_MESSAGE_MAP(CDaimyouWindowDlg, CVesk5Dlg)
    ON_BN_CLICKED(kDwPrestigeButton, OnPrestige)
    ON_BN_CLICKED(kDwAlliesButton, OnAllies)
    ON_BN_CLICKED(kDwCastlesButton, OnCastles)
    ON_BN_CLICKED(kDwGeneralsButton, OnGenerals)
    ON_BN_CLICKED(kDwEditButton, OnEditValues)
END_MESSAGE_MAP()

CDaimyouWindowDlg::CDaimyouWindowDlg() : CDaimyouWindowDlg(nullptr, CDaimyouHandle()) {}

// The trailing IDCANCEL replaces the close button id, so the base attaches that control and gives
// it the close picture.
CDaimyouWindowDlg::CDaimyouWindowDlg(CWnd* parent, CDaimyouHandle daimyou)
    : TInfoSheetDlg(kHubDaimyou, 542, 63, kDaimyouWindowTemplate, parent, IDCANCEL), m_daimyou(daimyou)
{
}

void CDaimyouWindowDlg::DoDataExchange(CDataExchange* pDX)
{
    TInfoSheetDlg::DoDataExchange(pDX);
    for (int i = 0; kDwTextIds[i] >= 0; ++i)
        DDX_Control(pDX, kDwTextIds[i], m_texts[i]);
    for (int i = 0; i < 5; ++i)
        DDX_Control(pDX, kDwButtonIds[i], m_buttons[i]);
    DDX_Control(pDX, kDwCrest, m_crest);
    DDX_Control(pDX, kDwFace, m_face);
    DDX_Control(pDX, kDwRemark, m_remark);
}

const GameDlgControlPlace* CDaimyouWindowDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {kDwFace, 8, 8, 96, 120},          {kDwCrest, 112, 8, 24, 24},       {kDwClan, 144, 12, 80, 16},
        {kDwHead, 240, 12, 128, 16},       {kDwRemark, 112, 36, 296, 84},    {kDwCastle, 48, 136, 96, 16},
        {kDwPrestige, 244, 136, 32, 16},   {kDwPost, 328, 136, 80, 16},      {kDwProvinces, 56, 160, 16, 16},
        {kDwCastles, 124, 160, 24, 16},    {kDwRankLevel, 244, 160, 64, 16}, {kDwRank, 312, 160, 96, 16},
        {kDwGenerals, 48, 184, 24, 16},    {kDwSoldiers, 124, 184, 64, 16},  {kDwCourt, 244, 184, 24, 16},
        {kDwFriendship, 328, 184, 24, 16}, {kDwCannons, 48, 208, 24, 16},    {kDwIronShips, 140, 208, 8, 16},
        {kDwAlliance, 252, 208, 16, 16},   {kDwMarriage, 336, 208, 16, 16},  {kDwPrestigeButton, 8, 240, 56, 24},
        {kDwAlliesButton, 72, 240, 56, 24}, {kDwCastlesButton, 136, 240, 56, 24},
        {kDwGeneralsButton, 192, 240, 56, 24}, {kDwEditButton, 256, 240, 48, 24}, {IDCANCEL, 360, 240, 48, 24},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

// Answers for five buttons with its own switch instead of CloseToolTip; message 1092 for closing
// is the same in both. Ids without a tip, the edit button among them, leave through the default
// case, so the initial -1 never reaches GetMessageText.
BOOL CDaimyouWindowDlg::GetToolTipText(int controlId, CString& text)
{
    int message = -1;
    switch (controlId) {
    case IDCANCEL: message = 1092; break;
    case kDwPrestigeButton: message = 1126; break;
    case kDwAlliesButton: message = 1127; break;
    case kDwCastlesButton: message = 1128; break;
    case kDwGeneralsButton: message = 1129; break;
    default: return FALSE;
    }
    text = GetMessageText(static_cast<uint32_t>(message), 0);
    return TRUE;
}

BOOL CDaimyouWindowDlg::OnInitDialog()
{
    TInfoSheetDlg::OnInitDialog();
    // Index 2 is the edit button, as the order of kDwButtonIds says. It is hidden here and has -1
    // as its picture.
    m_buttons[2].ShowWindow(SW_HIDE);
    for (int i = 0; i < 5; ++i)
        if (kDwButtonPictures[i] >= 0)
            m_buttons[i].SetImage(kDwButtonPictures[i], TRUE);
    for (int i = 0; kDwTextIds[i] >= 0; ++i)
        m_texts[i].SetTextColor(kLightText, TRUE);
    Show(m_daimyou);
    return TRUE;
}

void CDaimyouWindowDlg::Show(CDaimyouHandle daimyou)
{
    m_daimyou = daimyou;
    if (!m_hWnd)
        return;
    // Many fields below are written only under a condition, such as a valid head, rank or post.
    // Blanking them all first keeps values of the previous daimyo from staying on screen.
    for (int i = 0; kDwTextIds[i] >= 0; ++i)
        m_texts[i].SetText("");
    // Cleared before the validity test because the invalid path returns early, and OnAllies would
    // otherwise still hold the allies of the daimyo shown before.
    m_allies.RemoveAll();
    if (!IsValidDaimyou(daimyou)) {
        m_crest.SetImage(nullptr, kCentred);
        m_face.SetImage(nullptr, kCentred);
        m_remark.SetImage(nullptr, kCentred);
        // All four buttons work on the current daimyo, so they are disabled here. The end of the
        // valid path must enable them again, since the window can go from an invalid record to a
        // valid one.
        for (int id : {kDwAlliesButton, kDwPrestigeButton, kDwGeneralsButton, kDwCastlesButton})
            GetDlgItem(id)->EnableWindow(FALSE);
        return;
    }
    // The head may be missing even when the daimyo is valid. Face, name, castle, rank and remark
    // come from the head and are tested apart from the daimyo's own figures.
    CBushouHandle head = daimyou->GetGeneral();
    auto text = [&](int id, const char* s) {
        for (int i = 0; kDwTextIds[i] >= 0; ++i)
            if (kDwTextIds[i] == id)
                m_texts[i].SetText(s);
    };
    auto number = [&](int id, int n) {
        CString s;
        s.Format("%d", n);
        text(id, s);
    };
    m_crest.LoadImage(daimyou->GetCrestPicture(), 1, kCentred);
    text(kDwClan, daimyou->GetClanName());
    if (IsValidBushou(head)) {
        m_face.LoadImage(head->GetFaceImageIndex(), 1, kCentred);
        text(kDwHead, head->GetFullName());
        // The castle shown is the one the head is in, taken from his own record and not from the
        // daimyo's list of castles.
        if (IsValidShiro(head->GetCastle()))
            text(kDwCastle, head->GetCastle()->GetFullName());
        CKaniHandle rank = head->GetKani();
        if (IsValidKani(rank)) {
            text(kDwRankLevel, rank->GetLevelName());
            text(kDwRank, rank->GetName());
        }
        // The trait bit of the remark has no record field yet: it counts 0.
        const int message = GetRemarkMessageId(head->GetConservatism(), head->GetChristianity(), 0,
                                                head->GetFaceId());
        // If the message text is empty, RemarkPicture gives null and the remark area is left
        // without a picture, just as when there is no valid head.
        m_remark.SetImage(RemarkPicture(GetMessageText(static_cast<uint32_t>(message), 1, head)), kTextAligned);
        m_remark.SetDrawMode(CDIBStatic::kAligned, TRUE);
    } else {
        m_face.SetImage(nullptr, kCentred);
        m_remark.SetImage(nullptr, kCentred);
    }
    number(kDwPrestige, daimyou->PeekPrestige());
    if (IsValidYakushoku(daimyou->GetPost()))
        text(kDwPost, daimyou->GetPost()->GetName());
    number(kDwProvinces, daimyou->CountCountries());
    number(kDwCastles, daimyou->CountCastles());
    number(kDwGenerals, daimyou->CountGenerals());
    number(kDwSoldiers, daimyou->CountSoldiers());
    number(kDwCourt, daimyou->GetCourtValue());
    number(kDwCannons, daimyou->GetCannons());
    number(kDwIronShips, daimyou->GetIronShips());
    // Alliance, marriage and friendship are filled only for a daimyo other than the one whose turn
    // it is. For the latter they stay blank, thanks to the clearing at the top.
    const bool ownTurn = GetTurnDaimyou().IsEqual(daimyou);
    if (!ownTurn) {
        text(kDwAlliance, daimyou->GetAttrText(13));
        text(kDwMarriage, daimyou->GetAttrText(14));
        text(kDwFriendship, daimyou->GetAttrText(12));
    }
    // The list is kept as a member because OnAllies passes on exactly this one. The button is
    // enabled only if it has entries, so a daimyo without allies leaves it disabled.
    CollectAllies(daimyou, m_allies);
    GetDlgItem(kDwAlliesButton)->EnableWindow(!m_allies.IsEmpty());
    for (int id : {kDwPrestigeButton, kDwCastlesButton, kDwGeneralsButton})
        GetDlgItem(id)->EnableWindow(TRUE);
}

// DYNAMIC_DOWNCAST gives null when there is no document or it is of another class, and then the
// request is dropped without a message. The window argument names the class the document is asked
// to use; the three list versions below work the same way.
void CDaimyouWindowDlg::SelectDaimyou(CDaimyouHandle daimyou, const CRuntimeClass* window)
{
    if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument()))
        doc->SelectDaimyou(daimyou, window);
}

void CDaimyouWindowDlg::SelectDaimyouList(const CDaimyouList& list, const CRuntimeClass* window)
{
    if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument()))
        doc->SelectDaimyouList(list, window);
}

// OnCastles passes a local list that is destroyed when the handler returns, so the reference holds
// only for the duration of this call. The same goes for the generals list below.
void CDaimyouWindowDlg::SelectShiroList(const CShiroList& list, const CRuntimeClass* window)
{
    if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument()))
        doc->SelectShiroList(list, window);
}

void CDaimyouWindowDlg::SelectBushouList(const CBushouList& list, const CRuntimeClass* window)
{
    if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument()))
        doc->SelectBushouList(list, window);
}

// Passes the daimyo on unchecked and relies on Show, which enables the button only for a valid
// one.
void CDaimyouWindowDlg::OnPrestige() { SelectDaimyou(m_daimyou, RUNTIME_CLASS(CDaimyouIshinDlg)); }

// Uses the allies collected by the last Show and does not collect them again, so the window opens
// with the same list that decided whether the button was enabled.
void CDaimyouWindowDlg::OnAllies() { SelectDaimyouList(m_allies, RUNTIME_CLASS(CDaimyouListInfoDlg)); }

void CDaimyouWindowDlg::OnCastles()
{
    // Checked again because the record may have become invalid since Show enabled the button, and
    // the next step goes through the handle.
    if (!IsValidDaimyou(m_daimyou))
        return;
    CShiroList castles;
    m_daimyou->GetCastles(castles);
    SelectShiroList(castles, RUNTIME_CLASS(CShiroListInfoDlg));
}

void CDaimyouWindowDlg::OnGenerals()
{
    if (!IsValidDaimyou(m_daimyou))
        return;
    CBushouList generals;
    m_daimyou->GetGenerals(generals);
    // Orders the generals by the value MeritKey returns before the list is handed on.
    generals.Sort(MeritKey, 0, 1);
    SelectBushouList(generals, RUNTIME_CLASS(CBushouListInfoDlg));
}

// The dialog writes to the record only in its OnOK, so the window is refreshed only after IDOK.
// After a cancel nothing has changed and the fields still hold.
void CDaimyouWindowDlg::OnEditValues()
{
    CDaimyouEditDlg dlg(m_daimyou, this);
    if (dlg.DoModal() == IDOK)
        Show(m_daimyou);
}

// ---- princess window

CHimeInfoDlg::CHimeInfoDlg() : CHimeInfoDlg(nullptr, CHimeHandle()) {}

CHimeInfoDlg::CHimeInfoDlg(CWnd* parent, CHimeHandle princess)
    : TInfoSheetDlg(kHubHime, 557, 79, kHimeInfoTemplate, parent), m_hime(princess)
{
}

void CHimeInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    TInfoSheetDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kHimeTitle, m_title);
    DDX_Control(pDX, kHimeDescription, m_description);
    DDX_Control(pDX, kHimeHusband, m_husband);
    DDX_Control(pDX, kHimeFather, m_father);
    DDX_Control(pDX, kHimePortrait, m_portrait);
}

// The order of rows need not follow the order of the controls in DoDataExchange, since each row
// names its control by id.
const GameDlgControlPlace* CHimeInfoDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {IDOK, 184, 168, 48, 24},           {kHimeTitle, 116, 16, 256, 16},  {kHimePortrait, 8, 8, 96, 120},
        {kHimeFather, 244, 136, 128, 16},   {kHimeHusband, 68, 136, 128, 16}, {kHimeDescription, 116, 52, 288, 76},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CHimeInfoDlg::GetToolTipText(int controlId, CString& text) { return CloseToolTip(controlId, text); }

BOOL CHimeInfoDlg::OnInitDialog()
{
    TInfoSheetDlg::OnInitDialog();
    m_portrait.SetDrawMode(CDIBStatic::kAligned, TRUE);
    // The loop runs over pointers because the statics are window objects that can't be copied into
    // a list.
    for (CColorStatic* text : {&m_title, &m_description, &m_husband, &m_father})
        text->SetTextColor(kLightText, TRUE);
    Show(m_hime);
    return TRUE;
}

void CHimeInfoDlg::Show(CHimeHandle princess)
{
    m_hime = princess;
    if (!m_hWnd)
        return;
    // An invalid princess blanks the four texts and the portrait and stops here, because
    // everything below reads through the handle.
    if (!IsValidHime(princess)) {
        for (CColorStatic* text : {&m_title, &m_husband, &m_father, &m_description})
            text->SetText("");
        m_portrait.SetImage(nullptr, kCentred);
        return;
    }
    CBushouHandle husband = princess->GetHusband();
    // Husband and father are tested one by one, so an unmarried princess gets an empty husband
    // field while her father is still shown. Writing "" also removes the name left by the princess
    // before.
    m_husband.SetText(IsValidBushou(husband) ? husband->GetFullName() : "");
    CBushouHandle father = princess->GetFather();
    m_father.SetText(IsValidBushou(father) ? father->GetFullName() : "");
    m_portrait.LoadImage(princess->GetFacePicture(), 1, kCentred);
    // Both texts are always rewritten, so nothing of the previous princess stays.
    CString title, description;
    GetHimeTexts(princess, title, description);
    m_title.SetText(title);
    m_description.SetText(description);
}

// ---- treasure window

namespace {
// This order is repeated by the texts array in Show, where entry i is written to m_texts[i]. Entry
// 0 must stay the name, because OnInitDialog colours it by that index.
const int kItemTextIds[9] = {kItemName,  kItemKind,  kItemGrade,   kItemAbility, kItemTroop,
                             kItemProfession, kItemSkill, kItemSpecial, kItemOwner};
}  // namespace

CItemInfoDlg::CItemInfoDlg() : CItemInfoDlg(CItemHandle(), nullptr) {}

// The handle comes first and the parent second, the reverse of the sheets above. The province,
// castle and corps windows use this order too.
CItemInfoDlg::CItemInfoDlg(CItemHandle item, CWnd* parent)
    : TInfoSheetDlg(kHubItem, 566, 89, kItemInfoTemplate, parent), m_item(item)
{
}

void CItemInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    TInfoSheetDlg::DoDataExchange(pDX);
    for (int i = 0; i < 9; ++i)
        DDX_Control(pDX, kItemTextIds[i], m_texts[i]);
    DDX_Control(pDX, kItemPicture, m_picture);
}

const GameDlgControlPlace* CItemInfoDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {kItemName, 8, 8, 96, 16},          {kItemKind, 8, 32, 64, 16},       {kItemGrade, 84, 32, 48, 16},
        {kItemAbility, 144, 56, 64, 16},    {kItemTroop, 144, 80, 80, 16},    {kItemProfession, 144, 104, 80, 16},
        {kItemSkill, 144, 128, 80, 16},     {kItemSpecial, 12, 156, 208, 16}, {kItemOwner, 52, 184, 128, 16},
        {kItemPicture, 16, 60, 80, 80},     {IDOK, 92, 216, 48, 24},          {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CItemInfoDlg::OnInitDialog()
{
    TInfoSheetDlg::OnInitDialog();
    m_texts[0].SetTextColor(RGB(248, 224, 0), FALSE);
    Show(m_item);
    return TRUE;
}

void CItemInfoDlg::Show(CItemHandle item)
{
    m_item = item;
    if (!m_hWnd)
        return;
    SItemTexts t;
    // Called for an invalid item as well; there is no separate blank path. The result fills all
    // nine texts and settles the picture each time, so nothing of an earlier item remains.
    FillItemTexts(item, t);
    // Holds pointers to the strings in t, which lives until Show ends, so no string is copied. The
    // order must match kItemTextIds: index 8 is the owner in both.
    const CString* texts[9] = {&t.name, &t.kind, &t.grade, &t.ability, &t.troop,
                               &t.profession, &t.skill, &t.special, &t.owner};
    for (int i = 0; i < 9; ++i)
        m_texts[i].SetText(*texts[i]);
    // A negative number stands for no picture, and the control is cleared so that the previous
    // item's picture does not stay.
    if (t.picture >= 0)
        m_picture.LoadImage(t.picture, 1, kCentred);
    else
        m_picture.SetImage(nullptr, kCentred);
}

// ---- province window

BEGIN_MESSAGE_MAP(CCountryInfoDlg, CVesk5Dlg)
    ON_BN_CLICKED(kCountryCastlesButton, OnShiroList)
END_MESSAGE_MAP()

CCountryInfoDlg::CCountryInfoDlg() : CCountryInfoDlg(CCountryHandle(), nullptr) {}

CCountryInfoDlg::CCountryInfoDlg(CCountryHandle province, CWnd* parent)
    : TInfoSheetDlg(kHubCountry, 541, 108, kCountryInfoTemplate, parent), m_country(province)
{
}

void CCountryInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    TInfoSheetDlg::DoDataExchange(pDX);
    // The control ids are computed as kCountryName + i, so the 13 text statics must have
    // consecutive ids. Giving one of them an id elsewhere would attach the wrong control.
    for (int i = 0; i < 13; ++i)
        DDX_Control(pDX, kCountryName + i, m_texts[i]);
    DDX_Control(pDX, kCountryIncome, m_income);
    DDX_Control(pDX, kCountrySnow, m_snow);
    DDX_Control(pDX, kCountryCastlesButton, m_castles);
    DDX_Control(pDX, kCountryStatus1, m_status[0]);
    DDX_Control(pDX, kCountryStatus2, m_status[1]);
}

// The rows use plain numbers while DoDataExchange uses named ids. If an id changes, both the
// name's value and the row here have to follow.
const GameDlgControlPlace* CCountryInfoDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {2020, 8, 8, 64, 16},    {2021, 48, 32, 80, 16},   {2022, 136, 32, 96, 16},  {2023, 96, 88, 56, 16},
        {2024, 160, 88, 40, 16}, {2025, 208, 88, 40, 16},  {2026, 112, 112, 40, 16}, {2027, 160, 112, 40, 16},
        {2028, 208, 112, 40, 16}, {2029, 112, 136, 40, 16}, {2030, 160, 136, 40, 16}, {2031, 208, 136, 40, 16},
        {2032, 124, 168, 64, 16}, {2037, 84, 192, 104, 16}, {2038, 8, 170, 68, 36},   {2033, 208, 192, 40, 16},
        {2034, 8, 224, 32, 32},  {2035, 48, 224, 32, 32},  {2036, 152, 232, 48, 24}, {IDOK, 208, 232, 48, 24},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CCountryInfoDlg::OnInitDialog()
{
    TInfoSheetDlg::OnInitDialog();
    m_castles.SetImage(262, TRUE);
    m_texts[0].SetTextColor(RGB(248, 224, 0), FALSE);
    // The special product's animation has no control of its own yet: the item stays empty.
    Show(m_country);
    return TRUE;
}

void CCountryInfoDlg::Show(CCountryHandle province)
{
    m_country = province;
    if (!m_hWnd)
        return;
    // The month comes from game state record 0. If that record isn't valid, month 0 is passed, so
    // the texts can still be built.
    CGameStateHandle state(0);
    SCountryTexts t;
    FillCountryTexts(province, IsValidGameState(state) ? state->GetMonth() : 0, t);
    for (int i = 0; i < 13; ++i)
        m_texts[i].SetText(t.texts[i]);
    m_income.SetText(t.income);
    // The income colour is set on each refresh and not once in OnInitDialog as for the province
    // name.
    m_income.SetTextColor(kLightText, TRUE);
    m_snow.SetText(t.snow);
    for (int i = 0; i < 2; ++i) {
        // Each status picture is cleared before a new one is tried. A negative number or a failed
        // load then leaves the place empty, and no picture of the previous province remains. The
        // phase is reset only after a load that worked.
        m_status[i].SetImage(nullptr, kCentred);
        if (t.status[i] >= 0 && m_status[i].LoadImage(t.status[i], 1, kCentred))
            m_status[i].SetPhase(0);
    }
}

void CCountryInfoDlg::SelectShiroList(const CShiroList& list, const CRuntimeClass* window)
{
    if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument()))
        doc->SelectShiroList(list, window);
}

// With an invalid province the list stays empty but the list window is still requested. This
// differs from the castles button of the daimyo window, which does nothing in that case.
void CCountryInfoDlg::OnShiroList()
{
    CShiroList castles;
    if (IsValidCountry(m_country))
        m_country->GetCastles(castles, CDaimyouHandle());
    SelectShiroList(castles, RUNTIME_CLASS(CShiroListInfoDlg));
}

// ---- castle window

namespace {
// The window's texts: the header, then the balance statics.
const int kShiroTextIds[] = {kShiroName,  kShiroClan, kShiroBelonging, kShiroProvince, kShiroLord,  kShiroInside,
                             kShiroAway,  kShiroDefence, kShiroTowers, kShiroIdle,    kShiroWounded, kShiroRecovering,
                             2350, 2351, 2352, 2353, 2355, 2356, 2357, 2358, 2359, 2360, 2361, 2362, 2363, 2364, 2365,
                             2366, 2367, -1};
// Indexed by the delegation policy, 0 to 3. The pictures are not in numeric order: policy 1 uses
// 437 and policy 2 uses 436, so the number can't be computed as 435 plus the policy.
const int kDelegationPictures[4] = {435, 437, 436, 438};
}  // namespace

// The destroy message is handled because that is when the chosen balance view is saved.
BEGIN_MESSAGE_MAP(CShiroInfoDlg, CVesk5Dlg)
    ON_BN_CLICKED(kShiroSwitch, OnSwitchBalance)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CShiroInfoDlg::CShiroInfoDlg() : CShiroInfoDlg(CShiroHandle(), nullptr) {}

CShiroInfoDlg::CShiroInfoDlg(CShiroHandle castle, CWnd* parent)
    : TInfoSheetDlg(kHubShiro, 584, 122, kShiroInfoTemplate, parent), m_shiro(castle)
{
}

void CShiroInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    TInfoSheetDlg::DoDataExchange(pDX);
    // The table lists 29 ids before its -1: 12 header statics and 17 balance statics. m_texts
    // needs room for them all, in this order.
    for (int i = 0; kShiroTextIds[i] >= 0; ++i)
        DDX_Control(pDX, kShiroTextIds[i], m_texts[i]);
    // The three icon statics must have consecutive ids from kShiroIcon1 on.
    for (int i = 0; i < 3; ++i)
        DDX_Control(pDX, kShiroIcon1 + i, m_icons[i]);
    DDX_Control(pDX, kShiroCrest, m_crest);
    DDX_Control(pDX, kShiroDelegation, m_delegation);
    DDX_Control(pDX, kShiroYearMarker, m_yearMarker);
    DDX_Control(pDX, kShiroSwitch, m_switch);
    DDX_Control(pDX, kShiroEdit, m_edit);
}

const GameDlgControlPlace* CShiroInfoDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {2347, 8, 8, 24, 24},     {2341, 40, 12, 80, 16},   {2340, 128, 12, 96, 16},  {2343, 236, 12, 112, 16},
        {2344, 48, 40, 128, 16},  {2348, 244, 40, 56, 16},  {2376, 336, 40, 24, 16},  {2342, 48, 64, 24, 16},
        {2345, 128, 64, 24, 16},  {2346, 208, 64, 24, 16},  {2377, 316, 64, 24, 16},
        {2350, 80, 124, 40, 16},  {2356, 80, 148, 40, 16},  {2361, 80, 172, 40, 16},  {2366, 80, 196, 40, 16},
        {2351, 128, 124, 40, 16}, {2357, 128, 148, 40, 16}, {2362, 128, 172, 40, 16}, {2367, 128, 196, 40, 16},
        {2352, 176, 124, 40, 16}, {2358, 176, 148, 40, 16}, {2363, 176, 172, 40, 16},
        {2353, 224, 124, 40, 16}, {2359, 224, 148, 40, 16}, {2364, 224, 172, 40, 16},
        {2355, 272, 124, 40, 16}, {2360, 272, 148, 40, 16}, {2365, 272, 172, 40, 16},
        {2349, 316, 124, 40, 16}, {2368, 316, 172, 40, 16}, {2373, 4, 120, 72, 96},
        {2369, 8, 228, 24, 24},   {2370, 40, 228, 24, 24},  {2371, 72, 228, 24, 24},  {2374, 104, 228, 96, 24},
        {2375, 204, 228, 48, 24}, {2372, 256, 228, 48, 24}, {IDOK, 312, 228, 48, 24}, {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CShiroInfoDlg::OnInitDialog()
{
    TInfoSheetDlg::OnInitDialog();
    for (int i = 0; kShiroTextIds[i] >= 0; ++i)
        m_texts[i].SetTextColor(kLightText, TRUE);
    // A stored view other than the two known ones reads as the yearly view.
    m_mode = ReadBalanceMode(GetProfileNumber("Mode", 0));
    // The balance view has been read by now, and that has to happen before Show, which draws the
    // balance in whatever view m_mode holds.
    m_switch.SetImage(299, TRUE);
    // Has to come after the loop, which would otherwise turn the castle name, entry 0, back to the
    // light colour.
    m_texts[0].SetTextColor(RGB(255, 255, 0), TRUE);
    // Hiding alone would leave the button enabled, so it is disabled as well.
    m_edit.ShowWindow(SW_HIDE);
    m_edit.EnableWindow(FALSE);
    Show(m_shiro);
    return TRUE;
}

void CShiroInfoDlg::Show(CShiroHandle castle)
{
    m_shiro = castle;
    if (!m_hWnd)
        return;
    auto text = [&](int id, const char* s) {
        for (int i = 0; kShiroTextIds[i] >= 0; ++i)
            if (kShiroTextIds[i] == id)
                m_texts[i].SetText(s);
    };
    auto number = [&](int id, int n) {
        CString s;
        s.Format("%d", n);
        text(id, s);
    };
    // The wounded, recovering and balance statics are missing from this list because
    // UpdateBalance, called at the end, rewrites them in any case.
    for (int id : {kShiroName, kShiroClan, kShiroBelonging, kShiroProvince, kShiroLord, kShiroInside, kShiroAway,
                   kShiroDefence, kShiroTowers, kShiroIdle})
        text(id, "");
    // The number of icons varies from castle to castle, so all places are emptied before the new
    // ones are filled from the first place on.
    for (CDIBStatic* picture : {&m_icons[0], &m_icons[1], &m_icons[2], &m_delegation, &m_crest})
        picture->SetImage(nullptr, kCentred);
    int crest = -1;
    if (IsValidShiro(castle)) {
        // The reference is taken only after the validity check and is used only inside this block.
        CShiro& c = *castle.Get();
        text(kShiroName, c.GetFullName());
        const int total = c.CountGenerals();
        const int inside = c.GetGeneralCount();
        number(kShiroBelonging, total);
        number(kShiroInside, inside);
        // Generals away are not counted but derived: with 10 belonging to the castle and 7 inside,
        // the field shows 3.
        number(kShiroAway, total - inside);
        number(kShiroIdle, c.CountIdleGenerals());
        CString s;
        // Each %*d takes its width from the argument before the value. With width 3, a defence of
        // 85 out of 120 becomes " 85/120"; the watchtowers below use width 1, so 2 of 5 gives
        // "2/5".
        s.Format("%*d/%*d", 3, c.GetDefense(), 3, c.GetMaxDefense());
        text(kShiroDefence, s);
        s.Format("%*d/%*d", 1, c.GetWatchtowers(), 1, c.GetMaxWatchtowers());
        text(kShiroTowers, s);
        if (IsValidCountry(c.GetCountry())) {
            // Joins the province name with the kind of castle: 本城 for a main castle and 支城 for any
            // other.
            s.Format("%s國%s城", c.GetCountry()->GetName(), c.IsMainCastle() ? "本" : "支");
            text(kShiroProvince, s);
        }
        int icons = 0;
        // Puts a picture into the next free place. The counter moves on only if the load worked,
        // so a failed picture leaves no gap, and the test against 3 keeps the index inside
        // m_icons. A castle that has only the typhoon flag shows picture 443 in the first place.
        auto icon = [&](int picture) {
            if (icons < 3 && m_icons[icons].LoadImage(picture, 1, kCentred))
                ++icons;
        };
        if (c.CountIdleGenerals() > 0)
            icon(431);
        // Either of the two merchant flags is enough, and both together still take up just one
        // place.
        if (c.GetFlags() & (CShiro::FlagMerchant | CShiro::FlagMerchantMark))
            icon(440);
        if (c.GetFlags() & CShiro::FlagTyphoon)
            icon(443);
        const int policy = c.GetDelegationPolicy();
        // The range test protects the four-entry table from a policy outside 0 to 3. Without
        // delegation, the control keeps the empty image set above.
        if (c.IsDelegated() && policy >= 0 && policy < 4)
            m_delegation.LoadImage(kDelegationPictures[policy], 1, kCentred);
        // The crest is settled in steps. An independent lord gives one picture and a castle
        // without a valid owner gives 1115, but a valid owner is tested last and replaces either
        // with his own crest.
        if (c.HasIndependentLord())
            crest = kIndependentCrestPicture;
        else if (!IsValidDaimyou(c.GetOwner()))
            crest = 1115;
        if (IsValidDaimyou(c.GetOwner())) {
            crest = c.GetOwner()->GetCrestPicture();
            text(kShiroClan, c.GetOwner()->GetClanName());
        }
        if (IsValidBushou(c.GetLord()))
            text(kShiroLord, c.GetLord()->GetFullName());
    }
    // For an invalid castle crest is still -1, so nothing is loaded and the control stays cleared.
    // The upper limit stops picture numbers above 3333.
    if (crest >= 0 && crest <= 3333)
        m_crest.LoadImage(crest, 1, kCentred);
    // The 3 is neither of the two views, so UpdateBalance keeps the current m_mode and only
    // redraws it for the new castle.
    UpdateBalance(3, true);
    m_close.EnableWindow(TRUE);
}

// Computes the balance of m_shiro and writes it into the window. A mode of 0 or 1 switches the
// view; any other value keeps it. Show uses this for a new castle and the switch button for a new
// view. With refresh false only the text on the switch is updated.
void CShiroInfoDlg::UpdateBalance(int mode, bool refresh)
{
    if (mode == 0 || mode == 1)
        m_mode = mode;
    SShiroBalance b;
    FillShiroBalance(m_shiro, m_mode, b);
    m_switch.SetWindowText(b.switchText);
    if (!refresh)
        return;
    // Writes one figure by control id. If shown is false the static becomes blank and not 0. The
    // colour is set on each call, so a figure that was red for one castle turns light again for
    // the next.
    auto show = [&](int id, int value, bool shown, bool red) {
        for (int i = 0; kShiroTextIds[i] >= 0; ++i) {
            if (kShiroTextIds[i] != id)
                continue;
            CString s;
            if (shown)
                s.Format("%d", value);
            m_texts[i].SetTextColor(red ? RGB(255, 0, 0) : kLightText, FALSE);
            m_texts[i].SetText(s);
        }
    };
    const bool valid = IsValidShiro(m_shiro) != 0;
    // The ids of the current figures are listed one by one because they skip 2354, so adding i to
    // the first would miss the last static.
    const int nowIds[5] = {2350, 2351, 2352, 2353, 2355};
    for (int i = 0; i < 5; ++i) {
        show(nowIds[i], b.now[i], valid, false);
        // The next and income rows are addressed as base plus i, so each needs five consecutive
        // ids that also appear in kShiroTextIds; show ignores an id it can't find there. Only the
        // next row can turn red.
        show(kShiroNext + i, b.next[i], valid, b.red[i]);
        show(kShiroIncome + i, b.income[i], valid, false);
    }
    show(kShiroExpense, b.expense[0], valid, false);
    show(kShiroExpense + 1, b.expense[1], valid, false);
    // For these two counts a negative value means there is nothing to show, so 0 is printed while
    // -1 leaves the field blank.
    show(kShiroWounded, b.wounded, b.wounded >= 0, false);
    show(kShiroRecovering, b.recovering, b.recovering >= 0, false);
    if (b.yearlyMarker && valid)
        m_yearMarker.LoadImage(585, 1, kCentred);
    else
        m_yearMarker.SetImage(nullptr, kCentred);
    // An invalid castle has no balance to switch, so the button is off until Show brings a valid
    // one.
    m_switch.EnableWindow(valid);
}

void CShiroInfoDlg::OnSwitchBalance() { UpdateBalance(ToggleBalanceMode(m_mode), true); }

void CShiroInfoDlg::OnDestroy()
{
    // Counterpart of the read in OnInitDialog: the view in use when the window closes is the one
    // it opens with next time. The key "Mode" must be the same in both places.
    WriteProfileNumber("Mode", m_mode);
    CVesk5Dlg::OnDestroy();
}

// ---- corps window

namespace {
// The size is written out: 12 ids and the closing -1. Adding an id without raising 13 does not
// compile, and m_texts must have a place for each id as well.
const int kGundanTextIds[13] = {kGundanClan,   kGundanCommander, kGundanMobility, kGundanGenerals, kGundanPorters,
                                kGundanGuns,   kGundanGold,      kGundanRations,  kGundanMonths,   kGundanHorses,
                                kGundanOrder,  kGundanTarget,    -1};
}  // namespace

BEGIN_MESSAGE_MAP(CGundanInfoDlg, CVesk5Dlg)
    ON_BN_CLICKED(kGundanGeneralsButton, OnGenerals)
END_MESSAGE_MAP()

CGundanInfoDlg::CGundanInfoDlg() : CGundanInfoDlg(CGundanUnitHandle(), nullptr) {}

CGundanInfoDlg::CGundanInfoDlg(CGundanUnitHandle corps, CWnd* parent)
    : TInfoSheetDlg(kHubGundanUnit, 551, 73, kGundanInfoTemplate, parent), m_corps(corps)
{
}

void CGundanInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    TInfoSheetDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kGundanGeneralsButton, m_generals);
    DDX_Control(pDX, kGundanCrest, m_crest);
    DDX_Control(pDX, kGundanConfusion, m_confusion);
    for (int i = 0; kGundanTextIds[i] >= 0; ++i)
        DDX_Control(pDX, kGundanTextIds[i], m_texts[i]);
}

const GameDlgControlPlace* CGundanInfoDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {2503, 8, 8, 64, 48},    {2513, 80, 8, 24, 24},    {2514, 112, 12, 80, 16}, {2500, 80, 40, 128, 16},
        {2502, 72, 64, 24, 16},  {2501, 168, 64, 16, 16},  {2507, 56, 88, 40, 16},  {2509, 104, 88, 64, 16},
        {2506, 56, 120, 40, 16}, {2504, 168, 120, 40, 16}, {2508, 56, 144, 40, 16}, {2505, 168, 144, 40, 16},
        {2511, 16, 176, 112, 16}, {2512, 16, 196, 164, 16}, {2510, 8, 228, 48, 24}, {2515, 64, 228, 24, 24},
        {IDOK, 168, 228, 48, 24}, {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CGundanInfoDlg::OnInitDialog()
{
    TInfoSheetDlg::OnInitDialog();
    m_generals.SetImage(258, TRUE);
    m_crest.SetDrawMode(CDIBStatic::kPlain, FALSE);
    m_confusion.SetDrawMode(CDIBStatic::kPlain, FALSE);
    for (int i = 0; kGundanTextIds[i] >= 0; ++i)
        m_texts[i].SetTextColor(kLightText, TRUE);
    // The result is kept because Show may use m_picture only if it was attached. This must
    // therefore run before the first Show.
    m_pictureAttached = m_picture.AttachDlgItem(kGundanPicture, this, GetDocument()) != 0;
    Show(m_corps);
    return TRUE;
}

void CGundanInfoDlg::Show(CGundanUnitHandle corps)
{
    m_corps = corps;
    if (!m_hWnd)
        return;
    auto text = [&](int id, const char* s) {
        for (int i = 0; kGundanTextIds[i] >= 0; ++i)
            if (kGundanTextIds[i] == id)
                m_texts[i].SetText(s);
    };
    // All texts are blanked first, since a corps may have no valid commander, no clan or no order
    // to show, and those fields are then not written again.
    for (int i = 0; kGundanTextIds[i] >= 0; ++i)
        m_texts[i].SetText("");
    m_confusion.SetImage(nullptr, kCentred);
    m_crest.SetImage(nullptr, kCentred);
    CBushouHandle commander;
    CDaimyouHandle daimyou;
    bool uprising = true;
    if (IsValidGundanUnit(corps)) {
        CUnit& unit = *ToUnitHandle(corps).Get();
        commander = unit.GetCommander();
        // The corps leads to its daimyo only through the commander. Without a valid commander
        // daimyou stays empty, and crest and clan stay blank.
        if (IsValidBushou(commander))
            daimyou = commander->GetDaimyou();
        CString s;
        s.Format("%d", unit.GetMemberCount());
        text(kGundanGenerals, s);
        // Pairs each static with the attribute column it shows, so another figure needs just one
        // more pair here and its id in kGundanTextIds.
        const struct {
            int id, column;
        } values[] = {{kGundanMobility, 21}, {kGundanRations, 17}, {kGundanMonths, 20}, {kGundanPorters, 23},
                      {kGundanGold, 16},     {kGundanHorses, 18},  {kGundanGuns, 19}};
        for (const auto& v : values)
            text(v.id, unit.GetAttrText(v.column));
        // The order is shown only for a corps whose daimyo is a player. Corps of other daimyo
        // leave both order fields blank.
        if (IsValidDaimyou(daimyou) && daimyou->IsPlayer() && IsValidBushou(commander)) {
            s.Format("正在執行%s", GetOrderName(commander->GetOrder()));
            text(kGundanOrder, s);
            // Order 0 still prints its name in the order line but has no target, so the target
            // field is left blank.
            if (commander->GetOrder() != 0)
                text(kGundanTarget, commander->GetAttrText(92));
        }
        if (IsValidBushou(commander) && commander->IsConfused())
            m_confusion.LoadImage(445, 1, kCentred);
        // Replaces the initial true: a valid corps without a valid commander counts as not in an
        // uprising, so its generals button is enabled below.
        uprising = IsValidBushou(commander) && commander->IsUprising();
    }
    // An invalid corps is passed on as an empty handle, so the picture doesn't keep showing the
    // previous corps.
    if (m_pictureAttached)
        m_picture.SetGundanUnit(IsValidGundanUnit(corps) ? corps : CGundanUnitHandle());
    m_generals.EnableWindow(IsValidGundanUnit(corps) && !uprising);
    if (IsValidBushou(commander))
        text(kGundanCommander, commander->GetFullName());
    if (IsValidDaimyou(daimyou)) {
        m_crest.LoadImage(daimyou->GetCrestPicture(), 1, kCentred);
        text(kGundanClan, daimyou->GetClanName());
    }
}

// Hands over the corps itself and not a list of its generals. Nothing is tested here, because Show
// enables the button only for a valid corps that isn't in an uprising.
void CGundanInfoDlg::OnGenerals()
{
    if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument()))
        doc->SelectGundanUnit(m_corps, RUNTIME_CLASS(CBushouListGundanDlg));
}

// ---- value edit dialog

BEGIN_MESSAGE_MAP(CDaimyouEditDlg, CDialog)
    ON_BN_CLICKED(kDeEnemyButton, OnChooseEnemy)
END_MESSAGE_MAP()

CDaimyouEditDlg::CDaimyouEditDlg(CDaimyouHandle daimyou, CWnd* parent)
    : CDialog(kDaimyouEditTemplate, parent), m_daimyou(daimyou)
{
}

void CDaimyouEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kDeEnemyButton, m_enemyButton);
    DDX_Control(pDX, kDeEnemyCrest, m_enemyCrest);
    DDX_Control(pDX, kDeEnemy, m_enemyName);
    DDX_Control(pDX, kDeCrest, m_crest);
    DDX_Control(pDX, kDeHead, m_head);
    DDX_Control(pDX, kDeClan, m_clan);
}

BOOL CDaimyouEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Closing with IDCANCEL makes DoModal return that value, so the caller skips its refresh. The
    // return must come before the lines below, which read through the handle.
    if (!IsValidDaimyou(m_daimyou)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_ok.SetImage(334, TRUE);
    m_cancel.SetImage(226, TRUE);
    m_enemyButton.SetImage(237, TRUE);
    for (CColorStatic* text : {&m_clan, &m_head, &m_enemyName}) {
        text->SetTextColor(kLightText, FALSE);
        text->SetBackgroundColor(RGB(24, 40, 32), TRUE);
    }
    m_clan.SetText(m_daimyou->GetClanName());
    if (IsValidBushou(m_daimyou->GetGeneral()))
        m_head.SetText(m_daimyou->GetGeneral()->GetFullName());
    m_crest.LoadImage(m_daimyou->GetCrestPicture(), 1, kCentred);
    // The sliders are attached here and not in DoDataExchange, so these calls must come before any
    // use of their range or position.
    m_ironShips.AttachDlgItem(kDeIronShips, this);
    m_prestige.AttachDlgItem(kDePrestige, this);
    m_court.AttachDlgItem(kDeCourt, this);
    // Each slider gets its range before its position, because a slider keeps its position within
    // its range: a court value of 200 needs the limits 0 to 255 to be in place first.
    m_ironShips.SetRange(0, 7, FALSE);
    m_ironShips.SetPos(m_daimyou->GetIronShips());
    // The slider edits the stored absolute prestige, so it starts there.
    const SSliderStart prestige = GetPrestigeSliderStart(m_daimyou);
    m_prestige.SetRange(prestige.min, prestige.max, FALSE);
    m_prestige.SetPos(prestige.pos);
    m_court.SetRange(0, 255, FALSE);
    m_court.SetPos(m_daimyou->GetCourtValue());
    // A working copy: choosing another enemy changes only m_enemy, and the record follows in OnOK.
    // Cancelling therefore leaves the old enemy in place.
    m_enemy = m_daimyou->GetEnemy();
    ShowEnemy();
    return TRUE;
}

// Without a valid enemy the name and crest are left as they are, which at the start of the dialog
// means empty.
void CDaimyouEditDlg::ShowEnemy()
{
    if (!IsValidDaimyou(m_enemy))
        return;
    m_enemyName.SetText(m_enemy->GetClanName());
    m_enemyCrest.LoadImage(m_enemy->GetCrestPicture(), 1, kCentred);
}

// Asks the user for one daimyo out of the offer and returns an empty handle if the dialog was
// cancelled or nothing was selected. GetSelection runs only after IDOK, and its count is tested
// before GetHead, so the head of an empty list is never read.
CDaimyouHandle CDaimyouEditDlg::ChooseEnemy(const CDaimyouList& offer)
{
    CDaimyouListDlg dlg(offer, 1, this);
    CDaimyouList chosen;
    if (dlg.DoModal() != IDOK || dlg.GetSelection(chosen) < 1)
        return CDaimyouHandle();
    return chosen.GetHead();
}

void CDaimyouEditDlg::OnChooseEnemy()
{
    CDaimyouList offer;
    offer.CollectAll();
    // The edited daimyo is taken out of the offer so that he can't be chosen as his own enemy.
    offer.RemoveHandle(m_daimyou);
    CDaimyouHandle picked = ChooseEnemy(offer);
    // An empty handle from a cancelled choice is ignored and the enemy chosen earlier stays, so
    // this button can replace an enemy but not remove one.
    if (IsValidDaimyou(picked))
        m_enemy = picked;
    ShowEnemy();
}

void CDaimyouEditDlg::OnOK()
{
    // The record is checked again because it may have become invalid while the dialog was open.
    // Nothing is written then, and the caller gets IDCANCEL.
    if (!IsValidDaimyou(m_daimyou)) {
        EndDialog(IDCANCEL);
        return;
    }
    m_daimyou->SetIronShips(m_ironShips.GetPos());
    // The prestige slider is written with SetMerit, since it edits the stored value and not the
    // computed total that the prestige window shows.
    m_daimyou->SetMerit(m_prestige.GetPos());
    m_daimyou->SetCourtValue(m_court.GetPos());
    m_daimyou->SetEnemy(m_enemy);
    // Ends the dialog directly, without calling CDialog::OnOK. IDOK tells the daimyo window to
    // show the record again with the new values.
    EndDialog(IDOK);
}

// Ties each kind of record, and the list of generals, to the window class that presents it. Only
// runtime classes are passed and no window is created here. The biography and prestige windows
// have no entry; OnPrestige names the prestige window's class itself.
void RegisterInfoSheetWindows()
{
    RegisterInfoWindow(InfoWindow::Bushou, RUNTIME_CLASS(CBushouInfoDlg));
    RegisterInfoWindow(InfoWindow::Daimyou, RUNTIME_CLASS(CDaimyouWindowDlg));
    RegisterInfoWindow(InfoWindow::Hime, RUNTIME_CLASS(CHimeInfoDlg));
    RegisterInfoWindow(InfoWindow::Item, RUNTIME_CLASS(CItemInfoDlg));
    RegisterInfoWindow(InfoWindow::Country, RUNTIME_CLASS(CCountryInfoDlg));
    RegisterInfoWindow(InfoWindow::Shiro, RUNTIME_CLASS(CShiroInfoDlg));
    RegisterInfoWindow(InfoWindow::GundanUnit, RUNTIME_CLASS(CGundanInfoDlg));
    RegisterInfoWindow(InfoWindow::BushouList, RUNTIME_CLASS(CBushouListInfoDlg));
}
