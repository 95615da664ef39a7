/*
 * Shows one general's record in a dialog and writes the edited values back on OK. The constructor
 * reads the aptitudes early for the radio buttons; OnInitDialog then takes a snapshot into
 * m_shown, fills the controls from it and sets m_ready. While the dialog is open, the change
 * handlers cut the names, hold righteousness under its bound and redraw the rank title. OnOK
 * overwrites a copy of the snapshot from the controls and passes both to StoreDevBushou.
 */
#include "devtools/win/BushouEditDlg.h"

#include "messages/MessageManager.h"
#include "runtime/GraphicManager.h"
#include "shell/win/Vesk5Doc.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

const UINT kBushouEditStyle = kGameDlgTitleStrip | kGameDlgCloseButton;
// Indexed by flag, in step with the check boxes: flag 0 is control 5016 with picture 329, flag 20
// is control 5036 with picture 268. A new flag needs its entry at the same position.
const int kBushouEditPictures[kDevBushouFlags] = {329, 296, 227, 374, 351, 250, 301, 300, 331, 370, 297,
                                                   240, 379, 270, 267, 266, 265, 271, 264, 269, 268};

CVesk5Doc* BushouEditDocument()
{
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    return frame ? DYNAMIC_DOWNCAST(CVesk5Doc, frame->GetActiveDocument()) : nullptr;
}

// Cuts what was typed to what the record keeps, at a character boundary.
void KeepBushouEditName(CImeEdit& edit)
{
    CString typed;
    edit.GetWindowText(typed);
    const CString kept = CutDevName(typed);
    // SetWindowText raises EN_CHANGE and so re-enters this function; writing only on a difference
    // lets the nested call stop. It also moves the caret to the start, so SetSel puts it back at
    // the end.
    if (kept != typed) {
        edit.SetWindowText(kept);
        edit.SetSel(kept.GetLength(), kept.GetLength());
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CBushouEditDlg, CVesk5Dlg)
    ON_NOTIFY(SLIDER_NOTIFY_CHANGED, kBushouEditFirstSlider + kDevBushouMaxRighteousness, OnMaxRighteousnessChanged)
    ON_NOTIFY(SLIDER_NOTIFY_CHANGED, kBushouEditFirstSlider + kDevBushouMerit, OnMeritChanged)
    ON_EN_CHANGE(kBushouEditSurname, OnSurnameChange)
    ON_EN_CHANGE(kBushouEditGivenName, OnGivenNameChange)
END_MESSAGE_MAP()

CBushouEditDlg::CBushouEditDlg(CWnd* parent, CBushouHandle general)
    : CVesk5Dlg(-1, -1, kBushouEditStyle, kBushouEditTemplate, parent), m_general(general)
{
    // The radio buttons get their grades only through DoDataExchange, and OnInitDialog does not
    // set them later, so m_aptitudes must be filled this early. An invalid handle leaves them at
    // -1, no button chosen.
    if (IsValidBushou(general)) {
        const DevBushouValues v = ReadDevBushou(general);
        for (int a = 0; a < kDevAptitudes; ++a)
            m_aptitudes[a] = v.aptitudes[a];
    }
}

CBushouEditDlg::~CBushouEditDlg() = default;

void CBushouEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, kBushouEditSurname, m_surname);
    DDX_Control(pDX, kBushouEditGivenName, m_givenName);
    DDX_Control(pDX, kBushouEditRankTitle, m_rankTitle);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    for (int c = 0; c < kDevChoices; ++c)
        DDX_Control(pDX, kBushouEditFirstCombo + c, m_combos[c]);
    for (int f = 0; f < kDevBushouFlags; ++f)
        DDX_Control(pDX, kBushouEditFirstCheck + f, m_checks[f]);
    // Each aptitude is a group of six buttons, starting at 5042, 5048, 5054 and so on. DDX_Radio
    // needs WS_GROUP on those first buttons and gives the place in the group, 0 to 5, or -1 for
    // none.
    for (int a = 0; a < kDevAptitudes; ++a)
        DDX_Radio(pDX, kBushouEditFirstRadio + 6 * a, m_aptitudes[a]);
}

const GameDlgControlPlace* CBushouEditDlg::GetControlLayout()
{
    static GameDlgControlPlace layout[80] = {};
    // The static table is built on the first call only: slot 0 then holds IDOK, which is not 0,
    // and marks it as done.
    if (layout[0].id == 0) {
        int n = 0;
        auto put = [&](int id, int x, int y, int w, int h) { layout[n++] = {id, x, y, w, h}; };
        put(IDOK, 178, 360, 48, 24);
        put(IDCANCEL, 230, 360, 48, 24);
        put(kBushouEditFace, 8, 8, 96, 120);
        put(kBushouEditSurname, 140, 8, 64, 24);
        put(kBushouEditGivenName, 252, 8, 64, 24);
        put(kBushouEditRankTitle, 32, 136, 48, 16);
        for (int i = 0; i < 4; ++i)
            put(5003 + i, 152, 44 + 28 * i, 120, 24);
        for (int i = 0; i < 5; ++i)
            put(5007 + i, 88, 160 + 28 * i, 120, 24);
        for (int i = 0; i < 4; ++i)
            put(5012 + i, 96, 392 + 28 * i, 120, 24);
        for (int i = 0; i < 5; ++i)
            put(5037 + i, 320, 392 + 28 * i, 96, 144);
        for (int i = 0; i < 4; ++i) {
            put(5016 + i, 288, 52 + 24 * i, 48, 24);
            put(5020 + i, 344, 52 + 24 * i, 48, 24);
        }
        for (int i = 0; i < 5; ++i)
            put(5024 + i, 400, 28 + 24 * i, 48, 24);
        for (int k = 0; k < 8; ++k)
            put(5029 + k, 52 + 44 * k, 304, 40, 40);
        // Row r is an aptitude, column c a grade: r = 2, c = 3 gives id 5057 at x 356, y 232. Four
        // aptitudes bring the table to 69 entries, and the closing -1 entry must still fit in the
        // 80 slots.
        for (int r = 0; r < kDevAptitudes; ++r)
            for (int c = 0; c < 6; ++c)
                put(kBushouEditFirstRadio + 6 * r + c, 272 + 28 * c, 168 + 32 * r, 24, 24);
        layout[n] = {-1, 0, 0, 0, 0};
    }
    return layout;
}

BOOL CBushouEditDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_ok.SetImage(334, FALSE);
    m_cancel.SetImage(226, FALSE);
    CVesk5Doc* document = BushouEditDocument();
    if (!document || !IsValidBushou(m_general)) {
        // Nothing was read, so there is nothing OK could store.
        m_ok.EnableWindow(FALSE);
        return FALSE;
    }
    m_shown = ReadDevBushou(m_general);
    if (CDIB* face = CreateGraphicDIB(m_general->GetFaceImageIndex()))
        m_face.AttachDlgItem(document, face, kBushouEditFace, this, 1);

    m_surname.AttachImeContext();
    m_surname.LimitText(kDevNameBytes);
    m_surname.SetWindowText(m_shown.surname);
    m_givenName.AttachImeContext();
    m_givenName.LimitText(kDevNameBytes);
    m_givenName.SetWindowText(m_shown.givenName);

    for (int f = 0; f < kDevBushouFlags; ++f) {
        m_checks[f].SetImage(kBushouEditPictures[f], FALSE);
        // The button state is the reverse of the flag: a set flag is state 0, a clear one 1. OnOK
        // turns it back with GetCheck() == 0, so the two must change together.
        m_checks[f].SetCheckState(m_shown.flags[f] ? 0 : 1, FALSE);
    }
    for (int s = 0; s < kDevBushouSliders; ++s) {
        m_sliders[s].AttachDlgItem(kBushouEditFirstSlider + s, this);
        m_sliders[s].SetRange(0, DevBushouSliderMax(s), FALSE);
    }
    m_military.AttachDlgItem(kBushouEditMilitarySlider, this);
    m_military.SetRange(0, 255, FALSE);
    m_military.SetPos(0);
    m_sliders[kDevBushouRighteousness].SetSelectableRange(
        0, DevRighteousnessBound(m_general, m_shown.sliders[kDevBushouMaxRighteousness]), FALSE);
    for (int s = 0; s < kDevBushouSliders; ++s)
        m_sliders[s].SetPos(m_shown.sliders[s]);
    for (int c = 0; c < kDevChoices; ++c) {
        for (int i = 0; i < DevBushouChoiceCount(c); ++i)
            m_combos[c].AddString(DevBushouChoiceText(c, i));
        m_combos[c].SetCurSel(m_shown.choices[c]);
    }
    m_rankTitle.SetTextColor(RGB(248, 248, 248), FALSE);
    ShowRankTitle(m_shown.sliders[kDevBushouMerit]);
    m_ready = true;
    // The focus is set by hand, so the function returns FALSE to keep the dialog manager from
    // moving it to the first control.
    m_surname.SetFocus();
    m_surname.SetSel(0, -1);
    return FALSE;
}

void CBushouEditDlg::ShowRankTitle(int merit)
{
    m_rankTitle.SetText(DevRankTitle(IsValidBushou(m_general) && m_general->IsDaimyou(), merit));
}

void CBushouEditDlg::OnMaxRighteousnessChanged(NMHDR* header, LRESULT* result)
{
    const int bound = DevRighteousnessBound(m_general, reinterpret_cast<NMCUSTOMSLIDER*>(header)->newPos);
    CCustomSlider& righteousness = m_sliders[kDevBushouRighteousness];
    // A position above the new bound is pulled down before the range shrinks: at 80 with a bound
    // of 60 it goes to 60. Raising the maximum again does not bring the 80 back.
    if (righteousness.GetPos() > bound)
        righteousness.SetPos(bound);
    righteousness.SetSelectableRange(0, bound, TRUE);
    *result = 0;
}

void CBushouEditDlg::OnMeritChanged(NMHDR* header, LRESULT* result)
{
    ShowRankTitle(reinterpret_cast<NMCUSTOMSLIDER*>(header)->newPos);
    *result = 0;
}

void CBushouEditDlg::OnSurnameChange() { KeepBushouEditName(m_surname); }
void CBushouEditDlg::OnGivenNameChange() { KeepBushouEditName(m_givenName); }

void CBushouEditDlg::OnOK()
{
    if (!m_ready || !IsValidBushou(m_general))
        return;
    DevBushouValues edited = m_shown;
    CString surname, givenName;
    m_surname.GetWindowText(surname);
    m_givenName.GetWindowText(givenName);
    edited.surname = CutDevName(surname);
    edited.givenName = CutDevName(givenName);
    // A taken name is only a warning: OK in the message box goes on, Cancel returns to the open
    // dialog with nothing stored.
    if (IsDevBushouNameTaken(m_general, edited.surname, edited.givenName) &&
        AfxMessageBox(GetMessageText(kDevDuplicateNameMessage, 0), MB_OKCANCEL) != IDOK)
        return;
    if (!CheckDevNamePart(edited.surname) || !CheckDevNamePart(edited.givenName))
        return;
    // Reads the radio groups into m_aptitudes; without it the loop below would copy the grades the
    // dialog opened with.
    if (!UpdateData(TRUE))
        return;
    for (int f = 0; f < kDevBushouFlags; ++f)
        edited.flags[f] = m_checks[f].GetCheck() == 0;
    for (int s = 0; s < kDevBushouSliders; ++s)
        edited.sliders[s] = m_sliders[s].GetPos();
    for (int a = 0; a < kDevAptitudes; ++a)
        edited.aptitudes[a] = m_aptitudes[a];
    for (int c = 0; c < kDevChoices; ++c)
        edited.choices[c] = m_combos[c].GetCurSel();
    StoreDevBushou(m_general, m_shown, edited);
    CVesk5Dlg::OnOK();
}
