/*
 * Runs the modal settings dialog, where sound and option choices are picked by clicking indicator
 * pictures. OnInitDialog loads the choices from the game state and lights the matching indicators.
 * Clicks then go through m_choices, which gets the sound object on every sound change. OnOK stores
 * the choices in the game state, while OnCancel has them restored before closing.
 */
#include "shell/win/SettingsDlg.h"

#include "messages/MessageManager.h"
#include "records/GameState.h"
#include "runtime/SoundManager.h"
#include "shell/win/Vesk5Doc.h"
#include "world/Validity.h"

namespace {

// The index in this table is also the index in m_indicators, so both must keep the same order and
// the count of 17.
struct IndicatorPlace {
    int id;
    int picture;
};
// In member order; the hidden third map indicator has no picture.
const IndicatorPlace kIndicators[17] = {
    {kSettingsMusicOn, 335},  {kSettingsMusicOff, 333}, {kSettingsEffectsOn, 335}, {kSettingsEffectsOff, 333},
    {5250, 335},              {5251, 333},              {5611, -1},                {5256, 244},
    {5257, 252},              {5258, 337},              {5870, 281},               {5871, 284},
    {5872, 279},              {5873, 281},              {5874, 284},               {5875, 283},
    {5876, 282},
};

// Each row is an id, a position and a size: OK starts at 124 and is 48 wide, so Cancel follows at
// 172. The row with id -1 ends the list. Item 5611 has no row because OnInitDialog hides it.
const GameDlgControlPlace kLayout[] = {
    {5252, 96, 8, 24, 24},   {5253, 124, 8, 24, 24},  {5254, 96, 40, 24, 24},  {5255, 124, 40, 24, 24},
    {5250, 252, 8, 24, 24},  {5251, 280, 8, 24, 24},  {5256, 252, 40, 24, 24}, {5257, 280, 40, 24, 24},
    {5258, 308, 40, 24, 24}, {5870, 96, 76, 56, 24},  {5871, 156, 76, 56, 24}, {5872, 216, 76, 56, 24},
    {5873, 96, 108, 56, 24}, {5874, 156, 108, 56, 24}, {5875, 216, 108, 56, 24}, {5876, 276, 108, 56, 24},
    {IDOK, 124, 148, 48, 24}, {IDCANCEL, 172, 148, 48, 24}, {-1, 0, 0, 0, 0},
};

// The game state's switches, which drive the sound manager.
class CStateSound : public CSettingsSound {
public:
    bool IsMusicAvailable() override { return CGameState::IsMusicAvailable() != 0; }
    bool IsEffectsAvailable() override { return CGameState::IsSoundEffectAvailable() != 0; }
    void MusicOn() override { With([](CGameState& s) { s.MusicOn(); }); }
    void MusicOff() override { With([](CGameState& s) { s.MusicOff(); }); }
    void EffectsOn() override { With([](CGameState& s) { s.SoundEffectsOn(); }); }
    void EffectsOff() override { With([](CGameState& s) { s.SoundEffectsOff(); }); }
    void PlaySample() override { PlaySoundEffect(32, 0); }

private:
    template <class Fn>
    void With(Fn fn)
    {
        // The state is looked up on every call; when it is not valid the switch is silently left
        // alone.
        CGameStateHandle state(0);
        if (IsValidGameState(state))
            fn(*state.operator->());
    }
};

void RunSettings(CWnd* parent)
{
    // DoModal returns only when the dialog has closed, so the dialog can live on the stack.
    CSettingsDlg dlg(parent);
    dlg.DoModal();
}

}  // namespace

BEGIN_MESSAGE_MAP(CSettingsDlg, CVesk5Dlg)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CSettingsDlg::CSettingsDlg(CWnd* parent)
    : CVesk5Dlg(569, 99, kGameDlgTitleStrip | kGameDlgCloseButton, kSettingsTemplate, parent),
      m_sound(new CStateSound)
{
}

// The dialog owns the sound object made in its constructor. m_choices is handed it anew with each
// call that needs it.
CSettingsDlg::~CSettingsDlg() { delete m_sound; }

const GameDlgControlPlace* CSettingsDlg::GetControlLayout() { return kLayout; }

void CSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    for (int i = 0; i < 17; ++i)
        DDX_Control(pDX, kIndicators[i].id, m_indicators[i]);
}

CDIBStatic* CSettingsDlg::Indicator(int id)
{
    for (int i = 0; i < 17; ++i)
        if (kIndicators[i].id == id)
            return &m_indicators[i];
    // Null for an id that is not an indicator, which Light takes as nothing to do.
    return nullptr;
}

void CSettingsDlg::Light(int id, int phase)
{
    if (CDIBStatic* s = Indicator(id)) {
        s->SetPhase(phase);
        // The new phase is repainted at once, so a click shows its effect without waiting for
        // another redraw.
        s->RepaintInParent();
    }
}

void CSettingsDlg::ShowSwitch(int onId, int offId, bool available, bool on)
{
    // With the sound unavailable the stored choice is ignored: the on indicator gets phase 3 and
    // the off indicator is lit. Otherwise exactly one of the pair has phase 1 and the other phase
    // 0.
    if (!available) {
        Light(onId, 3);
        Light(offId, 1);
        return;
    }
    Light(onId, on ? 1 : 0);
    Light(offId, on ? 0 : 1);
}

BOOL CSettingsDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_ok.SetImage(334, FALSE);
    m_cancel.SetImage(226, FALSE);
    // The entry with picture -1 is skipped here; its control is bound like the others but hidden
    // below.
    for (int i = 0; i < 17; ++i)
        if (kIndicators[i].picture >= 0)
            m_indicators[i].LoadImage(kIndicators[i].picture, 4, 5);
    if (CWnd* hidden = GetDlgItem(5611))
        hidden->ShowWindow(SW_HIDE);

    CGameStateHandle state(0);
    // The choices must be loaded before the indicators are lit from them.
    if (IsValidGameState(state))
        m_choices.Load(*state.operator->(), *m_sound);
    ShowSwitch(kSettingsMusicOn, kSettingsMusicOff, m_sound->IsMusicAvailable(), m_choices.IsMusic());
    ShowSwitch(kSettingsEffectsOn, kSettingsEffectsOff, m_sound->IsEffectsAvailable(), m_choices.IsEffects());
    for (int row = 0; row < kSettingsRows; ++row) {
        for (int value = 0; value < kSettingsRowIndicators; ++value) {
            // A negative id means the row has no indicator for that value. In a row whose choice
            // is 1, only the indicator for value 1 gets phase 1.
            const int id = SettingsIndicatorId(row, value);
            if (id >= 0)
                Light(id, value == m_choices.Get(row) ? 1 : 0);
        }
    }
    // Comes last, after the choices are loaded and the indicators show them.
    m_choices.StartTrying(*m_sound);
    return TRUE;
}

void CSettingsDlg::SelectOption(int row, int value)
{
    // Select answers which indicator goes dark and which lights up; a negative id means there is
    // none to change.
    const CSettingsChoices::Change change = m_choices.Select(row, value);
    if (change.unlit >= 0)
        Light(change.unlit, 0);
    if (change.lit >= 0)
        Light(change.lit, 1);
}

void CSettingsDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Clicks are resolved by their position in the dialog, not by messages from the controls, so
    // the hit areas in SettingsClickAt have to agree with kLayout.
    const SettingsClick click = SettingsClickAt(point.x, point.y);
    switch (click.kind) {
    case SettingsClick::MusicOn:
    case SettingsClick::MusicOff:
        m_choices.SetMusic(click.kind == SettingsClick::MusicOn, *m_sound);
        // The pair is redrawn from the choice as it stands after the call. When music is
        // unavailable the indicators keep the look OnInitDialog gave them.
        if (m_sound->IsMusicAvailable())
            ShowSwitch(kSettingsMusicOn, kSettingsMusicOff, true, m_choices.IsMusic());
        break;
    case SettingsClick::EffectsOn:
    case SettingsClick::EffectsOff:
        m_choices.SetEffects(click.kind == SettingsClick::EffectsOn, *m_sound);
        if (m_sound->IsEffectsAvailable())
            ShowSwitch(kSettingsEffectsOn, kSettingsEffectsOff, true, m_choices.IsEffects());
        break;
    case SettingsClick::Option:
        SelectOption(click.row, click.value);
        break;
    case SettingsClick::None:
        break;
    }
    // The base class gets every click, including those that hit an option.
    CVesk5Dlg::OnLButtonDown(nFlags, point);
}

void CSettingsDlg::OnOK()
{
    CGameStateHandle state(0);
    // The main view is refreshed only when Store answers true. Without a valid state nothing is
    // stored, yet the dialog still closes.
    if (IsValidGameState(state) && m_choices.Store(*state.operator->(), *m_sound))
        if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, m_document))
            doc->RequestMainViewRefresh();
    CVesk5Dlg::OnOK();
}

void CSettingsDlg::OnCancel()
{
    // Sound changes were passed on while the dialog was open, so they have to be taken back before
    // it closes.
    m_choices.Restore(*m_sound);
    CVesk5Dlg::OnCancel();
}

BOOL CSettingsDlg::GetToolTipText(int controlId, CString& text)
{
    // Pairs of control id and message number; 1 and 2 are IDOK and IDCANCEL. Control 5250, for
    // example, shows message 1186, and an id not listed answers FALSE.
    static const int kTips[][2] = {
        {1, 1198},    {2, 1199},    {5250, 1186}, {5251, 1187}, {5252, 1182}, {5253, 1183},
        {5254, 1184}, {5255, 1185}, {5256, 1188}, {5257, 1189}, {5258, 1190}, {5870, 1191},
        {5871, 1192}, {5872, 1193}, {5873, 1194}, {5874, 1195}, {5875, 1196}, {5876, 1197},
    };
    for (const auto& tip : kTips) {
        if (tip[0] == controlId) {
            text = GetMessageText(static_cast<uint32_t>(tip[1]), 0);
            return TRUE;
        }
    }
    return FALSE;
}

void RegisterSettingsPanel() { RegisterSettingsDialog(RunSettings); }
