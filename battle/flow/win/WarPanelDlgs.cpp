/*
 * Fills and drives the battle view's three modeless windows. The unit and army windows get ready
 * texts from WarButaiInfoTextsOf and WarGundanInfoTextsOf and write them into their controls, with
 * caches that spare rewriting a field that has not changed. The small map keeps a marker object
 * for each unit and a frame for the visible part of the field, and its dialog brings both up to
 * date from a timer. A click on the map travels the other way: the control turns it into a field
 * position and the dialog scrolls the battle scene there.
 */
#include "battle/flow/win/WarPanelDlgs.h"

#include "battle/flow/WarViewLayers.h"
#include "battle/flow/win/Vesk5WarView.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "framework/DIB.h"
#include "records/Daimyou.h"
#include "runtime/GraphicManager.h"
#include "world/Validity.h"

#include <cstring>

namespace {

const COLORREF kPanelWhite = RGB(255, 255, 255);
// SetTimer, OnTimer and KillTimer must all use this one value, or ticks would go unnoticed or the
// timer would not be stopped.
const UINT_PTR kSmallMapTimer = 0x19981216;

// ---- the unit information window's controls

// The text fields, in the order of their cached texts.
const int kInfoTextIds[18] = {1405, 1416, 1415, 1414, 1413, 1412, 1411, 4575, 4577,
                              4580, 1410, 1406, 1407, 1408, 1409, 1531, 1532, 4583};
// These values index m_texts, m_cache and kInfoTextIds alike, so their order must match the id
// table. For example kFieldHayauma is 10 and kInfoTextIds[10] is 1410, the control UpdateRest
// shows and hides along with that text.
enum InfoField {
    kFieldName, kFieldStatus, kFieldActed, kFieldMorale, kFieldKind, kFieldTroops, kFieldFormation, kFieldStrong,
    kFieldWeak, kFieldPolicy, kFieldHayauma, kFieldBattle, kFieldCommand, kFieldIntelligence, kFieldPolitics,
    kFieldClan, kFieldRole, kFieldJoin,
};
struct InfoPicture {
    int id;
    int picture;
    bool sprite;
};
// Row i belongs to m_labels[i]: DoDataExchange binds the id and OnInitDialog loads the picture.
// Both loops run to 11, so a new row needs both limits raised.
const InfoPicture kInfoPictures[11] = {{4571, 2989, false}, {4572, 2990, false}, {4573, 2991, false},
                                       {4574, 2992, false}, {4576, 2993, false}, {4578, 2994, false},
                                       {4570, 2995, true},  {4584, 2996, true},  {4579, 2997, true},
                                       {4581, 2998, true},  {4585, 2999, true}};

// The policy controls 4579, 4581 and 4580 lie on the same strip as the formation labels 4573 and
// 4574. What is seen there is decided by the Show calls in UpdateRest, not by this table.
const GameDlgControlPlace kInfoLayout[] = {
    {1404, 8, 8, 96, 116},    {1405, 120, 44, 128, 16}, {1530, 112, 8, 24, 24},   {1531, 144, 12, 92, 16},
    {1532, 248, 12, 56, 16},  {1388, 260, 40, 48, 24},  {1406, 168, 76, 24, 16},  {1407, 168, 100, 24, 16},
    {1408, 168, 124, 24, 16}, {1409, 168, 148, 24, 16}, {1410, 168, 172, 24, 16}, {1412, 256, 76, 32, 16},
    {1413, 256, 100, 32, 16}, {1414, 256, 124, 32, 16}, {1415, 256, 148, 32, 16}, {1416, 256, 172, 32, 16},
    {1411, 52, 172, 32, 16},  {4571, 8, 172, 32, 16},   {4572, 48, 170, 40, 20},  {4573, 8, 204, 32, 16},
    {4574, 48, 202, 100, 20}, {4575, 52, 204, 92, 16},  {4576, 160, 204, 32, 16}, {4578, 200, 202, 100, 20},
    {4577, 204, 204, 92, 16}, {4570, 124, 172, 32, 16}, {4584, 162, 170, 40, 20}, {4579, 8, 206, 64, 16},
    {4581, 76, 202, 40, 20},  {4580, 80, 204, 32, 16},  {4585, 124, 202, 168, 20}, {4583, 128, 204, 160, 16},
    {-1, 0, 0, 0, 0},
};

const GameDlgControlPlace kGundanLayout[] = {
    {4644, 40, 8, 24, 24},    {4645, 76, 12, 92, 16},   {4646, 40, 44, 128, 16},  {4651, 116, 76, 52, 16},
    {4650, 144, 108, 24, 16}, {4640, 144, 140, 24, 16}, {4653, 128, 172, 40, 16}, {4642, 8, 72, 96, 116},
    {4658, 344, 8, 24, 24},   {4659, 240, 12, 92, 16},  {4660, 240, 44, 128, 16}, {4665, 240, 76, 52, 16},
    {4664, 240, 108, 24, 16}, {4641, 240, 140, 24, 16}, {4667, 240, 172, 40, 16}, {4643, 304, 72, 96, 116},
    {1, 180, 204, 48, 24},    {-1, 0, 0, 0, 0},
};

const GameDlgControlPlace kSmallMapLayout[] = {{6301, 0, 0, 240, 120}, {-1, 0, 0, 0, 0}};

void ShowControl(CWnd* dialog, int id, bool on)
{
    if (CWnd* control = dialog->GetDlgItem(id))
        control->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// Writes the text when it differs from the cached one.
void SetCachedText(CColorStatic& control, std::string& cache, const std::string& text)
{
    // Without a window the cache is left alone too, so the text still counts as new when the
    // control exists. Text and cache must change together, or a later call would skip a needed
    // write.
    if (text == cache || !control.m_hWnd)
        return;
    control.SetText(text.c_str());
    cache = text;
}

// A green border of one pixel around a transparent inside.
CSprite* MakeFrameSprite(int w, int h)
{
    // A view rectangle scaled down to nothing gets no sprite, and ShowViewRect then leaves the map
    // without a frame.
    if (w <= 0 || h <= 0)
        return nullptr;
    CDIB a;
    if (!a.CreateFilled(GetGraphicPalette(), w, h, RGB(104, 184, 56)))
        return nullptr;
    // Clears everything but the outermost pixels to index 0, which becomes the key colour below.
    // With w = 5 and h = 4 that is x from 1 to 3 and y from 1 to 2; at a width or height of 2 or
    // less nothing is cleared and the sprite is all border.
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            if (BYTE* p = a.PixelAddress(x, y))
                *p = 0;
    CSprite* frame = new CSprite;
    frame->CopyFrom(&a);
    frame->SetKeyColour(0);
    frame->SetPixelHitTest(0);
    frame->Retain();
    return frame;
}

}  // namespace

// ---- CWarButaiInfoDlg

IMPLEMENT_DYNCREATE(CWarButaiInfoDlg, CVesk5Dlg)

BEGIN_MESSAGE_MAP(CWarButaiInfoDlg, CVesk5Dlg)
    ON_BN_CLICKED(1388, OnShowBushou)
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWarButaiInfoDlg::CWarButaiInfoDlg(CWarButai* unit, CWnd* parent)
    : CVesk5Dlg(2988, 41, kGameDlgTitleStrip | kGameDlgCloseButton, kWarButaiInfoTemplate, parent), m_unit(unit)
{
    SetFramePictures(33, 34, 35, 36);
}

CWarButaiInfoDlg::~CWarButaiInfoDlg() = default;

const GameDlgControlPlace* CWarButaiInfoDlg::GetControlLayout() { return kInfoLayout; }

void CWarButaiInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, 1404, m_portrait);
    DDX_Control(pDX, 1530, m_crest);
    DDX_Control(pDX, 1388, m_bushouButton);
    for (int i = 0; i < 11; ++i)
        DDX_Control(pDX, kInfoPictures[i].id, m_labels[i]);
    for (int i = 0; i < 18; ++i)
        DDX_Control(pDX, kInfoTextIds[i], m_texts[i]);
}

BOOL CWarButaiInfoDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    // The dialog object outlives its window, and a reopened window has fresh controls. The caches,
    // the last unit and the crest's house must therefore be forgotten, or FillAll would skip
    // fields it takes for already written.
    for (std::string& c : m_cache)
        c.clear();
    m_lastShown = nullptr;
    m_crestHouse = CDaimyouHandle();
    for (int i = 0; i < 11; ++i)
        m_labels[i].LoadImage(kInfoPictures[i].picture, 1, 5);
    for (CColorStatic& text : m_texts) {
        text.SetTextColor(kPanelWhite, FALSE);
        text.SetBackgroundMode(TRANSPARENT, FALSE);
    }
    m_bushouButton.SetImage(258, FALSE);
    // The parts that depend on the unit start hidden. FillAll shows the ones the unit calls for;
    // when it returns early for want of texts they stay hidden.
    for (int id : {4584, 1410, 4570, 4579, 4581, 4580, 4583, 4585})
        Show(id, false);
    FillAll();
    return TRUE;
}

void CWarButaiInfoDlg::Show(int id, bool on) { ShowControl(this, id, on); }

void CWarButaiInfoDlg::SetField(int cache, const std::string& text)
{
    SetCachedText(m_texts[cache], m_cache[cache], text);
}

// A null unit falls back to the pinned one, and without a pin the window keeps the unit it had.
// Only the pointer is stored here, so Refresh must follow before the change is seen.
void CWarButaiInfoDlg::SetButai(CWarButai* unit)
{
    if (unit)
        m_unit = unit;
    else if (m_pin)
        m_unit = m_pinned;
}

// A zero flag forgets the pinned unit, while a set flag with a null unit only switches the pin off
// and leaves m_pinned as it was. The unit on show does not change until SetButai is called with
// null.
void CWarButaiInfoDlg::SetPinnedButai(int flag, CWarButai* unit)
{
    if (!flag) {
        m_pinned = nullptr;
        m_pin = 0;
    } else if (unit) {
        m_pinned = unit;
        m_pin = 1;
    } else {
        m_pin = 0;
    }
}

void CWarButaiInfoDlg::FillAll()
{
    CWarButaiInfoTexts t;
    // When the window is closed or no texts can be had, the controls are not touched and the last
    // contents stay.
    if (!m_hWnd || !WarButaiInfoTextsOf(m_unit, t))
        return;
    UpdateBushou(t);
    UpdateRest(t);
}

void CWarButaiInfoDlg::Refresh() { FillAll(); }

void CWarButaiInfoDlg::UpdateBushou(const CWarButaiInfoTexts& t)
{
    // Refresh also runs for a unit already on show, so the portrait is loaded only when the unit
    // pointer differs from the last one.
    if (m_unit != m_lastShown) {
        m_portrait.SetImage(IsValidGraphicId(t.face) ? CreateGraphicDIB(t.face) : nullptr, 5);
        ++m_portraitLoads;
        m_lastShown = m_unit;
    }
    SetField(kFieldName, t.name);
    if (IsValidDaimyou(t.house)) {
        SetField(kFieldClan, t.clan);
        // Going between units of one house keeps the loaded crest. An invalid house only hides the
        // control and leaves m_crestHouse alone, so coming back to the former house just shows the
        // picture again.
        if (!t.house.IsEqual(m_crestHouse)) {
            m_crest.SetImage(CreateGraphicDIB(t.house->GetCrestPicture()), 5);
            ++m_crestLoads;
            m_crestHouse = t.house;
        }
        Show(1530, true);
    } else {
        // SetText goes past the cache here, so the cache is emptied with it. Otherwise the next
        // unit with the old clan name would compare equal and its field would stay blank.
        m_texts[kFieldClan].SetText("");
        m_cache[kFieldClan].clear();
        Show(1530, false);
    }
    SetField(kFieldRole, t.role);
    SetField(kFieldBattle, t.battle);
    SetField(kFieldCommand, t.command);
    SetField(kFieldIntelligence, t.intelligence);
    SetField(kFieldPolitics, t.politics);
    // This is where canOpenBushou takes effect: OnShowBushou itself checks only that there is a
    // unit and a view.
    m_bushouButton.EnableWindow(t.canOpenBushou);
}

void CWarButaiInfoDlg::UpdateRest(const CWarButaiInfoTexts& t)
{
    SetField(kFieldTroops, t.troops);
    if (t.hasHayauma) {
        SetField(kFieldHayauma, t.hayauma);
        for (int id : {1410, 4584, 4570})
            Show(id, true);
    } else {
        Show(4584, false);
        m_texts[kFieldHayauma].SetText("");
        m_cache[kFieldHayauma].clear();
        Show(1410, false);
        Show(4570, false);
    }
    // Mode 0 hides the whole policy row. Mode 1 shows it, with the join label and name only when
    // showJoin is set. Any other value changes nothing in the row.
    if (t.policyMode == 0) {
        for (int id : {4579, 4581, 4580, 4583, 4585})
            Show(id, false);
    } else if (t.policyMode == 1) {
        Show(4579, true);
        Show(4581, true);
        SetField(kFieldPolicy, t.policy);
        Show(4580, true);
        if (t.showJoin) {
            Show(4585, true);
            SetField(kFieldJoin, t.joinName);
            Show(4583, true);
        } else {
            Show(4583, false);
            Show(4585, false);
        }
    }
    SetField(kFieldKind, t.kind);
    // Labels and texts of the formation come and go as one group. Hiding leaves the texts and
    // their caches in step, so SetField can still trust the cache when the group is shown again.
    if (t.showFormation) {
        SetField(kFieldFormation, t.formation);
        for (int id : {1411, 4571, 4572, 4573, 4574, 4576, 4578, 4575, 4577})
            Show(id, true);
        SetField(kFieldStrong, t.strong);
        SetField(kFieldWeak, t.weak);
    } else {
        for (int id : {1411, 4571, 4573, 4576, 4574, 4572, 4578, 4575, 4577})
            Show(id, false);
    }
    SetField(kFieldStatus, t.status);
    SetField(kFieldActed, t.acted);
    SetField(kFieldMorale, t.morale);
}

void CWarButaiInfoDlg::OnShowBushou()
{
    if (m_unit && m_view)
        m_view->ShowBushouInfo(m_unit);
}

void CWarButaiInfoDlg::OnDestroy()
{
    CVesk5Dlg::OnDestroy();
    if (m_owner)
        m_owner->OnPanelClosed(CWarPanelOwner::ButaiInfo);
}

void CWarButaiInfoDlg::OnShowWindow(BOOL show, UINT)
{
    // Default hands on the message with its original parameters, so the system's own handling
    // still happens before the owner is told. Only hiding is reported, not showing.
    Default();
    if (!show && m_owner)
        m_owner->OnPanelClosed(CWarPanelOwner::ButaiInfo);
}

// ---- CWarGundanInfoDlg

IMPLEMENT_DYNCREATE(CWarGundanInfoDlg, CVesk5Dlg)

BEGIN_MESSAGE_MAP(CWarGundanInfoDlg, CVesk5Dlg)
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWarGundanInfoDlg::CWarGundanInfoDlg(CWnd* parent)
    : CVesk5Dlg(3007, 44, kGameDlgTitleStrip | kGameDlgCloseButton, kWarGundanInfoTemplate, parent)
{
    SetFramePictures(33, 34, 35, 36);
}

CWarGundanInfoDlg::~CWarGundanInfoDlg() = default;

const GameDlgControlPlace* CWarGundanInfoDlg::GetControlLayout() { return kGundanLayout; }

void CWarGundanInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    // One row for each army, the first army's on top. The columns must keep the order in which the
    // loop binds them: crest, clan, name, troops, units, morale, supplies, face.
    const int ids[2][8] = {{4644, 4645, 4646, 4651, 4650, 4640, 4653, 4642},
                           {4658, 4659, 4660, 4665, 4664, 4641, 4667, 4643}};
    for (int s = 0; s < 2; ++s) {
        DDX_Control(pDX, ids[s][0], m_crest[s]);
        DDX_Control(pDX, ids[s][1], m_clan[s]);
        DDX_Control(pDX, ids[s][2], m_name[s]);
        DDX_Control(pDX, ids[s][3], m_troops[s]);
        DDX_Control(pDX, ids[s][4], m_units[s]);
        DDX_Control(pDX, ids[s][5], m_morale[s]);
        DDX_Control(pDX, ids[s][6], m_supplies[s]);
        DDX_Control(pDX, ids[s][7], m_face[s]);
    }
    DDX_Control(pDX, IDOK, m_close);
}

BOOL CWarGundanInfoDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    for (int s = 0; s < 2; ++s)
        for (CColorStatic* text : {&m_clan[s], &m_name[s], &m_troops[s], &m_units[s], &m_morale[s], &m_supplies[s]}) {
            text->SetTextColor(kPanelWhite, FALSE);
            text->SetBackgroundMode(TRANSPARENT, FALSE);
        }
    // ShowArmy below writes without using the cache, so the first Refresh finds these entries
    // empty and writes troops, units and morale once more.
    for (std::string& c : m_cache)
        c.clear();
    if (CWarManager::Exists()) {
        ShowArmy(0, CWarManager::Get()->GetFirstGundan());
        ShowArmy(1, CWarManager::Get()->GetSecondGundan());
    }
    m_close.SetImage(232, FALSE);
    return TRUE;
}

void CWarGundanInfoDlg::ShowArmy(int s, const CWarGundan* army)
{
    CWarGundanInfoTexts t;
    if (!WarGundanInfoTextsOf(army, t))
        return;
    // Without a commander the crest, clan, name and face are left as they are; units, troops,
    // supplies and morale are written all the same.
    if (t.hasCommander) {
        if (IsValidDaimyou(t.house)) {
            m_crest[s].SetImage(CreateGraphicDIB(t.house->GetCrestPicture()), 5);
            m_crest[s].ShowWindow(SW_SHOW);
        } else {
            m_crest[s].ShowWindow(SW_HIDE);
        }
        m_clan[s].SetText(t.clan.c_str());
        m_name[s].SetText(t.commander.c_str());
    }
    m_units[s].SetText(t.units.c_str());
    m_troops[s].SetText(t.troops.c_str());
    m_supplies[s].SetText(t.supplies.c_str());
    m_morale[s].SetText(t.morale.c_str());
    if (t.hasCommander)
        m_face[s].SetImage(IsValidGraphicId(t.face) ? CreateGraphicDIB(t.face) : nullptr, 5);
}

// Brings only the figures that change during a battle up to date. Crest, clan, commander and face
// are set by ShowArmy at opening and stay until the window opens again. The answer is 1 in every
// case, also when nothing could be done.
int CWarGundanInfoDlg::Refresh()
{
    if (!m_hWnd || !CWarManager::Exists())
        return 1;
    for (int s = 0; s < 2; ++s) {
        CWarGundanInfoTexts t;
        if (!WarGundanInfoTextsOf(CWarManager::Get()->GetGundan(s), t))
            continue;
        // Each army has three cache slots: 0 to 2 for army 0 and 3 to 5 for army 1. The supplies
        // have no slot and are written on each call.
        SetCachedText(m_troops[s], m_cache[s * 3], t.troops);
        SetCachedText(m_units[s], m_cache[s * 3 + 1], t.units);
        SetCachedText(m_morale[s], m_cache[s * 3 + 2], t.morale);
        m_supplies[s].SetText(t.supplies.c_str());
    }
    return 1;
}

void CWarGundanInfoDlg::OnDestroy()
{
    CVesk5Dlg::OnDestroy();
    if (m_owner)
        m_owner->OnPanelClosed(CWarPanelOwner::GundanInfo);
}

void CWarGundanInfoDlg::OnShowWindow(BOOL show, UINT)
{
    Default();
    if (!show && m_owner)
        m_owner->OnPanelClosed(CWarPanelOwner::GundanInfo);
}

// ---- CWarSmallMapCtrl

BEGIN_MESSAGE_MAP(CWarSmallMapCtrl, CVOCtrl)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CWarSmallMapCtrl::CWarSmallMapCtrl()
{
    m_notify.SetWindow(this);
    m_objects.SetOwner(&m_notify);
}

// UpdateMarker and ShowViewRect make their objects with new and hand them to the list, which
// deletes what is left of them here.
CWarSmallMapCtrl::~CWarSmallMapCtrl() { m_objects.DeleteAll(TRUE); }

// Answers 1 only when background, control and scale are all ready. The geometry is set after the
// control has attached, and it alone is what IsAttached asks.
int CWarSmallMapCtrl::Attach(CWnd* dialog, UINT itemId, int rotation, CWarGundan* ownArmy, SIZE field, CSize cells)
{
    // A turn outside 0 to 3 counts as 0 here, whereas UpdateButai refuses such a value and changes
    // nothing.
    m_rotation = rotation >= 0 && rotation <= 3 ? rotation : 0;
    if (!ownArmy)
        return 0;
    m_own = ownArmy;
    CDIB* background = IsValidGraphicId(3015) ? CreateGraphicDIB(3015) : nullptr;
    if (!background)
        return 0;
    // The size is read before the picture is handed to the control, so nothing here needs the
    // picture afterwards.
    const SIZE control = {background->GetWidth(), background->GetHeight()};
    if (!AttachDlgItem(nullptr, background, itemId, dialog, 0))
        return 0;
    if (control.cx <= 0 || control.cy <= 0 || !m_geometry.Set(control, field))
        return 0;
    m_cells = cells;
    // With the counts at 0, the next UpdateButai with any units in a list also runs DropLeavers
    // for that side.
    m_counts[0] = m_counts[1] = 0;
    return 1;
}

// The tag set by UpdateMarker, the unit's kind tag with its address, is the only link from a unit
// to its marker. Answers null for a null unit and for one that has no marker yet.
CVisualObject* CWarSmallMapCtrl::FindMarker(const CWarButai* unit)
{
    CObList found;
    if (!unit || !m_objects.CollectByTag(&found, unit->GetKindTag(), static_cast<int>(reinterpret_cast<intptr_t>(unit))))
        return nullptr;
    return static_cast<CVisualObject*>(found.GetHead());
}

void CWarSmallMapCtrl::UpdateMarker(CWarButai* unit)
{
    if (!unit)
        return;
    // The same turn as the layer manager's.
    CPoint cell = unit->GetCell();
    // Each pass turns the cell by a quarter. With 10 cells a side n is 9, so (2, 3) becomes (6, 2)
    // after one turn and (7, 6) after two. Only the width is used, so the turn relies on a field
    // as high as it is wide. A cell with a negative coordinate is not turned.
    if (cell.x >= 0 && cell.y >= 0 && m_cells.cx > 0) {
        const int n = m_cells.cx - 1;
        for (int q = 0; q < m_rotation; ++q)
            cell = CPoint(n - cell.y, cell.x);
    }
    const POINT at = m_geometry.MarkerPosition(cell);
    // An existing marker is only moved. Its picture and side flag were settled when it was made
    // and stay until it is removed.
    if (CVisualObject* marker = FindMarker(unit)) {
        marker->MoveTo(at.x, at.y);
        return;
    }
    const bool own = unit->GetGundan() == m_own;
    CVisualObject* marker = new CVisualObject;
    marker->SetPicture(CreateGraphicDIB(WarSmallMapMarkerPicture(unit, own)));
    marker->SetLayer(5);
    marker->MoveTo(at.x, at.y);
    marker->SetTag(unit->GetKindTag(), static_cast<int>(reinterpret_cast<intptr_t>(unit)));
    // DropLeavers collects markers by this flag. UpdateButai asks for 2 with its first list and 4
    // with its second, so m_own must be the army of the first list; the dialog sees to that by
    // giving GetFirstGundan to both.
    marker->SetFlags(own ? 2 : 4);
    m_objects.Insert(marker);
}

void CWarSmallMapCtrl::DropLeavers(const CWarButaiPtrList& list, int flag)
{
    CObList markers;
    // The markers are gathered in a list of their own first, so removing one from m_objects does
    // not disturb the walk.
    m_objects.CollectByFlags(&markers, flag, 1);
    for (POSITION pos = markers.GetHeadPosition(); pos;) {
        CVisualObject* marker = static_cast<CVisualObject*>(markers.GetNext(pos));
        int data = 0;
        marker->GetTag(&data);
        // The pointer is only compared with those in the list and not followed, since a unit that
        // left may no longer exist.
        const CWarButai* unit = reinterpret_cast<const CWarButai*>(static_cast<intptr_t>(data));
        if (!list.Find(const_cast<CWarButai*>(unit)))
            m_objects.Remove(marker, TRUE);
    }
}

void CWarSmallMapCtrl::UpdateButai(int rotation, const CWarButaiPtrList& first, const CWarButaiPtrList& second)
{
    if (rotation < 0 || rotation > 3 || !m_geometry.IsReady())
        return;
    m_rotation = rotation;
    // BeginUpdate and EndUpdate must stay paired, so no return may be put between them.
    BeginUpdate();
    const CWarButaiPtrList* lists[2] = {&first, &second};
    for (int side = 0; side < 2; ++side) {
        const int count = static_cast<int>(lists[side]->GetCount());
        // The search for leavers is spared while the number of units on this side is the same as
        // at the last pass, which matters because the timer calls this all the time.
        if (count != m_counts[side]) {
            DropLeavers(*lists[side], side == 0 ? 2 : 4);
            m_counts[side] = count;
        }
        for (POSITION pos = lists[side]->GetHeadPosition(); pos;)
            UpdateMarker(lists[side]->GetNext(pos));
    }
    EndUpdate();
}

void CWarSmallMapCtrl::ShowViewRect(const RECT& field)
{
    if (!m_geometry.IsReady())
        return;
    const RECT r = m_geometry.ScaleViewRect(field);
    const bool empty = r.right <= r.left || r.bottom <= r.top;
    // An unchanged frame needs no work, unless it is empty. After construction or closing m_frame
    // is all zeros, so the first rectangle with an area differs from it and gets its frame.
    if (std::memcmp(&r, &m_frame, sizeof r) == 0 && !empty)
        return;
    BeginUpdate();
    CObList frames;
    m_objects.CollectByFlags(&frames, 1, 1);
    const bool sameSize =
        r.right - r.left == m_frame.right - m_frame.left && r.bottom - r.top == m_frame.bottom - m_frame.top;
    // The sprite is drawn for one size, so moving is enough only while the size holds. From 0, 0,
    // 40, 20 to 10, 5, 50, 25 both are 40 by 20 and the frame moves to 10, 5; any other size
    // removes the old object and makes a new one.
    if (!frames.IsEmpty() && sameSize) {
        static_cast<CVisualObject*>(frames.GetHead())->MoveTo(r.left, r.top);
    } else {
        m_objects.RemoveList(&frames, TRUE);
        if (CSprite* sprite = MakeFrameSprite(r.right - r.left, r.bottom - r.top)) {
            CVisualObject* frame = new CVisualObject;
            frame->SetPicture(sprite);
            frame->MoveTo(r.left, r.top);
            frame->SetLayer(0);
            // Flag 1 keeps the frame apart from the markers with 2 and 4, so ShowViewRect can find
            // it again and DropLeavers does not ask for it.
            frame->SetFlags(1);
            m_objects.Insert(frame);
        }
    }
    EndUpdate();
    m_frame = r;
}

LRESULT CWarSmallMapCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        // The parent receives a field position, not a point on the map. It travels as 16 bits
        // each, x in the low word and y in the high one, which is how CWarSmallMapDlg::OnCommand
        // takes it apart.
        const POINT field = m_geometry.ClickToField(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(m_nWindowId & 0xFFFF, VOCTRL_LBUTTONDOWN),
                           MAKELPARAM(field.x, field.y));
        return 0;
    }
    // The parent gets these messages as if they had happened on it, so the point must first be
    // mapped to its coordinates. Without a parent they go to the base class.
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        if (HWND parent = ::GetParent(m_hWnd)) {
            POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::MapWindowPoints(m_hWnd, parent, &p, 1);
            ::SendMessageA(parent, message, wParam, MAKELPARAM(p.x, p.y));
            return 1;
        }
        break;
    default:
        break;
    }
    return CVOCtrl::WindowProc(message, wParam, lParam);
}

void CWarSmallMapCtrl::OnDestroy()
{
    // Forgetting the frame makes ShowViewRect place it anew when the window opens again, even if
    // the view has not moved.
    m_frame = RECT{0, 0, 0, 0};
    Default();
}

// ---- CWarSmallMapDlg

IMPLEMENT_DYNCREATE(CWarSmallMapDlg, CVesk5Dlg)

BEGIN_MESSAGE_MAP(CWarSmallMapDlg, CVesk5Dlg)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CWarSmallMapDlg::CWarSmallMapDlg(CWnd* parent)
    : CVesk5Dlg(3015, 48, kGameDlgTitleStrip | kGameDlgCloseButton, kWarSmallMapTemplate, parent)
{
    SetFramePictures(33, 34, 35, 36);
    // Done in the constructor so that the class is registered before any window of this dialog is
    // created.
    CVOCtrl::RegisterVOCtrlClass();
}

CWarSmallMapDlg::~CWarSmallMapDlg() = default;

const GameDlgControlPlace* CWarSmallMapDlg::GetControlLayout() { return kSmallMapLayout; }

BOOL CWarSmallMapDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    // SetOwnerView has to come before the window opens: the field size, the cells and the turn are
    // all read through the view.
    CWarMapViewManager* layers = m_view ? m_view->GetScene().GetLayerManager() : nullptr;
    CWarGundan* own = CWarManager::Exists() ? CWarManager::Get()->GetFirstGundan() : nullptr;
    const CSize picture = layers ? layers->GetPictureSize() : CSize(0, 0);
    const CSize cells = layers ? layers->GetSize() : CSize(0, 0);
    m_map.Attach(this, kWarSmallMapItem, layers ? layers->GetRotation() : 0, own, SIZE{picture.cx, picture.cy},
                 cells);
    // A map that could not attach has nothing to scale by: it is never updated.
    if (m_map.IsAttached()) {
        // The first call fills the map at once, and the timer then repeats it twice a second.
        UpdateMap();
        SetTimer(kSmallMapTimer, 500);
    }
    return TRUE;
}

void CWarSmallMapDlg::UpdateMap()
{
    CWarMapViewManager* layers = m_view ? m_view->GetScene().GetLayerManager() : nullptr;
    if (!layers || !CWarManager::Exists() || !m_map.IsAttached())
        return;
    CWarManager* manager = CWarManager::Get();
    CWarGundan* first = manager->GetFirstGundan();
    CWarGundan* second = manager->GetSecondGundan();
    if (!first || !second)
        return;
    // The turn is passed on each tick, so the markers follow when the battle view is rotated while
    // the map is open.
    m_map.UpdateButai(layers->GetRotation(), first->GetFieldList(), second->GetFieldList());
    m_map.ShowViewRect(m_view->GetScene().GetMapRect());
}

void CWarSmallMapDlg::OnTimer(UINT_PTR id)
{
    if (id == kSmallMapTimer)
        UpdateMap();
    Default();
}

BOOL CWarSmallMapDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != kWarSmallMapItem)
        return CVesk5Dlg::OnCommand(wParam, lParam);
    // Other notices from the map, and clicks while there is no view, end here and do not reach the
    // base class.
    if (HIWORD(wParam) != VOCTRL_LBUTTONDOWN || !m_view)
        return TRUE;
    const RECT view = m_view->GetScene().GetMapRect();
    POINT p = {static_cast<LONG>(LOWORD(lParam)), static_cast<LONG>(static_cast<short>(HIWORD(lParam)))};
    // Taking off half the view puts the clicked point in its middle. With a view of 640 by 480 a
    // click at 1000, 700 scrolls to 680, 460. Near the left or top edge the result is negative:
    // 100 gives -220, and it is passed to ScrollTo as it is.
    p.x -= (view.right - view.left) / 2;
    p.y -= (view.bottom - view.top) / 2;
    m_view->GetScene().BeginUpdate();
    m_view->GetScene().ScrollTo(p);
    m_view->GetScene().EndUpdate();
    return TRUE;
}

void CWarSmallMapDlg::OnDestroy()
{
    // The timer is stopped while the window handle still exists. Unlike the info windows this
    // class has no handler for WM_SHOWWINDOW, so its report to the owner comes only from here.
    KillTimer(kSmallMapTimer);
    if (m_owner)
        m_owner->OnPanelClosed(CWarPanelOwner::SmallMap);
    CVesk5Dlg::OnDestroy();
}
