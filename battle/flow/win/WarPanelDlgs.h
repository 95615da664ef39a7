/*
 * The three dialogs follow one pattern: an owner is set, the window opens, OnInitDialog resets
 * what is left from the last opening, and later calls bring the contents up to date. The small map
 * is split in two, with CWarSmallMapCtrl holding the markers and the frame and CWarSmallMapDlg
 * holding the timer and the link to the scene. Units, armies, owner and view are held as plain
 * pointers that these classes do not delete.
 */
#pragma once
// The battle view's modeless windows: the unit under the pointer (or a
// pinned one), both armies side by side, and the small map of the whole
// battlefield. The view creates each once and keeps it; only the windows
// come and go, and each tells the view when its window goes.
#include "battle/flow/WarPanels.h"
#include "framework/win/VOCtrl.h"
#include "runtime/AnimationVO.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"

#include <string>

class CVesk5WarView;
class CWarButai;
class CWarGundan;

enum : UINT { kWarButaiInfoTemplate = 190, kWarGundanInfoTemplate = 191, kWarSmallMapTemplate = 282 };
// The small map is attached at this item, and OnCommand knows its clicks by the same id. The
// layout tables and the message map write both numbers out, so a change must be made there too.
enum : int { kWarSmallMapItem = 6301, kWarButaiInfoBushouButton = 1388 };

// Where a modeless window of the view reports that its window went.
class CWarPanelOwner {
public:
    // An info window reports both when hidden and when destroyed, so an owner must accept the same
    // value twice in a row.
    virtual void OnPanelClosed(int which) = 0;
    enum { ButaiInfo = 0, GundanInfo = 1, SmallMap = 2 };

protected:
    // Protected and not virtual, so a window cannot delete its owner through this interface.
    ~CWarPanelOwner() = default;
};

class CWarButaiInfoDlg : public CVesk5Dlg {
    DECLARE_DYNCREATE(CWarButaiInfoDlg)
public:
    explicit CWarButaiInfoDlg(CWarButai* unit = nullptr, CWnd* parent = nullptr);
    ~CWarButaiInfoDlg() override;

    // Either may be null: the handlers check them, and then closing is not reported and the bushou
    // button does nothing.
    void SetOwnerView(CWarPanelOwner* owner, CVesk5WarView* view)
    {
        m_owner = owner;
        m_view = view;
    }
    void SetButai(CWarButai* unit);
    void SetPinnedButai(int flag, CWarButai* unit);
    void Refresh();
    CWarButai* GetButai() const { return m_unit; }
    // Rises when another unit is filled in or the window is opened again, not on a plain refresh
    // of the same unit.
    int GetPortraitLoads() const { return m_portraitLoads; }

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;

protected:
    void FillAll();
    void UpdateBushou(const CWarButaiInfoTexts& t);
    void UpdateRest(const CWarButaiInfoTexts& t);
    void Show(int id, bool on);
    void SetField(int cache, const std::string& text);
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnShowBushou();
    afx_msg void OnDestroy();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    DECLARE_MESSAGE_MAP()

    CDIBStatic m_portrait, m_crest;
    CDIBStatic m_labels[16];
    CColorStatic m_texts[18];
    CDIBButton m_bushouButton;
    // The text last written to the control of the same index. Code that writes a control directly
    // must bring its entry into line.
    std::string m_cache[18];
    // Serves only to decide whether the portrait must be loaded; null after opening forces a load.
    CWarButai* m_lastShown = nullptr;
    CWarButai* m_unit = nullptr;
    // The house whose crest is loaded, which may be hidden at the moment.
    CDaimyouHandle m_crestHouse;
    CWarButai* m_pinned = nullptr;
    // m_pinned counts only while this is not 0, since the pin can be switched off with the pointer
    // left in place.
    int m_pin = 0;
    int m_portraitLoads = 0, m_crestLoads = 0;
    CWarPanelOwner* m_owner = nullptr;
    CVesk5WarView* m_view = nullptr;
};

class CWarGundanInfoDlg : public CVesk5Dlg {
    DECLARE_DYNCREATE(CWarGundanInfoDlg)
public:
    explicit CWarGundanInfoDlg(CWnd* parent = nullptr);
    ~CWarGundanInfoDlg() override;
    void SetOwner(CWarPanelOwner* owner) { m_owner = owner; }
    int Refresh();

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;

protected:
    void ShowArmy(int side, const CWarGundan* army);
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDestroy();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    DECLARE_MESSAGE_MAP()

    CDIBStatic m_crest[2], m_face[2];
    CColorStatic m_clan[2], m_name[2], m_troops[2], m_units[2], m_morale[2], m_supplies[2];
    CDIBButton m_close;
    std::string m_cache[6];
    CWarPanelOwner* m_owner = nullptr;
};

class CWarSmallMapCtrl : public CVOCtrl {
public:
    CWarSmallMapCtrl();
    ~CWarSmallMapCtrl() override;

    int Attach(CWnd* dialog, UINT itemId, int rotation, CWarGundan* ownArmy, SIZE field, CSize cells);
    void UpdateButai(int rotation, const CWarButaiPtrList& first, const CWarButaiPtrList& second);
    void ShowViewRect(const RECT& field);
    bool IsAttached() const { return m_geometry.IsReady(); }
    const CWarSmallMapGeometry& GetGeometry() const { return m_geometry; }
    RECT GetFrameRect() const { return m_frame; }
    CVisualObject* FindMarker(const CWarButai* unit);
    CVisualObjectList* GetObjectList() override { return &m_objects; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void UpdateMarker(CWarButai* unit);
    void DropLeavers(const CWarButaiPtrList& list, int flag);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    int m_rotation = 0;
    CWarGundan* m_own = nullptr;
    // The frame as last placed, in the map's own pixels, not in those of the field.
    RECT m_frame = {0, 0, 0, 0};
    CWarSmallMapGeometry m_geometry;
    // UpdateMarker turns cells by the width; at 0 they are left unturned.
    CSize m_cells = CSize(0, 0);
    // Units of each side at the last update, own army first.
    int m_counts[2] = {0, 0};
    CAnimationList m_objects;
    CAnimationVONotify m_notify;
};

class CWarSmallMapDlg : public CVesk5Dlg {
    DECLARE_DYNCREATE(CWarSmallMapDlg)
public:
    explicit CWarSmallMapDlg(CWnd* parent = nullptr);
    ~CWarSmallMapDlg() override;
    void SetOwnerView(CWarPanelOwner* owner, CVesk5WarView* view)
    {
        m_owner = owner;
        m_view = view;
    }
    void UpdateMap();
    CWarSmallMapCtrl& GetMap() { return m_map; }

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CWarSmallMapCtrl m_map;
    CWarPanelOwner* m_owner = nullptr;
    CVesk5WarView* m_view = nullptr;
};
