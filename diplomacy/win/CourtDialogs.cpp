/*
 * Runs the modal windows in which the player settles a court request. RunCourtDialog picks a
 * window by the request's kind and copies the player's selections into the caller's CCourtChoice
 * only after OK. Each window keeps a choice object that holds the selections; a handler changes
 * that object first and then redraws the lines, the travel time and the execute button from it.
 * Cancelling clears the window's own choice before the base class handles the close.
 * RegisterCourtDialogWindows hands RunCourtDialog over and registers the audience scenes with it.
 */
#include "diplomacy/win/CourtDialogs.h"

#include "diplomacy/PlayerCourtCommand.h"
#include "records/Daimyou.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <algorithm>

namespace {

// Dlg needs a constructor taking the list and a parent, and a GetChoice that knows the executor.
// On cancel this returns 0 and leaves the caller's choice as it was.
template <class Dlg>
int RunCourtExecutorDialog(const CBushouList& executors, CCourtChoice& choice)
{
    Dlg dlg(executors, nullptr);
    if (dlg.DoModal() != IDOK)
        return 0;
    choice.executor = dlg.GetChoice().GetExecutor();
    return 1;
}

// The same contract as above for windows that also name a house: executor and target are written
// together or not at all.
template <class Dlg>
int RunCourtPetitionDialog(const CBushouList& executors, const CDaimyouList& targets, CCourtChoice& choice)
{
    Dlg dlg(executors, targets, nullptr);
    if (dlg.DoModal() != IDOK)
        return 0;
    choice.executor = dlg.GetChoice().GetExecutor();
    choice.target = dlg.GetChoice().GetTarget();
    return 1;
}

// The kinds have three shapes: envoy only (1, 2, 5), envoy and house (3, 4, 6, 8), envoy and gold
// (7). A shape ignores the arguments it has no use for. Another kind returns 0, just as a
// cancelled window does.
int RunCourtDialog(int kind, const CBushouList& executors, const CDaimyouList& targets, int gold,
                   CCourtChoice& choice)
{
    switch (kind) {
    case 1: return RunCourtExecutorDialog<CCourtRankDlg>(executors, choice);
    case 2: return RunCourtExecutorDialog<CEdictDlg>(executors, choice);
    case 5: return RunCourtExecutorDialog<CPardonDlg>(executors, choice);
    case 3: return RunCourtPetitionDialog<CSubjugationDlg>(executors, targets, choice);
    case 4: return RunCourtPetitionDialog<CTraitorDlg>(executors, targets, choice);
    case 6: return RunCourtPetitionDialog<CRecommendDlg>(executors, targets, choice);
    case 8: return RunCourtPetitionDialog<CSlanderDlg>(executors, targets, choice);
    case 7: {
        CTributeDlg dlg(executors, gold, nullptr);
        if (dlg.DoModal() != IDOK)
            return 0;
        choice.executor = dlg.GetChoice().GetExecutor();
        // Read from the choice object inside dlg and not from the slider, whose window is gone
        // once DoModal has returned.
        choice.amount = dlg.GetAmount();
        return 1;
    }
    default: return 0;
    }
}

const uint8_t kCourtEnvoyColumnIds[] = {12, 7, 13, 24, 99};
// The 5 is the length of the id array above and must change with it.
const CListColumnTab kCourtEnvoyColumns = {kCourtEnvoyColumnIds, 5, "朝廷外交"};

// CEnvoyDlg keeps a reference to these tables, so they must outlive the windows. The two zeros
// make HasTarget false, so no target controls are bound.
const CEnvoyDlgControls kChouteiControls = {kChouteiExecutorButton, kChouteiExecutorLine, kChouteiTravelLine, 0, 0};
const CEnvoyDlgControls kTributeControls = {kTributeExecutorButton, kTributeExecutorLine, kTributeTravelLine, 0, 0};

}  // namespace

BEGIN_MESSAGE_MAP(CChouteiDlg, CEnvoyDlg)
    ON_BN_CLICKED(kChouteiExecutorButton, OnExecutorButton)
END_MESSAGE_MAP()

CChouteiDlg::CChouteiDlg(CWnd* parent, int backgroundId, int titleId)
    : CEnvoyDlg(backgroundId, titleId, kChouteiTemplate, kChouteiControls, parent)
{
}

// The table is static because its address is returned. The row with id -1 ends it.
const GameDlgControlPlace* CChouteiDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {IDOK, 66, 72, 48, 24},
        {IDCANCEL, 118, 72, 48, 24},
        {kChouteiExecutorLine, 64, 12, 128, 16},
        {kChouteiTravelLine, 128, 40, 48, 16},
        {kChouteiExecutorButton, 8, 8, 48, 24},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

CCourtExecutorDlg::CCourtExecutorDlg(const CCourtDialogRow& row, const CBushouList& executors, CWnd* parent)
    : CChouteiDlg(parent, kCourtDialogBackground, row.titlePicture), m_choice(row, executors)
{
}

// The base call comes first: it binds the button and line members to their windows, which
// ShowStart and ShowPreview then write to.
BOOL CCourtExecutorDlg::OnInitDialog()
{
    CChouteiDlg::OnInitDialog();
    ShowStart(m_choice.GetRow().executeCaption, m_choice.GetRow().cancelCaption, m_choice.GetExecutor());
    ShowPreview(m_choice);
    return TRUE;
}

void CCourtExecutorDlg::OnCancel()
{
    m_choice.Clear();
    CChouteiDlg::OnCancel();
}

void CCourtExecutorDlg::OnSelectBushou() { ChooseExecutor(m_choice, &kCourtEnvoyColumns, m_choice.GetRow().prompt); }

// ---- the petitions naming another house

CCourtPetitionDlg::CCourtPetitionDlg(const CCourtPetitionRow& row, const CBushouList& executors,
                                     const CDaimyouList& targets, CWnd* parent)
    : CBouryakuDlg(parent, kCourtPetitionBackground, row.titlePicture), m_choice(row, executors, targets)
{
}

BOOL CCourtPetitionDlg::OnInitDialog()
{
    CBouryakuDlg::OnInitDialog();
    // Replaces image 327, which the shared frame gives a target button, so it has to follow the
    // base call.
    m_targetButton.SetImage(233, FALSE);
    ShowStart(m_choice.GetRow().executeCaption, m_choice.GetRow().cancelCaption, m_choice.GetExecutor());
    ShowPreview(m_choice);
    return TRUE;
}

void CCourtPetitionDlg::OnCancel()
{
    m_choice.Clear();
    CBouryakuDlg::OnCancel();
}

void CCourtPetitionDlg::OnSelectBushou()
{
    ChooseExecutor(m_choice, m_choice.GetRow().courtColumns ? &kCourtEnvoyColumns : nullptr, nullptr);
}

// Closing the map without OK keeps the earlier house. The name is read back from the choice, so
// the line shows what the choice holds, and ShowPreview then sets the execute button anew.
void CCourtPetitionDlg::OnSelectTarget()
{
    CDaimyouHandle house;
    if (!PickHouseOnMiddleMap(m_choice.GetTargets(), house))
        return;
    m_choice.PickTarget(house);
    CString name;
    m_choice.FormatTargetName(name);
    m_targetLine.SetText(name);
    ShowPreview(m_choice);
}

// ---- the tribute

BEGIN_MESSAGE_MAP(CTributeDlg, CEnvoyDlg)
    ON_BN_CLICKED(kTributeExecutorButton, OnExecutorButton)
    ON_NOTIFY(SLIDER_NOTIFY_CHANGED, kTributeSlider, OnSliderChanged)
END_MESSAGE_MAP()

CTributeDlg::CTributeDlg(const CBushouList& executors, int gold, CWnd* parent)
    : CEnvoyDlg(kTributeBackground, kTributeTitle, kTributeTemplate, kTributeControls, parent),
      m_choice(executors, gold)
{
}

void CTributeDlg::DoDataExchange(CDataExchange* pDX)
{
    CEnvoyDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kTributeGoldLeft, m_goldLeft);
}

const GameDlgControlPlace* CTributeDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {IDOK, 66, 128, 48, 24},
        {IDCANCEL, 118, 128, 48, 24},
        {kTributeExecutorLine, 64, 12, 128, 16},
        {kTributeTravelLine, 128, 96, 48, 16},
        {kTributeGoldLeft, 184, 40, 40, 16},
        {kTributeSlider, 8, 64, 216, 24},
        {kTributeExecutorButton, 8, 8, 48, 24},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CTributeDlg::OnInitDialog()
{
    CEnvoyDlg::OnInitDialog();
    m_slider.AttachDlgItem(kTributeSlider, this);
    m_slider.SetRange(0, kTributeCap, FALSE);
    // The slider is drawn over 0 to kTributeCap, but only the affordable part can be selected.
    // std::max keeps the range from turning round: a minimum of 5 with a maximum of 3 gives 5 to
    // 5.
    m_slider.SetSelectableRange(m_choice.GetMinimum(), std::max(m_choice.GetMinimum(), m_choice.GetMaximum()),
                                FALSE);
    m_slider.SetPos(m_choice.GetPosition());
    ColourLine(m_goldLeft);
    ShowGoldLeft();
    ShowStart(nullptr, nullptr, m_choice.GetExecutor());
    ShowPreview(m_choice);
    return TRUE;
}

void CTributeDlg::ShowGoldLeft() { m_goldLeft.SetNumber(m_choice.GetGoldLeft()); }

// The choice takes the new position before ShowGoldLeft reads the remaining gold from it; in the
// other order the number would lag one step behind.
void CTributeDlg::OnSliderChanged(NMHDR*, LRESULT* result)
{
    m_choice.SetPosition(m_slider.GetPos());
    // The comment keeps the chance it spoke of until the envoy is chosen again.
    ShowGoldLeft();
    *result = 0;
}

void CTributeDlg::OnSelectBushou() { ChooseExecutor(m_choice, &kCourtEnvoyColumns, nullptr); }

void CTributeDlg::OnCancel()
{
    m_choice.Clear();
    CEnvoyDlg::OnCancel();
}

void RegisterCourtScenes();

void RegisterCourtDialogWindows()
{
    RegisterCourtDialog(RunCourtDialog);
    RegisterCourtScenes();
}
