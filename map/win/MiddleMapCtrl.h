#pragma once
// The middle map control: the whole land at 3 x 2 pixels a cell with the
// provinces' markers, territories coloured by owner or by weather, name
// labels under the mouse, the province zoom and the pins, drawn as visual
// objects over graphic 952. What lies under a point and what a click picks
// is the model's; this draws it.
#include "framework/VisualObject.h"
#include "framework/win/VOCtrl.h"
#include "map/MiddleMapModel.h"
#include "runtime/AnimationVO.h"
#include "world/HandleLists.h"
#include "world/Handles.h"

class CGameDoc;
class CSprite;

// Object flags of the control, for removing groups of them.
enum : int { kMidLabel = 1, kMidSelection = 2, kMidZoom = 4, kMidCaption = 8 };

class CMiddleMapCtrl : public CVOCtrl {
    DECLARE_DYNAMIC(CMiddleMapCtrl)
public:
    explicit CMiddleMapCtrl(int mode = 0);
    ~CMiddleMapCtrl() override;

    // Takes over the dialog's item; 0 when it is missing or the background
    // picture cannot be made.
    int Attach(CWnd* dialog, UINT itemId, CGameDoc* doc);
    // Clears what was picked, reads "ColorMap.vrd".
    int LoadPictures();

    void Reset(int mode);
    void SetWeatherKind(int kind) { m_weatherKind = (kind >= 0 && kind <= 5) ? kind : 0; }
    void SetCandidates(const CShiroList& castles) { m_model.SetCandidates(castles); }
    void SetCandidateDaimyou(const CDaimyouList& daimyou) { m_model.SetCandidateDaimyou(daimyou); }
    void SetOwnMarking(int on) { m_ownMarking = on; }
    void SetColourAllOwners(int on) { m_colourAllOwners = on; }
    void SetFirstPin(CShiroHandle castle) { m_model.SetFirstPin(castle); }
    void SetSecondPin(CShiroHandle castle) { m_model.SetSecondPin(castle); }
    void SetPinChoice(int n) { m_model.SetPinChoice(n); }
    int GetPinChoice() const { return m_model.GetPinChoice(); }

    CShiroHandle GetSelectedShiro() const { return m_model.GetSelectedShiro(); }
    CShiroHandle GetCurrentShiro() const { return m_model.GetCurrentShiro(); }
    CDaimyouHandle GetCurrentDaimyou() const { return m_model.GetCurrentDaimyou(); }
    CDaimyouHandle GetSelectedOwner() const { return m_model.GetSelectedOwner(); }
    int GetMode() const { return m_model.GetMode(); }
    const CMiddleMapModel& GetModel() const { return m_model; }

    void ShowShiro(CShiroHandle castle);
    void ShowDaimyou(CDaimyouHandle daimyou);
    void ClearDaimyouChoices();
    // None removes it.
    void SetCaption(LPCSTR text);

    CVisualObjectList* GetObjectList() override { return &m_list; }
    int OnRefresh() override;

    // Objects with every bit of the mask; those with the tag and record.
    void RemoveObjectsByFlags(int mask);
    void RemoveObjectsByTag(int tag, int record);
    // The pin objects while they exist (none after their objects went).
    CVisualObject* GetPinObject(int i) const { return (i == 0 || i == 1) ? m_pins[i] : nullptr; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void ForwardToParent(UINT message, WPARAM wParam, CPoint point);
    void DeleteObjects(CObList& objects);
    CVisualObject* AddObject(CDIB* picture, int x, int y, int layer, int flags);
    CVisualObject* AddSprite(int graphic, int x, int y, int layer, int flags);
    CDIB* CastlePicture(CShiroHandle castle, bool markIndependent);
    void DrawCastleMarkers();
    void DrawTerritories();
    void DrawPins();
    void ArrangePins();
    void HighlightShiro(CShiroHandle castle);
    void HighlightDaimyou(CDaimyouHandle daimyou);
    void FrameAt(int province, int graphic);
    void DrawZoom();
    void ShowRelations(CShiroHandle picked);
    void Picked(const CMiddleMapModel::Result& r, CShiroHandle before);
    void ClearLabel();
    void UpdateLabel(int x, int y);
    void MakeLabel(LPCSTR text, const RECT& box, int x, int y, CDaimyouHandle owner);
    void MarkerBox(CShiroHandle castle, RECT& box) const;

    CMiddleMapModel m_model;
    int m_initialMode;
    int m_weatherKind = 0;
    int m_ownMarking = 0;
    int m_colourAllOwners = 0;
    CShiroHandle m_labelCastle;
    CCountryHandle m_labelCountry;
    CVisualObjectList m_list;
    CControlAnimationNotify m_notify;
    CGameDoc* m_doc = nullptr;
    CSprite* m_overlay = nullptr;
    CVisualObject* m_pins[2] = {nullptr, nullptr};
    BOOL m_attached = FALSE;
};
