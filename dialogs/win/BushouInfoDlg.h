#pragma once
// The general information sheet: an information window of the hub in mode 0,
// a modal decision sheet in modes 1-4 whose owner's callback supplies the
// description and carries out the choice.
#include "framework/win/VOCtrl.h"
#include "platform/core/String.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"
#include "world/Handles.h"

#include <cstdint>

enum BushouInfoDlgId : int {
    kBushouInfoTemplate = 253,
    kBiFace = 6001,
    kBiCrest = 6002,
    kBiClan = 6003,
    kBiName = 6004,
    kBiDescription = 6005,
    kBiCastle = 6006,
    kBiRank = 6007,
    kBiRelation = 6008,
    kBiPolitics = 6010,  // 6010-6017: each ability and its bonus
    kBiLoyalty = 6018,
    kBiService = 6019,
    kBiAge = 6020,
    kBiMerit = 6021,
    kBiKani = 6023,
    kBiAptitudes = 6045,  // 6045-6048
    kBiLine = 6049,
    kBiBiography = 6050,
    kBiTreasures = 6051,
    kBiPrincesses = 6052,
    kBiChoice1 = 6053,
    kBiChoice2 = 6054,
    kBiChoice3 = 6055,
    kBiClose = 6056,
    kBiUnused = 6057,
    kBiOrderStrip = 6058,
    kBiKaniLevel = 6059,
};

// The strip under the sheet with the general's order: what he is doing, its
// name and description, whether he has acted, whether he is confused. Mouse
// input goes on to the sheet, so a click on the strip is a click on the sheet.
class CBushouOrderCtrl : public CVOCtrl {
public:
    ~CBushouOrderCtrl() override;
    int Attach(UINT itemId, CWnd* sheet, CGameDoc* document);
    void SetBushou(CBushouHandle general);
    void Refresh();
    CVisualObjectList* GetStripObjects();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CGameDoc* m_stripDoc = nullptr;
    UINT m_itemId = 0;
    CBushouHandle m_general;
};

// The owner's side of a decision: action 0 asks for the description only,
// 1-4 carry out a choice; the text is shown; non-zero when the choice took effect.
typedef int (*BushouDecisionFn)(uint32_t owner, int action, CString& text);

class CBushouInfoDlg : public CVesk5Dlg {
    DECLARE_DYNCREATE(CBushouInfoDlg)
public:
    CBushouInfoDlg();
    CBushouInfoDlg(CWnd* parent, CBushouHandle general, int noStrip);
    CBushouInfoDlg(BushouDecisionFn callback, uint32_t owner, CWnd* parent, CBushouHandle general, int mode,
                   int titlePicture);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    UINT GetHelpId() override;
    int GetHubKind() override;
    void OnHubUpdate(const void* value) override;

    void SetBushou(CBushouHandle general);
    void EnableButtons(BOOL on);
    int GetResult() const { return m_mode >= 1 && m_mode <= 4 ? m_result : 4; }
    int GetMode() const { return m_mode; }
    int GetWait() const { return m_wait; }
    CBushouOrderCtrl& GetOrderStrip() { return m_strip; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void Choose(int button);
    void ShowDescription(const char* text);
    // Selections go to the document; virtual so tests can see them.
    virtual void OpenBiography();
    virtual void OpenPrincesses();
    virtual void OpenTreasures();

    afx_msg void OnBiography() { OpenBiography(); }
    afx_msg void OnPrincesses() { OpenPrincesses(); }
    afx_msg void OnTreasures() { OpenTreasures(); }
    afx_msg void OnChoice1() { Choose(kBiChoice1); }
    afx_msg void OnChoice2() { Choose(kBiChoice2); }
    afx_msg void OnChoice3() { Choose(kBiChoice3); }
    afx_msg void OnClose() { Choose(kBiClose); }
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    enum { kTexts = 24, kPictures = 24, kButtons = 7 };
    CColorStatic m_texts[kTexts];
    CDIBStatic m_pictures[kPictures];
    CDIBButton m_buttons[kButtons];
    CBushouOrderCtrl m_strip;
    CBushouHandle m_bushou;
    int m_mode = 0;
    int m_result = 4;
    BushouDecisionFn m_callback = nullptr;
    uint32_t m_owner = 0;
    int m_answer = 0;
    int m_noStrip = 0;
    int m_wait = 0;
};
