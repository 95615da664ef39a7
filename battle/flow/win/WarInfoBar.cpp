/*
 * Fills and paints the information bar shown during a battle. OnInitDialog ties the controls to
 * their members; after that the update methods read the battle manager, the armies and the map and
 * write texts and pictures into them. Refresh runs these updates together, while the cell texts
 * come separately through ShowCellInfo. The background is painted from a left piece, a repeated
 * middle piece and a right piece. Without a battle manager the updates leave the bar as it is.
 */
#include "battle/flow/win/WarInfoBar.h"

#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarViewManager.h"
#include "framework/DIB.h"
#include "records/GameState.h"
#include "runtime/GraphicManager.h"
#include "shell/win/MainFrame.h"
#include "world/Validity.h"

#include <cstdio>

namespace {

const COLORREF kBarText = RGB(248, 248, 248);

struct BarButton {
    UINT id;
    int picture;
};
// The order here decides which m_buttons element gets which control and picture. The count of 7 is
// repeated in the header's array and in the loop of OnInitDialog.
const BarButton kBarButtons[7] = {{33052, 3011}, {33051, 3012}, {33054, 3014}, {33021, 3008},
                                  {33903, 3010}, {33022, 3009}, {33041, 3013}};

const GameDlgControlPlace kBarLayout[] = {
    {4600, 8, 8, 64, 16},     {4602, 116, 4, 24, 24},   {4603, 180, 4, 24, 24},   {4604, 244, 8, 80, 16},
    {4605, 348, 8, 56, 16},   {4608, 444, 8, 32, 16},   {4606, 516, 8, 80, 16},   {4607, 620, 8, 56, 16},
    {4609, 716, 8, 32, 16},   {33052, 8, 36, 48, 24},   {33051, 60, 36, 48, 24},  {33054, 116, 36, 24, 24},
    {33021, 144, 36, 24, 24}, {33903, 172, 36, 24, 24}, {33022, 200, 36, 24, 24}, {33041, 232, 36, 48, 24},
    {4546, 288, 40, 32, 16},  {4547, 336, 40, 64, 16},  {4548, 408, 40, 40, 16},  {4549, 464, 40, 32, 16},
    {4550, 504, 40, 8, 16},   {4551, 528, 38, 256, 16}, {-1, 0, 0, 0, 0},
};

// Writes a text only when it differs from what the control shows.
void SetBarText(CColorStatic& control, const std::string& text)
{
    // A control that has no window yet is skipped, so an update before OnInitDialog does no harm
    // to it.
    if (!control.m_hWnd)
        return;
    CString now;
    control.GetWindowText(now);
    if (now != text.c_str())
        control.SetText(text.c_str());
}

// Draws one picture at the given x and the top of the bar. If width is given it receives the
// picture's width, or 0 when there is no picture, which lets the caller lay out the next piece.
void DrawBarPiece(CDC* dc, int graphicId, int x, int* width)
{
    CDIB* picture = IsValidGraphicId(graphicId) ? CreateGraphicDIB(graphicId, true) : nullptr;
    if (width)
        *width = picture ? picture->GetWidth() : 0;
    if (!picture)
        return;
    const bool loaded = picture->LoadBits() != 0;
    picture->Draw(dc, x, 0);
    // The bits are unloaded only if LoadBits reported success, and the reference is released after
    // the last use.
    if (loaded)
        picture->UnloadBits();
    picture->Release();
}

}  // namespace

BEGIN_MESSAGE_MAP(CWarInfoBar, CVesk5DialogBar)
    ON_WM_ERASEBKGND()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWarInfoBar::CWarInfoBar() : CVesk5DialogBar(3022) {}

CWarInfoBar::~CWarInfoBar() = default;

const GameDlgControlPlace* CWarInfoBar::GetControlLayout() { return kBarLayout; }

BOOL CWarInfoBar::OnInitDialog()
{
    CVesk5DialogBar::OnInitDialog();
    m_date.SubclassDlgItem(kWarBarDate, this);
    m_weather.SubclassDlgItem(kWarBarWeather, this);
    m_wind.SubclassDlgItem(kWarBarWind, this);
    m_name[0].SubclassDlgItem(kWarBarName0, this);
    m_strength[0].SubclassDlgItem(kWarBarStrength0, this);
    m_morale[0].SubclassDlgItem(kWarBarMorale0, this);
    m_name[1].SubclassDlgItem(kWarBarName1, this);
    m_strength[1].SubclassDlgItem(kWarBarStrength1, this);
    m_morale[1].SubclassDlgItem(kWarBarMorale1, this);
    for (int i = 0; i < 7; ++i) {
        m_buttons[i].SubclassDlgItem(kBarButtons[i].id, this);
        m_buttons[i].SetImage(kBarButtons[i].picture, FALSE);
    }
    for (int i = 0; i < 6; ++i)
        m_cell[i].SubclassDlgItem(static_cast<UINT>(kWarBarCellFirst + i), this);
    CColorStatic* texts[] = {&m_date, &m_name[0], &m_strength[0], &m_morale[0], &m_name[1], &m_strength[1],
                             &m_morale[1], &m_cell[0], &m_cell[1], &m_cell[2], &m_cell[3], &m_cell[4], &m_cell[5]};
    for (CColorStatic* text : texts) {
        text->SetTextColor(kBarText, FALSE);
        text->SetBackgroundMode(TRANSPARENT, FALSE);
    }
    LayoutControls();
    return TRUE;
}

void CWarInfoBar::UpdateDate()
{
    if (!CWarManager::Exists() || !AfxGetMainWnd())
        return;
    const CGameStateHandle state(0);
    // Without a valid game state the month passed on is 0.
    const int month = IsValidGameState(state) ? state->GetMonth() : 0;
    SetBarText(m_date, WarBarDateText(month, CWarManager::Get()->GetDayCount()));
}

void CWarInfoBar::SetPicture(CDIBStatic& control, int graphicId, int& shown)
{
    if (!control.m_hWnd)
        return;
    CDIB* picture = CreateGraphicDIB(graphicId);
    control.SetImage(picture, 5);
    // The number is recorded only once the control has a window, so the getters return -1 until
    // the first picture is set.
    shown = graphicId;
}

void CWarInfoBar::UpdateWeather()
{
    if (!CWarManager::Exists())
        return;
    CWarManager* manager = CWarManager::Get();
    SetPicture(m_weather, WarBarWeatherPicture(manager->GetWeather()), m_weatherPicture);
    CWarMap* map = CWarMap::Get();
    const CWarViewManager* layers = map ? map->GetViewManager() : nullptr;
    // The wind picture depends on the view's rotation as well as on the wind, so it has to be
    // updated after the view is turned. Without a map or its view manager the rotation counts as
    // 0.
    SetPicture(m_wind, WarBarWindPicture(manager->GetWind(), layers ? layers->GetRotation() : 0), m_windPicture);
}

// The index selects both the army and its controls and must be 0 or 1, the size of the arrays.
void CWarInfoBar::UpdateGundan(int index)
{
    if (!CWarManager::Exists())
        return;
    const CWarGundan* army = CWarManager::Get()->GetGundan(index);
    std::string name;
    // If no name can be given, the old one stays, while the numbers below are still written, as 0
    // for a missing army.
    if (WarBarGundanName(army, name))
        SetBarText(m_name[index], name);
    char text[32];
    // The fixed width pads with blanks on the left, so 123 becomes two blanks and 123, and the
    // digits keep their column count.
    std::snprintf(text, sizeof text, "%5d", army ? army->GetStrength(5) : 0);
    SetBarText(m_strength[index], text);
    std::snprintf(text, sizeof text, "%4d", army ? army->GetMorale() : 0);
    SetBarText(m_morale[index], text);
}

int CWarInfoBar::Refresh()
{
    UpdateDate();
    UpdateWeather();
    UpdateFirstGundan();
    UpdateSecondGundan();
    return 1;
}

void CWarInfoBar::ShowCellInfo(CPoint cell)
{
    CWarCellTexts texts;
    // When the cell yields no texts, those of the previous cell stay on the bar.
    if (!WarBarCellTexts(cell, texts))
        return;
    // The order must match the controls from kWarBarCellFirst upwards, since both are walked with
    // the same index.
    const std::string* all[6] = {&texts.terrain, &texts.effectLabel, &texts.effect,
                                 &texts.heightLabel, &texts.height, &texts.works};
    for (int i = 0; i < 6; ++i)
        SetBarText(m_cell[i], *all[i]);
}

BOOL CWarInfoBar::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    CSharedPaletteScope palette(pDC->m_hDC);
    int left = 0, tile = 0, right = 0;
    DrawBarPiece(pDC, 3022, 0, &left);
    {
        // The right and middle pieces are first fetched for their widths alone; each is released
        // here and fetched again for drawing.
        CDIB* r = IsValidGraphicId(3024) ? CreateGraphicDIB(3024, true) : nullptr;
        right = r ? r->GetWidth() : 0;
        if (r)
            r->Release();
    }
    {
        CDIB* t = IsValidGraphicId(3023) ? CreateGraphicDIB(3023, true) : nullptr;
        tile = t ? t->GetWidth() : 0;
        if (t)
            t->Release();
    }
    // The last tile may run past the space left for it. With a left piece of 100, tiles of 64, a
    // right piece of 50 and a bar of 800, the last tile starts at 740 and reaches 804; the right
    // piece, drawn afterwards at 750, covers the excess. The test on tile keeps a missing middle
    // picture from looping forever.
    for (int x = left; tile > 0 && x < client.Width() - right; x += tile)
        DrawBarPiece(pDC, 3023, x, nullptr);
    if (right > 0)
        DrawBarPiece(pDC, 3024, client.Width() - right, nullptr);
    // TRUE tells Windows that the background is done, so it is not erased again over the pieces.
    return TRUE;
}

// The message map sends the message here and the base class is not called, so its own handling of
// showing and hiding does not run.
void CWarInfoBar::OnShowWindow(BOOL, UINT) {}

void RegisterWarInfoBar()
{
    // This hands over only a function that makes the bar; no bar exists until that function is
    // called.
    RegisterBattleBar([]() -> CVesk5DialogBar* { return new CWarInfoBar; });
}
