#pragma once
// The frame every envoy's dialog shares (the plots', the negotiations', the
// court requests' and the tribute's): the execute and cancel buttons, the
// button that chooses the general who goes, his name and his travel time
// and, where the dialog names one, the target's button and line. Each
// dialog's template has its own control ids; the choice it shows (the
// dialog choices of diplomacy/) says what the lines read.
#include "dialogs/win/OneBushouChoice.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"

class CTributeChoice;

// A dialog's control ids; a target id of 0: the dialog has no target.
struct CEnvoyDlgControls {
    int executorButton, executorLine, travelLine;
    int targetButton, targetLine;
};

class CEnvoyDlg : public CVesk5Dlg {
public:
    CEnvoyDlg(int backgroundId, int titleId, UINT templateId, const CEnvoyDlgControls& controls, CWnd* parent);

    BOOL OnInitDialog() override;
    virtual void OnSelectBushou() {}
    virtual void OnSelectTarget() {}

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnExecutorButton() { OnSelectBushou(); }
    afx_msg void OnTargetButton() { OnSelectTarget(); }

    bool HasTarget() const { return m_controls.targetButton != 0; }
    // A line of the dialog's own in the frame's text colour.
    static void ColourLine(CColorStatic& line);
    // The row's captions (none: the template's stay), the general chosen at
    // the start and an empty target line.
    void ShowStart(const char* executeCaption, const char* cancelCaption, CBushouHandle executor);
    // The execute button, the travel time and, when he has something to say,
    // the general's comment on his chance.
    template <class Choice>
    void ShowPreview(Choice& choice);
    // Chooses the envoy into the choice: his name on the line and the preview
    // shown again when the choice takes him.
    template <class Choice>
    void ChooseExecutor(Choice& choice, const CListColumnTab* columns, const char* prompt);

    const CEnvoyDlgControls& m_controls;
    CDIBButton m_execute, m_cancel, m_executorButton, m_targetButton;
    CColorStatic m_executorLine, m_travelLine, m_targetLine;

private:
    template <class Choice>
    static bool TakeComment(const Choice& choice, CString& text)
    {
        return choice.FormatPreview(text);
    }
    // The tribute's envoy speaks from the next update on.
    static bool TakeComment(CTributeChoice& choice, CString& text);
    void ShowComment(CBushouHandle general, const CString& text);
};

// The house the middle map is confirmed on, from the offer; false when the
// map was closed without one.
bool PickHouseOnMiddleMap(const CDaimyouList& offer, CDaimyouHandle& picked);
// The castle the middle map is left on, from the offer, starting at the
// current one; confirmed says whether the player closed it with OK.
CShiroHandle PickCastleOnMiddleMap(const CShiroList& offer, CShiroHandle current, bool& confirmed);

template <class Choice>
void CEnvoyDlg::ShowPreview(Choice& choice)
{
    m_execute.EnableWindow(choice.CanExecute() ? TRUE : FALSE);
    CString travel;
    choice.FormatTravelTime(travel);
    m_travelLine.SetText(travel);
    CString comment;
    if (TakeComment(choice, comment))
        ShowComment(choice.GetExecutor(), comment);
}

template <class Choice>
void CEnvoyDlg::ChooseExecutor(Choice& choice, const CListColumnTab* columns, const char* prompt)
{
    CBushouHandle chosen;
    if (!ChooseOneBushou(this, choice.GetExecutors(), columns, prompt, chosen) || !choice.SetExecutor(chosen))
        return;
    m_executorLine.SetText(chosen->GetFullName());
    ShowPreview(choice);
}
