/*
 * Runs the battle's command menus and the small prompt with a cancel button. A menu dialog takes
 * its commands from a derived class, puts group headers on the first row of buttons, and opens or
 * closes the second row as headers are clicked, resizing its window each time. Clicks on both rows
 * end in Select, which posts the chosen command's id to the window the menu was made for. The
 * prompt works alike: its cancel is posted to its target, and it does not close itself.
 */
#include "battle/flow/win/WarCommandDlg.h"

#include "battle/model/WarManager.h"

#include <algorithm>

namespace {

const GameDlgControlPlace kWarCommandLayout[] = {
    {4500, 16, 0, 40, 40},  {4509, 56, 0, 40, 40},  {4501, 96, 0, 40, 40},  {4502, 136, 0, 40, 40},
    {4503, 176, 0, 40, 40}, {4504, 216, 0, 40, 40}, {4505, 256, 0, 40, 40}, {4506, 296, 0, 40, 40},
    {4507, 336, 0, 40, 40}, {4508, 376, 0, 40, 40}, {4510, 16, 40, 40, 40}, {4511, 56, 40, 40, 40},
    {4512, 96, 40, 40, 40}, {4513, 136, 40, 40, 40}, {4514, 176, 40, 40, 40}, {4515, 216, 40, 40, 40},
    {4516, 256, 40, 40, 40}, {4517, 296, 40, 40, 40}, {4518, 336, 40, 40, 40}, {4519, 376, 40, 40, 40},
    {-1, 0, 0, 0, 0},
};

const GameDlgControlPlace kWarPromptLayout[] = {
    {4402, 8, 8, 136, 16},
    {4403, 8, 32, 136, 16},
    {2, 52, 56, 48, 24},
    {-1, 0, 0, 0, 0},
};

}  // namespace

void KeepInsideMainWindow(CWnd& window, CWnd* owner)
{
    if (!window.m_hWnd || !owner || !owner->m_hWnd)
        return;
    // The clamp is made against the root window's client area, turned into screen coordinates to
    // match GetWindowRect.
    const HWND main = ::GetAncestor(owner->m_hWnd, GA_ROOT);
    RECT inside;
    if (!main || !::GetClientRect(main, &inside))
        return;
    ::MapWindowPoints(main, nullptr, reinterpret_cast<POINT*>(&inside), 2);
    CRect r;
    window.GetWindowRect(&r);
    // The right limit is applied first and the left one last, so a window wider than the area
    // keeps its left edge visible. With an area from 0 to 800, a window 300 wide at 600 moves to
    // 500, and one 900 wide goes to 0. The next line does the same for top and bottom.
    const int x = std::max(static_cast<int>(inside.left), std::min(static_cast<int>(r.left), static_cast<int>(inside.right) - r.Width()));
    const int y = std::max(static_cast<int>(inside.top), std::min(static_cast<int>(r.top), static_cast<int>(inside.bottom) - r.Height()));
    if (x != r.left || y != r.top)
        window.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

IMPLEMENT_DYNAMIC(CWarCommandDlg, CVesk5Dlg)

BEGIN_MESSAGE_MAP(CWarCommandDlg, CVesk5Dlg)
    ON_CONTROL_RANGE(BN_CLICKED, 4500, 4509, OnFirstRow)
    ON_CONTROL_RANGE(BN_CLICKED, 4510, 4519, OnSecondRow)
END_MESSAGE_MAP()

CWarCommandDlg::CWarCommandDlg(CWnd* parent)
    : CVesk5Dlg(-1, 3000, kGameDlgTiledBackground, Template, parent), m_target(parent)
{
}

// Control 4509 stands second in the row, so later positions are shifted by one: position 2 gives
// 4501 and position 9 gives 4508. A position outside 0 to 9 gives -1.
int CWarCommandDlg::GetFirstRowId(int position)
{
    if (position == 0)
        return 4500;
    if (position == 1)
        return 4509;
    return position >= 2 && position < Buttons ? 4499 + position : -1;
}

void CWarCommandDlg::SetButai(CWarButai* unit, CPoint cell)
{
    m_unit = unit;
    m_cell = cell;
}

const GameDlgControlPlace* CWarCommandDlg::GetControlLayout() { return kWarCommandLayout; }

BOOL CWarCommandDlg::OnInitDialog()
{
    // Both calls are pure virtual in this class, so they wait until the derived object is
    // complete; the base constructor could not reach the overrides.
    m_menu = GetCommandMenu();
    DecideFlags();
    CVesk5Dlg::OnInitDialog();
    for (int i = 0; i < Buttons; ++i) {
        m_first[i].SubclassDlgItem(static_cast<UINT>(GetFirstRowId(i)), this);
        m_second[i].SubclassDlgItem(static_cast<UINT>(SecondRow + i), this);
    }
    for (int i = 0; i < Buttons; ++i) {
        const CWarCommandItem* header = m_menu.GetItem(i, 0);
        if (header) {
            ShowItem(m_first[i], header);
        } else {
            m_first[i].EnableWindow(FALSE);
            m_first[i].ShowWindow(SW_HIDE);
        }
    }
    // Collapse measures the first-row buttons, so it has to follow their subclassing. It also
    // gives the window its starting size.
    Collapse();
    return TRUE;
}

// The item must not be null; the callers test it first. A picture number outside 0 to 3333 leaves
// the button's image as it was.
void CWarCommandDlg::ShowItem(CDIBButton& button, const CWarCommandItem* item)
{
    button.SetWindowText(item->text);
    if (item->picture >= 0 && item->picture <= 3333)
        button.SetImage(item->picture, FALSE);
    button.EnableWindow(item->enabled ? TRUE : FALSE);
    button.ShowWindow(SW_SHOW);
}

// Makes the client area end at the button's right and bottom edges, but no narrower than
// minimumWidth. If the button ends at 136 by 40 and the frame adds 6 each way, the window becomes
// 142 by 46.
void CWarCommandDlg::ResizeToButton(CDIBButton& button, int minimumWidth)
{
    CRect r;
    button.GetWindowRect(&r);
    ScreenToClient(&r);
    CRect client, window;
    GetClientRect(&client);
    GetWindowRect(&window);
    // The window keeps its frame around the client area.
    const int frameX = window.Width() - client.Width(), frameY = window.Height() - client.Height();
    const int width = std::max(static_cast<int>(r.right), minimumWidth);
    SetWindowPos(nullptr, 0, 0, width + frameX, r.bottom + frameY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A row opened near the main window's edge moves the window back inside it.
    KeepInsideMainWindow(*this, m_target);
}

void CWarCommandDlg::Collapse()
{
    for (CDIBButton& b : m_second) {
        b.EnableWindow(FALSE);
        b.ShowWindow(SW_HIDE);
    }
    // The index is held within the button array: 4 groups give button 3, no groups give button 0,
    // and more than 10 give button 9.
    const int last = std::min(std::max(m_menu.GetGroupCount() - 1, 0), Buttons - 1);
    CRect r;
    m_first[last].GetWindowRect(&r);
    ScreenToClient(&r);
    // Expand uses this width as its minimum, so a group with few commands does not cut off the
    // first row.
    m_collapsedWidth = r.right;
    ResizeToButton(m_first[last], 0);
    m_expanded = -1;
}

void CWarCommandDlg::Expand(int group)
{
    // Item 0 of a group is its header, so button k shows item k + 1. Commands beyond the tenth get
    // no button.
    const int n = std::min(m_menu.GetCommandCount(group), static_cast<int>(Buttons));
    for (int k = 0; k < Buttons; ++k) {
        // Each button is hidden before it is filled, which clears what a previously opened group
        // left there.
        m_second[k].EnableWindow(FALSE);
        m_second[k].ShowWindow(SW_HIDE);
        // A command the group does not hold stays hidden.
        if (const CWarCommandItem* item = k < n ? m_menu.GetItem(group, k + 1) : nullptr)
            ShowItem(m_second[k], item);
    }
    ResizeToButton(m_second[std::min(std::max(n - 1, 0), Buttons - 1)], m_collapsedWidth);
    m_expanded = group;
}

// Index 0 means the group's header: it closes the group if open, opens it if it has commands, and
// otherwise acts as a command itself. A higher index picks a command of the group.
void CWarCommandDlg::Select(int group, int index)
{
    if (index == 0) {
        if (group == m_expanded && m_expanded >= 0 && m_expanded < Buttons) {
            Collapse();
            return;
        }
        if (m_menu.HasCommands(group)) {
            Expand(group);
            return;
        }
    }
    Collapse();
    const CWarCommandItem* item = m_menu.GetItem(group, index);
    // The window the menu was opened for, not the top-level owner Windows gives a popup.
    if (item && m_target && m_target->m_hWnd)
        ::PostMessage(m_target->m_hWnd, WM_COMMAND, MAKEWPARAM(item->id, 0), 0);
}

void CWarCommandDlg::OnFirstRow(UINT id)
{
    for (int i = 0; i < Buttons; ++i)
        if (GetFirstRowId(i) == static_cast<int>(id))
            Select(i, 0);
}

void CWarCommandDlg::OnSecondRow(UINT id)
{
    // A second-row click has a meaning only while a group is open. Button 4512 gives index 3,
    // since index 0 is the header.
    if (m_expanded >= 0)
        Select(m_expanded, static_cast<int>(id) - SecondRow + 1);
}

void CWarMainCommandDlg::DecideFlags()
{
    // Without a battle manager the flags are decided for no selected unit.
    CWarManager* manager = CWarManager::Exists() ? CWarManager::Get() : nullptr;
    DecideWarMainCommands(manager ? manager->GetSelectedButai() : nullptr);
}

void CWarAttackCommandDlg::DecideFlags()
{
    CWarManager* manager = CWarManager::Exists() ? CWarManager::Get() : nullptr;
    // The unit set by SetButai and the offered kinds are read here, once, as the dialog starts;
    // both must be set before the window is created.
    DecideWarAttackCommands(GetButai(), m_offered, manager ? manager->GetWeather() : 0);
}

CWarDirCancelDlg::CWarDirCancelDlg(CWnd* parent) : CVesk5Dlg(3006, 46, 3, Template, parent), m_target(parent)
{
    SetFramePictures(33, 34, 35, 36);
}

const GameDlgControlPlace* CWarDirCancelDlg::GetControlLayout() { return kWarPromptLayout; }

void CWarDirCancelDlg::SetTexts(const char* first, const char* second)
{
    // The texts are kept as well as shown, so this can be called before the window exists, and
    // OnInitDialog then writes them. A null pointer counts as an empty text.
    m_texts[0] = first ? first : "";
    m_texts[1] = second ? second : "";
    if (m_firstLine.m_hWnd)
        m_firstLine.SetText(m_texts[0].c_str());
    if (m_secondLine.m_hWnd)
        m_secondLine.SetText(m_texts[1].c_str());
}

BOOL CWarDirCancelDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_firstLine.SubclassDlgItem(FirstLine, this);
    m_secondLine.SubclassDlgItem(SecondLine, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    m_firstLine.SetTextColor(RGB(255, 255, 255), TRUE);
    m_secondLine.SetTextColor(RGB(255, 255, 255), TRUE);
    m_cancel.SetImage(226, FALSE);
    m_firstLine.SetText(m_texts[0].c_str());
    m_secondLine.SetText(m_texts[1].c_str());
    return TRUE;
}

// The base handler is not called, so the dialog stays open until its target reacts to the message.
void CWarDirCancelDlg::OnCancel()
{
    if (m_target && m_target->m_hWnd)
        ::PostMessage(m_target->m_hWnd, kWarPromptCancelMessage, 0, 0);
}
