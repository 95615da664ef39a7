/*
 * Shows one general's sheet, either as a plain information window (mode 0) or as a question the
 * player must answer (modes 1 to 4). The mode picks the control layout, the buttons and the texts,
 * and SetBushou refills the whole sheet whenever the general changes. In the decision modes Choose
 * passes the pressed button to the callback; an accepted answer closes the dialog, in modes 1, 3
 * and 4 after a timed wait that a click cuts short. The order strip is a separate control whose
 * objects live in the document's object list and are rebuilt on each refresh.
 */
#include "dialogs/win/BushouInfoDlg.h"

#include "dialogs/InfoSheets.h"
#include "dialogs/win/InfoSheetDlgs.h"
#include "dialogs/win/RecordListDlgs.h"
#include "messages/MessageDIB.h"
#include "messages/MessageManager.h"
#include "messages/MessagePictureFactory.h"
#include "framework/GameDoc.h"
#include "framework/VisualObject.h"
#include "runtime/GraphicManager.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "shell/InfoWindows.h"
#include "shell/win/Vesk5Doc.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <initializer_list>

namespace {

enum : int { kCentred = 5, kTextAligned = 13, kWaitTimer = 1, kTick = 50 };

// Member order of the texts, pictures and buttons.
const int kTextIds[] = {6059, 6023, 6021, 6020, 6019, 6018, 6017, 6016, 6015, 6014, 6013, 6012,
                        6011, 6010, 6008, 6007, 6006, 6004, 6003, 6048, 6047, 6046, 6045, 6049};
// The position in this table is the index into m_pictures used further down: 0 is the face, 1 the
// crest, 2 the description, 3 to 15 the sheet icons and 16 to 23 the formations. Reordering it
// means changing those indices too.
const int kPictureIds[] = {6001, 6002, 6005, 6024, 6025, 6026, 6027, 6028, 6033, 6034, 6035, 6036,
                           6029, 6030, 6031, 6032, 6037, 6038, 6039, 6040, 6041, 6042, 6043, 6044};
// Also fixes the indices of m_buttons: 0 to 2 open other windows, 3 closes and 4 to 6 are the
// choices.
const int kButtonIds[] = {kBiBiography, kBiPrincesses, kBiTreasures, kBiClose, kBiChoice1, kBiChoice2, kBiChoice3};

const char* const kFormationNames[8] = {"鶴翼", "魚鱗", "雁行", "偃月", "衡軛", "長蛇", "鋒矢", "方圓"};
const char kCaptiveLine[] = "請決定如何處置俘虜。";

// Answers the position of a control id in one of the tables above, which is also its member index,
// or -1 when the table does not hold it.
int IndexOf(const int* ids, int count, int id)
{
    for (int i = 0; i < count; ++i)
        if (ids[i] == id)
            return i;
    return -1;
}

// Which of 6053-6056 a mode uses, with their pictures (-1: not used).
struct ModeButtons {
    int choice1, choice2, choice3, close;
};
// Mode 0 has only the close button, modes 1 and 2 have one choice and close, mode 3 has three
// choices and mode 4 the last two of them. OnInitDialog disables and hides each button that gets
// -1.
ModeButtons ButtonsOf(int mode)
{
    switch (mode) {
    case 0: return {-1, -1, -1, 232};
    case 1:
    case 2: return {381, -1, -1, 330};
    case 3: return {379, 289, 384, -1};
    case 4: return {-1, 289, 384, -1};
    default: return {-1, -1, -1, -1};
    }
}

// A mode's layout table, filled row by row.
struct Layout {
    GameDlgControlPlace rows[80];
    int count = 0;
    void push_back(const GameDlgControlPlace& row)
    {
        // A row beyond the eightieth is dropped. The longest tables, those of modes 3 and 4, take
        // 55 rows: 47 common ones, the line, six buttons and the end row.
        if (count < 80)
            rows[count++] = row;
    }
};

// The layout rows every mode shares; the mode's own rows follow.
void AddCommonRows(Layout& t)
{
    const GameDlgControlPlace rows[] = {
        {6001, 8, 8, 104, 120},   {6002, 112, 8, 24, 24},   {6003, 144, 12, 80, 16},  {6007, 232, 12, 48, 16},
        {6004, 288, 12, 126, 16}, {6005, 112, 36, 300, 94}, {6006, 48, 136, 96, 16},  {6059, 200, 136, 64, 16},
        {6023, 272, 136, 96, 16}, {6008, 384, 136, 32, 16}, {6018, 92, 176, 24, 16},  {6021, 172, 176, 24, 16},
        {6019, 252, 176, 40, 16}, {6020, 348, 176, 40, 16}, {6010, 68, 216, 24, 16},  {6011, 100, 216, 40, 16},
        {6012, 68, 240, 24, 16},  {6013, 100, 240, 40, 16}, {6014, 68, 264, 24, 16},  {6015, 100, 264, 40, 16},
        {6016, 68, 288, 24, 16},  {6017, 100, 288, 40, 16},
    };
    for (const GameDlgControlPlace& row : rows)
        t.push_back(row);
    const int row1[] = {6024, 6025, 6026, 6027, 6028};
    for (int i = 0; i < 5; ++i)
        t.push_back({row1[i], 168 + 48 * i, 216, 48, 24});
    // The ids 6033-6036 form the middle icon row and 6029-6032 the bottom one, so the screen order
    // differs from the id order. Column i = 3 starts at 168 + 144 = 312.
    for (int i = 0; i < 4; ++i) {
        t.push_back({6033 + i, 168 + 48 * i, 248, 48, 24});
        t.push_back({6029 + i, 168 + 48 * i, 280, 48, 24});
    }
    for (int k = 0; k < 8; ++k)
        t.push_back({6037 + k, 36 + 44 * k, 320, 40, 40});
    for (int i = 0; i < 4; ++i)
        t.push_back({6045 + i, 112 + 72 * i, 368, 16, 16});
}

Layout MakeLayout(int mode)
{
    Layout t;
    AddCommonRows(t);
    // Pairs ids and x positions one by one, so xs must hold at least as many values as ids. The
    // buttons of one call share the same y and the size 48 by 24.
    auto buttons = [&](std::initializer_list<int> ids, std::initializer_list<int> xs, int y) {
        auto x = xs.begin();
        for (int id : ids)
            t.push_back({id, *x++, y, 48, 24});
    };
    // Only mode 0 has the order strip; the other modes put a line of text there and move the
    // buttons up by 8 pixels. The row for 6053 appears in modes 3 and 4 too, although mode 4 hides
    // that button.
    if (mode == 0) {
        t.push_back({kBiOrderStrip, 12, 388, 400, 48});
        buttons({6050, 6051, 6052, 6056}, {8, 64, 120, 368}, 448);
    } else {
        t.push_back({kBiLine, 24, 400, 392, 16});
        if (mode <= 2)
            buttons({6050, 6051, 6052, 6053, 6056}, {8, 64, 120, 312, 368}, 440);
        else
            buttons({6050, 6051, 6052, 6053, 6054, 6055}, {8, 64, 120, 256, 312, 368}, 440);
    }
    // The id -1 closes the table. GetControlLayout hands out only a pointer to the rows, without
    // their count.
    t.push_back({-1, 0, 0, 0, 0});
    return t;
}

}  // namespace

// ---- CBushouOrderCtrl

namespace {
enum : int { kStripBackground = 533, kStripKinds = 409, kStripActed = 408, kStripConfused = 417 };
const COLORREF kStripText = RGB(248, 248, 248);
const COLORREF kStripBack = RGB(24, 40, 32);

// Puts one picture on the strip at (x, y). A picture that could not be created is skipped, so the
// remaining parts still appear; a negative phase means that the picture has no phases to set.
void AddStripObject(CVisualObjectList* list, CDIB* picture, int x, int y, int phase)
{
    if (!list || !picture)
        return;
    CVisualObject* object = new CVisualObject;
    object->SetPicture(picture);
    if (phase >= 0)
        object->SetPhase(phase);
    object->MoveTo(x, y);
    object->SetLayer(1);
    list->Insert(object);
}
}  // namespace

CBushouOrderCtrl::~CBushouOrderCtrl()
{
    // The objects sit in a list held by the document, not by this control, so they are removed
    // here by the item id. A strip that was never attached has nothing to clear.
    if (m_stripDoc)
        if (CVisualObjectList* list = m_stripDoc->FindObjectList(m_itemId))
            list->DeleteAll(TRUE);
}

// Answers 1 when the strip has taken the place of the dialog item, else 0. The document and item
// id are stored only on success, so after a failed attach GetStripObjects finds no list and
// Refresh does nothing.
int CBushouOrderCtrl::Attach(UINT itemId, CWnd* sheet, CGameDoc* document)
{
    CDIB* picture = CreateGraphicDIB(kStripBackground);
    if (!picture || !document) {
        // The picture may exist while the document is missing; it is then released here, as
        // nothing else has received it.
        if (picture)
            picture->Release();
        return 0;
    }
    if (!AttachDlgItem(document, picture, itemId, sheet, 0))
        return 0;
    m_stripDoc = document;
    m_itemId = itemId;
    return 1;
}

CVisualObjectList* CBushouOrderCtrl::GetStripObjects()
{
    return m_stripDoc && m_hWnd ? m_stripDoc->GetObjectList(m_itemId) : nullptr;
}

void CBushouOrderCtrl::SetBushou(CBushouHandle general)
{
    m_general = general;
    Refresh();
}

void CBushouOrderCtrl::Refresh()
{
    CVisualObjectList* list = GetStripObjects();
    // Leaves before BeginUpdate, so that each BeginUpdate is matched by the EndUpdate at the end.
    if (!list)
        return;
    BeginUpdate();
    // The strip is rebuilt from nothing each time, so an invalid general simply leaves it empty.
    list->DeleteAll(TRUE);
    if (IsValidBushou(m_general)) {
        SBushouOrderStrip s;
        FillBushouOrderStrip(m_general, s);
        AddStripObject(list, CreatePhasedSprite(kStripKinds, 1, 8), 12, 12, s.kindPhase);
        AddStripObject(list, CreateFixedMessageDIB(32, 16, s.name, kStripText, kStripBack, DT_LEFT), 84, 16, -1);
        AddStripObject(list, CreateFixedMessageDIB(184, 16, s.description, kStripText, kStripBack, DT_LEFT), 124, 16,
                       -1);
        AddStripObject(list, CreatePhasedSprite(kStripActed, 1, 2), 316, 16, s.actedPhase);
        if (s.confused)
            AddStripObject(list, CreatePhasedSprite(kStripConfused, 1, 1), 356, 16, 0);
    }
    EndUpdate();
}

LRESULT CBushouOrderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The strip covers part of the sheet, so mouse moves and left and right button messages are
    // passed to the sheet as if they had happened on it. The range ends at WM_RBUTTONDBLCLK;
    // middle button and wheel messages take the normal path.
    if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK && m_hWnd) {
        if (CWnd* sheet = GetParent()) {
            POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::MapWindowPoints(m_hWnd, sheet->m_hWnd, &pt, 1);
            // The point has been converted from the strip's client coordinates to the sheet's. It
            // was read through short because a coordinate can be negative, which an unsigned word
            // would turn into a large positive number.
            sheet->SendMessage(message, wParam, MAKELPARAM(pt.x, pt.y));
            return 0;
        }
    }
    return CVOCtrl::WindowProc(message, wParam, lParam);
}

// ---- CBushouInfoDlg

IMPLEMENT_DYNCREATE(CBushouInfoDlg, CVesk5Dlg)

BEGIN_MESSAGE_MAP(CBushouInfoDlg, CVesk5Dlg)
    ON_BN_CLICKED(kBiBiography, OnBiography)
    ON_BN_CLICKED(kBiPrincesses, OnPrincesses)
    ON_BN_CLICKED(kBiTreasures, OnTreasures)
    ON_BN_CLICKED(kBiChoice1, OnChoice1)
    ON_BN_CLICKED(kBiChoice2, OnChoice2)
    ON_BN_CLICKED(kBiChoice3, OnChoice3)
    ON_BN_CLICKED(kBiClose, OnClose)
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CBushouInfoDlg::CBushouInfoDlg() : CBushouInfoDlg(nullptr, CBushouHandle(), 0) {}

// Sets neither a mode nor a callback, so both keep their member defaults. This form asks for the
// title strip's close button, which the decision form leaves out.
CBushouInfoDlg::CBushouInfoDlg(CWnd* parent, CBushouHandle general, int noStrip)
    : CVesk5Dlg(532, 52, kGameDlgTitleStrip | kGameDlgCloseButton, kBushouInfoTemplate, parent),
      m_bushou(general),
      m_noStrip(noStrip)
{
}

// A mode outside 1 to 4 becomes 1, so a sheet made with this constructor is never the plain mode
// 0, whose OK and cancel simply close it.
CBushouInfoDlg::CBushouInfoDlg(BushouDecisionFn callback, uint32_t owner, CWnd* parent, CBushouHandle general,
                               int mode, int titlePicture)
    : CVesk5Dlg(534, titlePicture, kGameDlgTitleStrip, kBushouInfoTemplate, parent),
      m_bushou(general),
      m_mode(mode >= 1 && mode <= 4 ? mode : 1),
      m_callback(callback),
      m_owner(owner)
{
}

void CBushouInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    // Member i is bound to entry i of its id table, which is what makes the fixed indices in the
    // other methods valid.
    for (int i = 0; i < kTexts; ++i)
        DDX_Control(pDX, kTextIds[i], m_texts[i]);
    for (int i = 0; i < kPictures; ++i)
        DDX_Control(pDX, kPictureIds[i], m_pictures[i]);
    for (int i = 0; i < kButtons; ++i)
        DDX_Control(pDX, kButtonIds[i], m_buttons[i]);
}

const GameDlgControlPlace* CBushouInfoDlg::GetControlLayout()
{
    // The five tables are built on the first call and shared by all sheets; being static, they
    // keep the returned pointer valid. The array index is the mode, and a mode out of range uses
    // table 0.
    static const Layout layouts[5] = {MakeLayout(0), MakeLayout(1), MakeLayout(2), MakeLayout(3), MakeLayout(4)};
    return layouts[m_mode >= 0 && m_mode <= 4 ? m_mode : 0].rows;
}

BOOL CBushouInfoDlg::GetToolTipText(int controlId, CString& text)
{
    // The eight formation pictures have consecutive ids in the order of the names, so 6040 gives
    // index 3.
    if (controlId >= 6037 && controlId <= 6044) {
        text = kFormationNames[controlId - 6037];
        return TRUE;
    }
    int message = -1;
    switch (controlId) {
    case kBiBiography: message = 1123; break;
    case kBiTreasures: message = 1124; break;
    case kBiPrincesses: message = 1125; break;
    case kBiClose: message = m_mode == 0 ? 1092 : (m_mode <= 2 ? 1134 : -1); break;
    case kBiChoice1: message = m_mode <= 2 ? 1133 : (m_mode == 3 ? 1135 : -1); break;
    case kBiChoice2: message = m_mode >= 3 ? 1136 : -1; break;
    case kBiChoice3: message = m_mode >= 3 ? 1137 : -1; break;
    default: break;
    }
    // A control without a message leaves the text as it came in, and the answer is still TRUE.
    if (message >= 0)
        text = GetMessageText(static_cast<uint32_t>(message), 0);
    return TRUE;
}

UINT CBushouInfoDlg::GetHelpId()
{
    switch (m_mode) {
    case 0: return 2380;
    case 1:
    case 2: return 2820;
    case 3:
    case 4: return 2720;
    default: return static_cast<UINT>(-1);
    }
}

int CBushouInfoDlg::GetHubKind() { return kHubBushou; }

void CBushouInfoDlg::OnHubUpdate(const void* value)
{
    // The value arrives as an untyped pointer to a CDataObject, so it is cast to that base first
    // and then down to CBushou; a direct cast would skip any pointer adjustment between the two. A
    // null value becomes a null handle, which blanks the sheet.
    SetBushou(value ? CBushouHandle(static_cast<CBushou*>(static_cast<CDataObject*>(const_cast<void*>(value))))
                    : CBushouHandle());
}

BOOL CBushouInfoDlg::OnInitDialog()
{
    // The base call binds the controls, so the pictures and styles below can only be set after it.
    CVesk5Dlg::OnInitDialog();
    m_buttons[0].SetImage(261, TRUE);
    m_buttons[1].SetImage(259, TRUE);
    m_buttons[2].SetImage(260, TRUE);
    const ModeButtons b = ButtonsOf(m_mode);
    // In the order of m_buttons from index 3: close comes first, then the three choices.
    const int pictures[4] = {b.close, b.choice1, b.choice2, b.choice3};
    for (int i = 0; i < 4; ++i) {
        CDIBButton& button = m_buttons[3 + i];
        if (pictures[i] >= 0) {
            button.SetImage(pictures[i], TRUE);
        } else {
            button.EnableWindow(FALSE);
            button.ShowWindow(SW_HIDE);
        }
    }
    // The strip takes the template's place; it shows only when SetBushou
    // finds a general of the player's house.
    if (!m_strip.Attach(kBiOrderStrip, this, m_document))
        if (CWnd* place = GetDlgItem(kBiOrderStrip))
            place->ShowWindow(SW_HIDE);
    // Hidden until the SetBushou call below decides whether this general's orders are shown.
    if (m_strip.m_hWnd)
        m_strip.ShowWindow(SW_HIDE);
    if (CWnd* unused = GetDlgItem(kBiUnused)) {
        unused->EnableWindow(FALSE);
        unused->ShowWindow(SW_HIDE);
    }
    // Each icon picture is loaded once with two phases; SetBushou later only switches the phase.
    for (int i = 0; i < kBushouSheetIcons; ++i)
        m_pictures[3 + i].LoadImage(GetBushouSheetIcon(i).picture, 2, kCentred);
    m_pictures[2].SetDrawMode(CDIBStatic::kAligned, FALSE);
    for (int k = 0; k < 8; ++k)  // the formations are framed
        m_pictures[16 + k].ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
    for (int i = 0; i < kTexts; ++i)
        m_texts[i].SetTextColor(RGB(255, 255, 255), TRUE);
    // Comes last, because it needs the icon pictures, the text colours and the strip to be ready.
    SetBushou(m_bushou);
    return TRUE;
}

// Draws the text as a picture and puts it in the description field; a null or empty text clears
// the field.
void CBushouInfoDlg::ShowDescription(const char* text)
{
    const COLORREF ink = RGB(24, 16, 8);
    CMessageDIB* picture = text && *text ? CreateMessageDIB(text, 18, ink, RGB(240, 232, 208)) : nullptr;
    // Laid out once more on the sheet's own paper colour, the ink unchanged.
    if (picture)
        picture->SetColors(ink, RGB(239, 240, 214), TRUE);
    m_pictures[2].SetImage(picture, kTextAligned);
}

void CBushouInfoDlg::SetBushou(CBushouHandle general)
{
    m_bushou = general;
    // Before the window exists only the general is stored; OnInitDialog calls this method again to
    // show him.
    if (!m_hWnd)
        return;
    // Finds the text member by its control id, so the lines below do not depend on the order of
    // kTextIds.
    auto text = [&](int id, const char* s) { m_texts[IndexOf(kTextIds, kTexts, id)].SetText(s); };
    SBushouSheetTexts t;
    FillBushouSheet(general, t);
    if (!IsValidBushou(general)) {
        m_pictures[0].SetImage(nullptr, kCentred);
        m_pictures[1].SetImage(nullptr, kCentred);
        for (int i = 0; i < kTexts; ++i)
            m_texts[i].SetText("");
        // Phase 1 is the unlit form of an icon, so an empty sheet shows all of them unlit.
        for (int i = 0; i < kBushouSheetIcons; ++i)
            m_pictures[3 + i].SetPhase(1);
        if (m_strip.m_hWnd)
            m_strip.ShowWindow(SW_HIDE);
        return;
    }
    m_pictures[0].LoadImage(t.facePicture, 1, kCentred);
    // A negative picture number means no crest; the field is cleared so that the previous
    // general's crest does not stay.
    if (t.crestPicture >= 0)
        m_pictures[1].LoadImage(t.crestPicture, 1, kCentred);
    else
        m_pictures[1].SetImage(nullptr, kCentred);
    text(kBiClan, t.clan);
    text(kBiRank, t.rank);
    text(kBiName, t.name);
    text(kBiCastle, t.castle);
    text(kBiKaniLevel, t.kaniLevel);
    text(kBiKani, t.kani);
    text(kBiRelation, t.relation);
    text(kBiLoyalty, t.loyalty);
    text(kBiService, t.service);
    text(kBiMerit, t.merit);
    text(kBiAge, t.age);
    // The ids of abilities and bonuses alternate from kBiPolitics on: i = 2 writes the ability to
    // kBiPolitics + 4 and its bonus to kBiPolitics + 5. The aptitude ids are consecutive.
    for (int i = 0; i < 4; ++i) {
        text(kBiPolitics + 2 * i, t.ability[i]);
        text(kBiPolitics + 2 * i + 1, t.bonus[i]);
        text(kBiAptitudes + i, t.aptitude[i]);
    }
    for (int i = 0; i < kBushouSheetIcons; ++i)
        m_pictures[3 + i].SetPhase(IsBushouSheetIconLit(general, i) ? 0 : 1);
    if (m_mode == 0 || m_mode == 2) {
        const int stance = general->GetPrestigeStance();
        // Each stance has four messages, and the general's id picks one of them, so the same
        // general keeps the same text while his stance lasts. Stance 1 with id 10 gives 7014 + 4 +
        // 2 = 7020.
        const int message = 7014 + 4 * stance + general->GetId() % 4;
        ShowDescription(GetMessageText(static_cast<uint32_t>(message), 1, general));
    } else if (m_callback) {
        CString description;
        // Action 0 reports no choice: it only asks the callback for the text to show, and its
        // answer is ignored.
        m_callback(m_owner, 0, description);
        ShowDescription(description);
    }
    if (m_strip.m_hWnd) {
        const bool strip = ShowsBushouOrderStrip(general, m_mode, m_noStrip);
        // A null handle empties the strip before it is hidden, so no orders of an earlier general
        // remain in its list.
        m_strip.SetBushou(strip ? general : CBushouHandle());
        m_strip.ShowWindow(strip ? SW_SHOW : SW_HIDE);
    }
    if (m_mode == 1 || m_mode == 2)
        text(kBiLine, GetMessageText(4033, 0));
    else if (m_mode >= 3)
        text(kBiLine, kCaptiveLine);
    m_buttons[0].EnableWindow(TRUE);
    // The princess and treasure buttons work only when there is something to open, judged afresh
    // for each general.
    CHimeList princesses;
    m_buttons[1].EnableWindow(CollectFamilyPrincesses(general, princesses) > 0);
    m_buttons[2].EnableWindow(general->HasTreasures() != 0);
}

// Switches the buttons the mode uses. Turning them on still leaves the princess and treasure
// buttons off when the general is invalid or has none, and the validity test comes first because
// the general is dereferenced after it.
void CBushouInfoDlg::EnableButtons(BOOL on)
{
    CHimeList princesses;
    const bool valid = IsValidBushou(m_bushou) != 0;
    m_buttons[0].EnableWindow(on);
    m_buttons[1].EnableWindow(on && valid && CollectFamilyPrincesses(m_bushou, princesses) > 0);
    m_buttons[2].EnableWindow(on && valid && m_bushou->HasTreasures());
    if (m_mode == 1 || m_mode == 2) {
        m_buttons[4].EnableWindow(on);
        m_buttons[3].EnableWindow(on);
    } else if (m_mode == 3 || m_mode == 4) {
        if (m_mode == 3)
            m_buttons[4].EnableWindow(on);
        m_buttons[5].EnableWindow(on);
        m_buttons[6].EnableWindow(on);
    }
}

void CBushouInfoDlg::OnOK()
{
    // The Enter key arrives here as OK. In the decision modes it is ignored, so the dialog cannot
    // be closed without a choice; OnCancel does the same for Escape.
    if (m_mode == 0)
        CVesk5Dlg::OnOK();
}

void CBushouInfoDlg::OnCancel()
{
    if (m_mode == 0)
        CVesk5Dlg::OnCancel();
}

void CBushouInfoDlg::Choose(int button)
{
    if (m_mode == 0) {
        if (button == kBiClose)
            CVesk5Dlg::OnOK();
        return;
    }
    // action is the number the callback receives, result the one kept in m_result when it accepts.
    // In mode 2 the close button sends action 1 just like the first choice, and only the result, 3
    // against 0, tells them apart.
    int action = 0, result = 4;
    switch (button) {
    case kBiChoice1: action = 1, result = 0; break;
    case kBiChoice2: action = 2, result = 1; break;
    case kBiChoice3: action = 3, result = 2; break;
    case kBiClose: action = m_mode == 2 ? 1 : 4, result = 3; break;
    default: return;
    }
    CString description;
    m_answer = m_callback ? m_callback(m_owner, action, description) : 0;
    if (m_mode != 2)
        ShowDescription(description);
    // A zero answer, or no callback at all, refuses the choice: the result becomes 4 and the
    // dialog stays open for another one.
    if (!m_answer) {
        m_result = 4;
        return;
    }
    m_result = result;
    // Mode 2 shows no reply text, so there is nothing to read and the dialog ends at once.
    if (m_mode == 2) {
        EndDialog(IDOK);
        return;
    }
    // The reply stays on view for a while. The capture brings clicks made outside the dialog here
    // too, so they can end the wait, and the disabled buttons prevent a second choice meanwhile.
    SetCapture();
    EnableButtons(FALSE);
    CGameStateHandle state(0);
    // The game's message time sets the length of the wait, in milliseconds; without a valid game
    // state it is 1500, which makes 30 ticks of 50.
    m_wait = IsValidGameState(state) ? static_cast<int>(state->GetMessageTime()) : 1500;
    SetTimer(kWaitTimer, kTick, nullptr);
}

void CBushouInfoDlg::OnTimer(UINT_PTR id)
{
    if (id != kWaitTimer) {
        CVesk5Dlg::OnTimer(id);
        return;
    }
    // Never goes below zero: with 30 left, a tick of 50 gives 0 and the dialog ends on that same
    // tick.
    m_wait = m_wait > kTick ? m_wait - kTick : 0;
    if (m_wait == 0) {
        // Capture and timer are both given up before the dialog ends, the counterpart of their
        // start in Choose.
        ReleaseCapture();
        KillTimer(kWaitTimer);
        EndDialog(IDOK);
    }
}

void CBushouInfoDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // A click during the wait only sets the rest to zero. The next tick, due within about 50
    // milliseconds, then does the closing, so the clean-up stays in OnTimer.
    if (m_wait != 0) {
        m_wait = 0;
        return;
    }
    CVesk5Dlg::OnLButtonDown(flags, point);
}

void CBushouInfoDlg::OnDestroy()
{
    // Covers a sheet destroyed in the middle of the wait; when no timer is running the call has no
    // effect.
    KillTimer(kWaitTimer);
    if (IsModal()) {
        // The windows this sheet opened go with it.
        if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument())) {
            // Two of the classes come from a lookup that may answer null, hence the test in the
            // loop. A window that is not open is skipped as well.
            const CRuntimeClass* dependents[] = {RUNTIME_CLASS(CBushouRetsudenDlg), GetInfoWindowClass(InfoWindow::Hime),
                                                 RUNTIME_CLASS(CHimeListInfoDlg), GetInfoWindowClass(InfoWindow::Item),
                                                 RUNTIME_CLASS(CItemListInfoDlg)};
            for (const CRuntimeClass* cls : dependents)
                if (cls)
                    if (CVesk5Dlg* w = doc->FindInfoWindow(cls))
                        w->DestroyWindow();
        }
    }
    CVesk5Dlg::OnDestroy();
}

void CBushouInfoDlg::OpenBiography()
{
    // The cast gives null when the document is of another class, and the button then does nothing.
    if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument()))
        doc->SelectBushou(m_bushou, RUNTIME_CLASS(CBushouRetsudenDlg));
}

void CBushouInfoDlg::OpenPrincesses()
{
    CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument());
    CHimeList list;
    if (!doc || CollectFamilyPrincesses(m_bushou, list) < 1)
        return;
    // A single princess goes straight to her own window, several go to the list window. Both the
    // princess and the list are selected in either case, but only one of the two calls names a
    // window class.
    if (list.GetCount() == 1) {
        doc->SelectHime(list.GetHead(), GetInfoWindowClass(InfoWindow::Hime));
        doc->SelectHimeList(list);
    } else {
        doc->SelectHimeList(list, RUNTIME_CLASS(CHimeListInfoDlg));
        doc->SelectHime(list.GetHead());
    }
}

void CBushouInfoDlg::OpenTreasures()
{
    CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument());
    CItemList list;
    // The general is checked before his treasures are read, and an empty list ends the method
    // before GetHead is called on it.
    if (!doc || !IsValidBushou(m_bushou) || m_bushou->GetTreasures(list) < 1 || list.IsEmpty())
        return;
    // Follows the same pattern as the princesses: one item names the item window, several name the
    // list window, and both selections are updated.
    if (list.GetCount() == 1) {
        doc->SelectItem(list.GetHead(), GetInfoWindowClass(InfoWindow::Item));
        doc->SelectItemList(list);
    } else {
        doc->SelectItemList(list, RUNTIME_CLASS(CItemListInfoDlg));
        doc->SelectItem(list.GetHead());
    }
}
