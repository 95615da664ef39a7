/*
 * Lets the players collect clans and a level in m_choice, and writes them to the game state only
 * on OK. Clicks on the map and the list arrive through OnCommand and OnNotifyControl, which set
 * m_current: a castle on the map toggles its owner among the picks, while a row of the list just
 * shows that clan's card. The card and the list are rebuilt from scratch on each change, and only
 * where OnInitDialog managed to attach their areas. OK and Cancel do not close the window here;
 * they post a code to the document.
 */
#include "dialogs/win/PlayerDaimyouSelectDlg.h"

#include "framework/GameDoc.h"
#include "framework/VisualObject.h"
#include "messages/MessageDIB.h"
#include "messages/MessageManager.h"
#include "messages/MessagePictureFactory.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "runtime/GraphicManager.h"
#include "shell/win/Vesk5Doc.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <cstdio>

namespace {

// Read once per panel, in OnInitDialog, so a change of factory reaches only panels initialised
// afterwards.
CastlePickerFactory g_picker = nullptr;

const int kBackground = 588;
const int kCardBackground = 590, kListBackground = 591;
const COLORREF kLight = RGB(248, 248, 248);
const COLORREF kScenarioColour = RGB(220, 212, 188);
enum : int { kOkPicture = 368, kCancelPicture = 367, kSettingsPicture = 294, kLevel0Picture = 369,
             kLevel1Picture = 277 };
// The middle map's mode for choosing clans and its code for a chosen castle.
enum : int { kMapChoiceMode = 5, kMapCastleChosen = 2 };

// Each row is an id, then x, y, width and height; the table is handed out without a count, so the
// row with -1 marks its end. The scenario text lies wholly inside the card's rectangle (44 to 556
// within 36 to 568), which is why ShowInfo and HideInfo show one and hide the other.
const GameDlgControlPlace kLayout[] = {
    {kPlayerPanelMap, 28, 52, 608, 340},      {kPlayerPanelCard, 36, 404, 532, 136},
    {kPlayerPanelScenarioText, 44, 416, 512, 112}, {kPlayerPanelList, 648, 52, 120, 256},
    {kPlayerPanelLevel0, 652, 412, 48, 24},   {kPlayerPanelLevel1, 704, 412, 48, 24},
    {kPlayerPanelSettings, 652, 444, 100, 24}, {IDOK, 652, 476, 100, 24},
    {IDCANCEL, 652, 508, 100, 24},            {-1, 0, 0, 0, 0},
};

// A missing list or picture answers null and adds nothing, so callers pass on a freshly made
// picture unchecked. The tag is what OnNotifyControl later reads from the object that was hit; the
// card's objects carry 0 because nothing looks at theirs.
CVisualObject* AddPicture(CVisualObjectList* list, CDIB* picture, int x, int y, int tag)
{
    if (!list || !picture)
        return nullptr;
    CVisualObject* object = new CVisualObject;
    object->SetPicture(picture);
    object->MoveTo(x, y);
    object->SetLayer(10);
    object->SetTag(tag, 0);
    list->Insert(object);
    return object;
}

// Text becomes a picture of fixed size first, so it is placed, hit and cleared like any other
// object of the list.
CVisualObject* AddText(CVisualObjectList* list, int w, int h, const char* text, UINT format, int x, int y, int tag)
{
    return AddPicture(list, CreateFixedMessageDIB(w, h, text, kLight, static_cast<COLORREF>(-1), format), x, y, tag);
}

// The digits are set flush right, so x + w is the edge they line up on. ShowInfo picks its pairs
// for one common edge: 500 + 24, 508 + 16, 492 + 32 and 460 + 64 all give 524. A wider box
// therefore needs a smaller x.
CVisualObject* AddNumber(CVisualObjectList* list, int w, int value, int x, int y)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return AddText(list, w, 16, text, DT_RIGHT, x, y, 0);
}

}  // namespace

CastlePickerFactory RegisterCastlePicker(CastlePickerFactory factory)
{
    CastlePickerFactory previous = g_picker;
    g_picker = factory;
    return previous;
}

BEGIN_MESSAGE_MAP(CPlayerDaimyouSelectDlg, CVesk5Dlg)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CPlayerDaimyouSelectDlg::CPlayerDaimyouSelectDlg(CWnd* parent)
    : CVesk5Dlg(kBackground, -1, 0, kPlayerPanelTemplate, parent)
{
    // Done before the window is created, since a dialog template can only build controls whose
    // window class is already registered.
    CVOCtrl::RegisterVOCtrlClass();
}

CPlayerDaimyouSelectDlg::~CPlayerDaimyouSelectDlg()
{
    delete m_map;
    // The visual objects sit in lists reached through the document, not in members of the panel,
    // so what the panel drew has to be taken out here by hand.
    if (m_document) {
        if (CVisualObjectList* list = m_document->FindObjectList(kPlayerPanelCard))
            list->DeleteAll(TRUE);
        if (CVisualObjectList* list = m_document->FindObjectList(kPlayerPanelList))
            list->DeleteAll(TRUE);
    }
}

const GameDlgControlPlace* CPlayerDaimyouSelectDlg::GetControlLayout() { return kLayout; }

void CPlayerDaimyouSelectDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    // The card and list areas are not bound here; OnInitDialog attaches them together with their
    // backgrounds and object lists.
    DDX_Control(pDX, kPlayerPanelScenarioText, m_scenarioText);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kPlayerPanelSettings, m_settings);
    DDX_Control(pDX, kPlayerPanelLevel0, m_level0);
    DDX_Control(pDX, kPlayerPanelLevel1, m_level1);
}

BOOL CPlayerDaimyouSelectDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    CGameStateHandle state(0);
    const int message = IsValidGameState(state) ? GetScenarioTextMessage(state->GetScenario()) : -1;
    m_scenarioText.SetTextColor(kScenarioColour, FALSE);
    // Without a valid game state or a text for its scenario the panel cancels itself: the picks
    // are cleared, code 4 is posted, and no pictures, areas or map are set up.
    if (message < 0) {
        OnCancel();
        return TRUE;
    }
    m_scenarioText.SetText(GetMessageText(static_cast<uint32_t>(message), 0));

    m_ok.SetImage(kOkPicture, FALSE);
    m_cancel.SetImage(kCancelPicture, FALSE);
    m_settings.SetImage(kSettingsPicture, FALSE);
    m_level0.LoadImage(kLevel0Picture, 4, 5);
    m_level1.LoadImage(kLevel1Picture, 4, 5);
    // Comes after both level images are loaded, so that the choice and the two pictures agree from
    // the start.
    SetLevel(0);

    if (m_document) {
        // The entries hold references, so setting ready in the loop sets m_cardReady or
        // m_listReady itself. A flag stays false when the item, its attachment or its object list
        // is missing, and ShowInfo or ShowPlayerList then draws nothing.
        struct {
            CVOCtrl& control;
            CControlAnimationNotify& notify;
            UINT id;
            int background;
            bool& ready;
        } areas[] = {{m_card, m_cardNotify, kPlayerPanelCard, kCardBackground, m_cardReady},
                     {m_list, m_listNotify, kPlayerPanelList, kListBackground, m_listReady}};
        for (auto& a : areas) {
            if (!GetDlgItem(static_cast<int>(a.id)) ||
                !a.control.AttachDlgItem(m_document, CreateGraphicDIB(a.background), a.id, this, 0))
                continue;
            if (CVisualObjectList* list = m_document->GetObjectList(a.id)) {
                list->SetOwner(&a.notify);
                a.notify.SetControl(&a.control);
                a.control.SetMouseForwarding(TRUE);
                a.ready = true;
            }
        }
    }
    // The panel opens with no clan shown, so the scenario text has the shared place first.
    m_card.ShowWindow(SW_HIDE);

    if (g_picker) {
        m_map = g_picker();
        // A map that fails to attach is deleted at once, so a non-null m_map later means one that
        // is attached and can be asked for its castle.
        if (m_map && !m_map->Attach(this, kPlayerPanelMap, kMapChoiceMode)) {
            delete m_map;
            m_map = nullptr;
        }
    }
    return TRUE;
}

CVisualObjectList* CPlayerDaimyouSelectDlg::ListOf(UINT id)
{
    return m_document ? m_document->FindObjectList(id) : nullptr;
}

bool CPlayerDaimyouSelectDlg::IsCardShown() const
{
    // Looks at the card's own style bit. IsWindowVisible would also need every parent to be
    // visible and would call the card hidden while the panel itself is.
    return m_card.m_hWnd && (::GetWindowLongA(m_card.m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

BOOL CPlayerDaimyouSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Everything from these two items stops here, including codes that OnNotifyControl ignores;
    // the base class does not see them.
    if (id == kPlayerPanelMap || id == kPlayerPanelList) {
        OnNotifyControl(id, HIWORD(wParam), lParam);
        return TRUE;
    }
    if (id == kPlayerPanelSettings && HIWORD(wParam) == BN_CLICKED) {
        OnSettings();
        return TRUE;
    }
    return CVesk5Dlg::OnCommand(wParam, lParam);
}

void CPlayerDaimyouSelectDlg::OnNotifyControl(UINT id, int code, LPARAM value)
{
    if (id == kPlayerPanelMap) {
        if (code != kMapCastleChosen || !m_map)
            return;
        const CShiroHandle castle = m_map->GetSelectedShiro();
        // What gets toggled is the owner, so any castle of a clan picks it and any other castle of
        // the same clan drops it again.
        m_current = IsValidShiro(castle) ? castle->GetOwner() : CDaimyouHandle();
        ToggleCurrent();
        return;
    }
    if (code != VOCTRL_LBUTTONDOWN)
        return;
    CVisualObjectList* list = ListOf(kPlayerPanelList);
    // The casts to short keep the sign of the packed coordinates: a low word of 0xFFFF is read as
    // -1, not 65535.
    CVisualObject* hit = list ? list->HitTest(static_cast<short>(LOWORD(value)), static_cast<short>(HIWORD(value)),
                                              nullptr)
                              : nullptr;
    if (!hit)
        return;
    // ShowPlayerList gives the crest and the name of a row the same slot as tag, so a click on
    // either finds the clan: the third row answers 2. The range check keeps other tags away from
    // Get.
    const int slot = hit->GetTag(nullptr);
    if (slot < 0 || slot >= CPlayerChoice::Slots)
        return;
    m_current = m_choice.Get(slot);
    ShowInfo();
}

int CPlayerDaimyouSelectDlg::ToggleCurrent()
{
    // A handle that is no longer valid is passed on as an empty one. When Toggle neither adds nor
    // removes, nothing is redrawn and the answer is 0.
    switch (m_choice.Toggle(IsValidDaimyou(m_current) ? m_current : CDaimyouHandle())) {
    case CPlayerChoice::Added:
        ShowInfo();
        ShowPlayerList();
        return 1;
    case CPlayerChoice::Removed:
        HideInfo();
        ShowPlayerList();
        return 1;
    default:
        return 0;
    }
}

// Needs a valid m_current, else the card stays as it was. The old objects go first, or the
// previous clan would show through. A clan without a valid head still gets its card, with no face
// and an empty name.
void CPlayerDaimyouSelectDlg::ShowInfo()
{
    CVisualObjectList* list = ListOf(kPlayerPanelCard);
    if (!m_cardReady || !list || !IsValidDaimyou(m_current))
        return;
    m_card.BeginUpdate();
    list->DeleteAll(TRUE);
    const CDaimyouHandle clan = m_current;
    const CBushouHandle head = clan->GetGeneral();
    AddPicture(list, CreateGraphicDIB(clan->GetCrestPicture()), 112, 8, 0);
    if (IsValidBushou(head))
        AddPicture(list, CreateGraphicDIB(head->GetFaceImageIndex()), 8, 8, 0);
    AddNumber(list, 24, clan->PeekPrestige(), 500, 12);
    AddNumber(list, 16, clan->CountCountries(), 508, 40);
    AddNumber(list, 24, clan->CountCastles(), 500, 64);
    AddNumber(list, 32, clan->CountGenerals(), 492, 88);
    AddNumber(list, 64, clan->CountSoldiers(), 460, 112);
    AddText(list, 80, 16, clan->GetClanName(), DT_LEFT, 144, 12, 0);
    AddText(list, 128, 16, IsValidBushou(head) ? head->GetFullName() : "", DT_LEFT, 240, 12, 0);
    // The head's remark belongs to the daimyo window, which is not there yet.
    m_card.EndUpdate();
    m_card.ShowWindow(SW_SHOW);
    m_scenarioText.ShowWindow(SW_HIDE);
}

void CPlayerDaimyouSelectDlg::HideInfo()
{
    if (CVisualObjectList* list = ListOf(kPlayerPanelCard)) {
        m_card.BeginUpdate();
        list->DeleteAll(TRUE);
        m_card.EndUpdate();
    }
    // The windows are swapped even when there was no object list to empty, so the scenario text
    // comes back in any case.
    m_card.ShowWindow(SW_HIDE);
    m_scenarioText.ShowWindow(SW_SHOW);
}

void CPlayerDaimyouSelectDlg::ShowPlayerList()
{
    CVisualObjectList* list = ListOf(kPlayerPanelList);
    if (!m_listReady || !list)
        return;
    m_list.BeginUpdate();
    list->DeleteAll(TRUE);
    // A row's place follows from its slot, 32 pixels each: slot 2 has its crest at y 68 and its
    // name at 72. An empty slot leaves a gap, so the other clans keep their rows and tags.
    for (int i = 0; i < CPlayerChoice::Slots; ++i) {
        const CDaimyouHandle clan = m_choice.Get(i);
        if (!IsValidDaimyou(clan))
            continue;
        AddPicture(list, CreateGraphicDIB(clan->GetCrestPicture()), 4, 32 * i + 4, i);
        AddText(list, 80, 16, clan->GetClanName(), DT_LEFT, 36, 32 * i + 8, i);
    }
    m_list.EndUpdate();
}

void CPlayerDaimyouSelectDlg::SetLevel(int level)
{
    m_choice.SetLevel(level);
    m_level0.SetPhase(level == 0 ? 1 : 0);
    m_level1.SetPhase(level == 1 ? 1 : 0);
    // RedrawWindow needs an existing window, so the handle is tested before the new phase is
    // drawn.
    if (m_level0.m_hWnd)
        m_level0.RedrawWindow();
    if (m_level1.m_hWnd)
        m_level1.RedrawWindow();
}

void CPlayerDaimyouSelectDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // The level pictures are hit by position on the panel; a negative answer means the click was
    // on neither. The base class gets the click in both cases.
    const int level = PlayerPanelLevelAt(point.x, point.y);
    if (level >= 0)
        SetLevel(level);
    CVesk5Dlg::OnLButtonDown(flags, point);
}

// The message map sends mouse moves here, so the base class's own handling of them does not run.
void CPlayerDaimyouSelectDlg::OnMouseMove(UINT, CPoint) {}

void CPlayerDaimyouSelectDlg::OnSettings()
{
    // Until the settings dialog is registered there is nothing to run.
    RunSettingsDialog(this);
}

void CPlayerDaimyouSelectDlg::Post(int code)
{
    // With no document, or one of another class, the downcast gives null and nothing is posted.
    if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, m_document))
        doc->PostProcessMessage(code, 0, 0);
}

void CPlayerDaimyouSelectDlg::OnOK()
{
    // The panel is disabled so that no pick can change while the question is open. It is enabled
    // again only when the player declines; after a confirmed OK it stays disabled. An empty choice
    // is allowed once confirmed.
    EnableWindow(FALSE);
    if (!m_choice.HasChoice() && AfxMessageBox(GetMessageText(1025, 0), MB_OKCANCEL) != IDOK) {
        EnableWindow(TRUE);
        return;
    }
    CGameStateHandle state(0);
    if (IsValidGameState(state))
        m_choice.Apply(*state.Get());
    // Posted after Apply, so whoever handles the code finds the picks already in the game state.
    Post(3);
}

void CPlayerDaimyouSelectDlg::OnCancel()
{
    m_choice.Clear();
    Post(4);
}

CWnd* MakePlayerDaimyouPanel(CWnd* view)
{
    CPlayerDaimyouSelectDlg* dlg = new CPlayerDaimyouSelectDlg(view);
    // OnInitDialog runs inside Create, so the cancelling code 4 may already be posted when this
    // returns a panel.
    if (!dlg->Create(kPlayerPanelTemplate, view)) {
        delete dlg;
        return nullptr;
    }
    return dlg;
}
