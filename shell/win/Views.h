#pragma once
// The screens of the start: the maker's logo, the title, the start-up choice
// that hosts the start-up panels, and the movie.
#include "shell/win/Vesk5View.h"

#include <vector>

class CGamePalette;

class CLogoView : public CVesk5View {
    DECLARE_DYNCREATE(CLogoView)
public:
    CLogoView();
    ~CLogoView() override;

    static const UINT_PTR kTimerId = 0x19981029;

    virtual BOOL Start(UINT milliseconds, BOOL skippable);
    virtual BOOL IsDone();
    virtual LPCSTR GetPictureName() { return "Droalogo.vrd"; }
    virtual void Finish();
    virtual void MakeBackground(int width, int height);
    virtual void LoadPicture();
    virtual void ReleasePictures();
    virtual void Redraw();

    void OnShow(BOOL shown) override;
    CDIB* GetPicture() const { return m_picture; }

protected:
    // The picture of a data file beside the program; none when it cannot be read.
    static CDIB* ReadPicture(LPCSTR name);
    // Opens the redraw's update batch with no object left in the view.
    CVisualObjectList* StartRedraw();

    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnUpdateSettings(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

    CDIB* m_picture = nullptr;
    CGamePalette* m_palette = nullptr;
    int m_done = 1;
    int m_skippable = 0;
};

class CTitleView : public CLogoView {
    DECLARE_DYNCREATE(CTitleView)
public:
    ~CTitleView() override;
    BOOL Start(UINT milliseconds, BOOL skippable) override;
    LPCSTR GetPictureName() override { return "Title.vrd"; }
    void LoadPicture() override;
    void ReleasePictures() override;
    void Redraw() override;

protected:
    CDIB* m_second = nullptr;
};

// The panels the start-up view hosts. Each comes with its own dialog code,
// which registers how to make it; a panel nobody registered is not shown.
enum class StartupPanel : int { Scenario, Slot, Player, Count };
// Makes the panel's window (a dialog) owned by the view, or none. The view
// destroys and deletes it: a panel does not delete itself. A panel may ask
// the view for another panel from its own handlers (the scenario panel's load
// button shows the slot panel): the panel it replaces is deleted afterwards.
using StartupPanelFactory = CWnd* (*)(CWnd* view);
// Answers the factory it replaces; none unregisters.
StartupPanelFactory RegisterStartupPanel(StartupPanel which, StartupPanelFactory factory);

class CVesk5StartupView : public CVesk5View {
    DECLARE_DYNCREATE(CVesk5StartupView)
public:
    ~CVesk5StartupView() override;

    // Each closes the panel shown and shows its own, centred in the view.
    void ShowScenarioPanel() { ShowPanel(StartupPanel::Scenario); }
    void ShowPlayerPanel() { ShowPanel(StartupPanel::Player); }
    void ShowSlotPanel() { ShowPanel(StartupPanel::Slot); }
    void ClosePanels();
    CWnd* GetPanel(StartupPanel which) const { return m_panels[static_cast<int>(which)]; }

    void OnShow(BOOL shown) override;
    void OnLeave() override { ClosePanels(); }
    int GetHelpContext() override { return 1010; }

protected:
    void ShowPanel(StartupPanel which);
    void CentrePanel(StartupPanel which);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnUpdateSettings(CCmdUI* ui);
    afx_msg void OnShowSlotPanel() { ShowSlotPanel(); }
    afx_msg void OnShowScenarioPanel() { ShowScenarioPanel(); }
    DECLARE_MESSAGE_MAP()

    void DeleteRetired();

    CWnd* m_panels[static_cast<int>(StartupPanel::Count)] = {};
    // Closed panels whose objects may still be in one of their handlers.
    std::vector<CWnd*> m_retired;
};

class CVesk5MovieView : public CVesk5View {
    DECLARE_DYNCREATE(CVesk5MovieView)
public:
    BOOL Play(LPCSTR path, int mode);
    BOOL IsPlaying();
    void OnLeave() override;
    void OnShow(BOOL shown) override;

protected:
    RECT MovieRect();
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    int m_mode = 0;
};
