/*
 * Shows a modal window for giving a corps an order at a picked map cell and hands the chosen order
 * back to the caller. The window keeps no order of its own: it draws itself from the order choice
 * it is given, passes each order button's click to that choice, and closes with IDOK once the
 * choice accepts. The map picture made before the window opens passes from the dialog to its
 * target control, and m_area tells which of the two must release it. The registering functions at
 * the end install this window and the other corps windows as the callbacks through which the game
 * opens them.
 */
#include "corps/win/GundanCommandDlg.h"

#include "corps/GundanFormChoice.h"
#include "corps/ShutsujinProcess.h"

#include "commands/OrderCodes.h"
#include "corps/GundanCommand.h"
#include "corps/win/GundanFormDlg.h"
#include "corps/win/GundanOrganizeDlg.h"
#include "corps/win/ShutsujinDlg.h"
#include "dialogs/win/RecordListDlgs.h"
#include "map/win/Vesk5MainView.h"
#include "messages/MessageDIB.h"
#include "messages/MessagePictureFactory.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "runtime/GameDlgLayout.h"
#include "runtime/GraphicManager.h"
#include "shell/MainViewProcess.h"
#include "shell/win/Vesk5Doc.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

// Ties an order's control id to its order type, picture number and message number, so that
// binding, drawing and click handling all work from one table.
struct OrderButton {
    int id;
    int type;
    int picture;
    int text;
};
// In the order of CGundanOrderChoice::kOrderTypes.
const OrderButton kOrderButtons[CGundanOrderChoice::kOrderCount] = {
    {kGundanCommandAttack, ORDER_ATTACK, 302, 3115},       {kGundanCommandOrganize, ORDER_ORGANIZE, 247, 3116},
    {kGundanCommandSplit, ORDER_SPLIT, 150, 3117},         {kGundanCommandTransport, ORDER_TRANSPORT, 383, 3118},
    {kGundanCommandMove, ORDER_MOVE, 239, 3120},           {kGundanCommandPursue, ORDER_PURSUE, 380, 3119},
};
// Clan, commander, rations, months, gold, porters, horses, guns, order, order
// target, generals, speed.
const int kCommandStatics[12] = {2053, 2050, 2057, 2059, 2056, 2054, 2058, 2060, 2062, 2063, 2052, 2051};
// Indexes into m_statics, in the same order as kCommandStatics: kCSpeed is 11 and reaches control
// 2051. A new entry needs the same place in both, and the counts of 12 raised.
enum { kCClan, kCName, kCRations, kCMonths, kCGold, kCPorters, kCHorses, kCGuns, kCOrder, kCTarget, kCCount,
       kCSpeed };

int RunCommandWindow(CGundanOrderChoice& choice)
{
    CMainViewProcess* owner = choice.GetOwner();
    // With no owner or no main view the area stays null, and OnInitDialog puts a black picture in
    // its place.
    CVesk5MainView* view = owner ? owner->GetMainView() : nullptr;
    // The map around the picked cell with the castles and corps on it.
    CDIB* area = view ? view->MakeAreaPicture(choice.GetTargets().point, 2, 304) : nullptr;
    CGundanCommandDlg dlg(nullptr, choice, area);
    // Any way of closing other than an accepted order gives 0, so 0 must not be used as an order
    // type.
    return dlg.DoModal() == IDOK ? choice.GetOrderType() : 0;
}

}  // namespace

int GetGundanCommandButtonId(int orderType)
{
    for (const OrderButton& b : kOrderButtons)
        if (b.type == orderType)
            return b.id;
    return -1;
}

// The order buttons have no entries here because OnCommand handles them first, through the table.
BEGIN_MESSAGE_MAP(CGundanCommandDlg, CVesk5Dlg)
    ON_BN_CLICKED(kGundanCommandGenerals, OnGenerals)
END_MESSAGE_MAP()

CGundanCommandDlg::CGundanCommandDlg(CWnd* parent, CGundanOrderChoice& choice, CDIB* area)
    : CVesk5Dlg(549, 69, kGameDlgTitleStrip | kGameDlgCloseButton, kGundanCommandTemplate, parent), m_choice(choice),
      m_area(area)
{
}

CGundanCommandDlg::~CGundanCommandDlg()
{
    // Still set only when the target control did not take the picture. OnInitDialog clears the
    // pointer after a successful Attach, which keeps the picture from being released twice.
    if (m_area)
        m_area->Release();
}

void CGundanCommandDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    // m_orders[i] and kOrderButtons[i] share an index, which OnInitDialog relies on. The target
    // map and the corps picture are not bound here but attached in OnInitDialog.
    for (int i = 0; i < CGundanOrderChoice::kOrderCount; ++i)
        DDX_Control(pDX, kOrderButtons[i].id, m_orders[i]);
    DDX_Control(pDX, kGundanCommandGenerals, m_generals);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    for (int i = 0; i < 12; ++i)
        DDX_Control(pDX, kCommandStatics[i], m_statics[i]);
    DDX_Control(pDX, kGundanCommandCrest, m_crest);
}

const GameDlgControlPlace* CGundanCommandDlg::GetControlLayout()
{
    // Each entry is id, left, top, width, height, and the -1 entry ends the list. The move button
    // (2068, left 248) stands to the right of pursue (2069, left 200), so the order on screen
    // differs from that of kOrderButtons. The array is static because its address is returned.
    static const GameDlgControlPlace layout[] = {
        {2070, 8, 8, 64, 48},      {2071, 12, 68, 192, 96},   {2055, 80, 8, 24, 24},     {2053, 112, 12, 80, 16},
        {2050, 80, 40, 128, 16},   {2057, 268, 8, 40, 16},    {2059, 316, 8, 64, 16},    {2056, 268, 40, 40, 16},
        {2054, 380, 40, 40, 16},   {2058, 268, 64, 40, 16},   {2060, 380, 64, 40, 16},   {2062, 228, 96, 112, 16},
        {2063, 228, 116, 164, 16}, {2061, 220, 140, 48, 24},  {2052, 284, 144, 24, 16},  {2051, 380, 144, 16, 16},
        {2064, 8, 176, 40, 40},    {2065, 56, 176, 40, 40},   {2066, 104, 176, 40, 40},  {2067, 152, 176, 40, 40},
        {2069, 200, 176, 40, 40},  {2068, 248, 176, 40, 40},  {2, 360, 192, 48, 24},     {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CGundanCommandDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_cancel.SetImage(226, FALSE);
    m_generals.SetImage(258, FALSE);
    const CGundanUnitHandle corps = m_choice.GetGundanUnit();
    // True when the picked cell is the one the corps stands on. The move button then shows picture
    // 376 instead of 239. Validity is tested first because the corps is dereferenced.
    const bool own = IsValidGundanUnit(corps) && m_choice.GetTargetPosition() == corps->GetPosition();
    for (int i = 0; i < CGundanOrderChoice::kOrderCount; ++i) {
        const OrderButton& b = kOrderButtons[i];
        m_orders[i].SetImage(b.type == ORDER_MOVE && own ? 376 : b.picture, FALSE);
        m_orders[i].SetWindowText(GetMessageText(static_cast<uint32_t>(b.text), 0));
        m_orders[i].EnableWindow(m_choice.IsEnabled(b.type));
    }
    for (CColorStatic& s : m_statics)
        s.SetTextColor(RGB(248, 248, 248), FALSE);
    CString text;
    m_choice.FormatTargetText(text);
    // Without the main view's picture the line stands on a plain one of the control's size.
    if (!m_area)
        m_area = CreateSolidDIB(192, 96, RGB(0, 0, 0));
    // On success the control has the picture, so the dialog gives up its pointer; on failure the
    // pointer stays and the destructor releases the picture.
    if (m_target.Attach(kGundanCommandTarget, this, GetDocument(), m_area, text))
        m_area = nullptr;
    if (m_picture.AttachDlgItem(kGundanCommandPicture, this, GetDocument()))
        m_picture.SetGundanUnit(IsValidGundanUnit(corps) ? corps : CGundanUnitHandle());
    CBushouList members;
    if (IsValidGundanUnit(corps))
        ToUnitHandle(corps)->GetMembers(members);
    // An empty list covers both an invalid corps and one without members. GetHead needs at least
    // one member, and in these cases the figures, names and crest are left unset.
    if (!members.IsEmpty()) {
        CUnitHandle u = ToUnitHandle(corps);
        const CBushouHandle lead = members.GetHead();
        m_statics[kCCount].SetNumber(static_cast<int>(members.GetCount()));
        m_statics[kCName].SetText(lead->GetFullName());
        m_statics[kCRations].SetNumber(u->GetRations());
        m_statics[kCMonths].SetText(u->GetAttrText(20));
        m_statics[kCPorters].SetNumber(u->GetPorters());
        m_statics[kCGold].SetNumber(u->GetGold());
        m_statics[kCHorses].SetNumber(u->GetHorses());
        m_statics[kCGuns].SetNumber(u->GetGuns());
        m_statics[kCSpeed].SetText(GetGundanSpeedGrade(corps->GetSoldiers(), lead));
        // One string serves both order lines, so the first is handed to its static before the
        // second is formatted.
        m_choice.FormatOrderText(text);
        m_statics[kCOrder].SetText(text);
        m_choice.FormatOrderTarget(text);
        m_statics[kCTarget].SetText(text);
        const CDaimyouHandle house = u->GetDaimyou();
        // A corps without a valid house gets an empty clan name and no crest.
        m_statics[kCClan].SetText(IsValidDaimyou(house) ? house->GetClanName() : "");
        if (IsValidDaimyou(house))
            m_crest.LoadImage(house->GetCrestPicture(), 1, 5);
    }
    return TRUE;
}

BOOL CGundanCommandDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        for (const OrderButton& b : kOrderButtons) {
            if (b.id == LOWORD(wParam)) {
                // A refused order leaves the window open for another pick. The click counts as
                // handled either way, so the base class does not see it.
                if (m_choice.Choose(b.type))
                    EndDialog(IDOK);
                return TRUE;
            }
        }
    }
    // The generals and cancel buttons take this path, which leads to the message map.
    return CVesk5Dlg::OnCommand(wParam, lParam);
}

// The corps becomes the current corps and its general list opens beside the
// window, which stays open.
void CGundanCommandDlg::OnGenerals()
{
    const CGundanUnitHandle corps = m_choice.GetGundanUnit();
    // The cast gives null for a missing document or one of another class, and the click then does
    // nothing.
    CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument());
    if (doc && IsValidGundanUnit(corps))
        doc->SelectGundanUnit(corps, RUNTIME_CLASS(CBushouListGundanDlg));
}

LRESULT CGundanTargetCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A mouse message that has been passed to the parent ends here and does not reach the
    // control's own handling.
    if (PassMouseToParent(m_hWnd, message, wParam, lParam))
        return 1;
    return CVOCtrl::WindowProc(message, wParam, lParam);
}

CGundanTargetCtrl::~CGundanTargetCtrl()
{
    // m_notify is declared after m_list and so is destroyed before it. The owner is cleared first
    // so that the list does not keep a pointer to it, nor notify it while the objects are deleted.
    m_list.SetOwner(nullptr);
    m_list.DeleteAll(TRUE);
}

BOOL CGundanTargetCtrl::Attach(UINT itemId, CWnd* dialog, CGameDoc* doc, CDIB* picture, const char* text)
{
    if (!picture)
        return FALSE;
    m_notify.SetControl(this);
    m_list.SetOwner(&m_notify);
    // On failure the picture remains the caller's. The list already has its owner by now, so the
    // text added next is reported to this control.
    if (!AttachDlgItem(doc, picture, itemId, dialog, 0))
        return FALSE;
    ShowText(text);
    return TRUE;
}

// The line in white on a black band, centred at the foot of the picture.
void CGundanTargetCtrl::ShowText(const char* text)
{
    BeginUpdate();
    // The old line goes even when the new text is null or empty, which leaves the bare picture.
    m_list.DeleteAll(TRUE);
    CMessageDIB* line = text && *text ? CreateMessageDIB(text, 0, RGB(255, 255, 255), kNoColour) : nullptr;
    if (line) {
        if (CFont* font = GetFont()) {
            LOGFONTA face = {};
            if (font->GetLogFont(&face)) {
                CMessageFontDesc desc;
                desc.face = face.lfFaceName;
                desc.height = -12;
                desc.weight = 400;
                line->SetFont(&desc, TRUE);
            }
        }
        CRect client;
        GetClientRect(&client);
        // Measured after the font is set, since the font decides the size. In a 192 by 96 client
        // area a line of 100 by 12 goes to left 46, top 84, and put then raises it by 2 to top 82.
        const int w = line->GetWidth(), h = line->GetHeight();
        // Centred at the foot.
        const POINT place = {client.left + (client.Width() - w) / 2, client.bottom - h};
        const auto put = [&](CDIB* picture, int layer) {
            CVisualObject* object = new CVisualObject;
            object->SetPicture(picture);
            object->MoveTo(place.x, place.y - 2);
            object->SetLayer(layer);
            m_list.Insert(object);
        };
        // Text and band have the same size and place, so the layers keep the band behind the text.
        // If no band can be made the text stands alone.
        put(line, 2);
        if (CSprite* band = CreateSolidSprite(w, h, RGB(0, 0, 0)))
            put(band, 1);
    }
    EndUpdate();
}

void RegisterGundanCommandDialogWindow() { RegisterGundanCommandDialog(RunCommandWindow); }

namespace {

// The expedition asks a player's castle for its garrison in the form window
// over the fixed candidates, and a helping house for its sortie.
int FormGarrisonInWindow(CShiroHandle castle, CGundanUnitHandle corps, const CBushouList& candidates)
{
    // The answer is 1 for a confirmed form and 2 for a cancelled one, the same codes as
    // ChooseSortieInWindow.
    CGundanFormChoice choice(castle, corps, candidates);
    return RunGundanFormDialog(choice) ? 1 : 2;
}

int ChooseSortieInWindow(CDaimyouHandle, CShiroHandle castle, CBushouList& generals)
{
    CGundanFormChoice choice(castle);
    // On cancel the caller's list is left untouched; it is filled only after the form is
    // confirmed.
    if (!RunGundanFormDialog(choice))
        return 2;
    choice.GetSortieGenerals(generals);
    return 1;
}

}  // namespace

void RegisterCorpsDialogWindows()
{
    RegisterGundanFormDialogWindow();
    RegisterGundanOrganizeDialogWindow();
    RegisterGundanCommandDialogWindow();
    RegisterShutsujinDialogWindow();
    // The current set is read, two callbacks are replaced and the set is written back, so the
    // other entries keep their values.
    CExpeditionDialogs dialogs = GetExpeditionDialogs();
    dialogs.formGarrison = FormGarrisonInWindow;
    dialogs.chooseSortie = ChooseSortieInWindow;
    SetExpeditionDialogs(dialogs);
}
