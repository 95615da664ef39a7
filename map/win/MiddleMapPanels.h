#pragma once
// The two picture panels under the middle map: the clan last picked and the
// castle last picked, each a background with a face, a few pictures and
// numbers over it. They take no input: the mouse goes on to the dialog.
#include "framework/VisualObject.h"
#include "framework/win/VOCtrl.h"
#include "runtime/AnimationVO.h"
#include "world/Handles.h"

class CGameDoc;

class CMiddlePanelCtrl : public CVOCtrl {
    DECLARE_DYNAMIC(CMiddlePanelCtrl)
public:
    CMiddlePanelCtrl() = default;
    ~CMiddlePanelCtrl() override;

    CVisualObjectList* GetObjectList() override { return &m_list; }
    BOOL IsAttached() const { return m_attached; }

protected:
    int AttachPanel(UINT itemId, CWnd* dialog, CGameDoc* doc, int background);
    // Redraws inside one batch.
    int Redraw();
    void AddPicture(CDIB* picture, int x, int y);
    void AddText(LPCSTR text, int width, int x, int y, bool right);
    void AddNumber(int value, int width, int x, int y);
    // The face, or a black 96 x 120 picture when there is none.
    void AddFace(CBushouHandle general, int x, int y);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CVisualObjectList m_list;
    CControlAnimationNotify m_notify;
    CGameDoc* m_doc = nullptr;
    BOOL m_attached = FALSE;
};

class CDaimyouPanelCtrl : public CMiddlePanelCtrl {
    DECLARE_DYNAMIC(CDaimyouPanelCtrl)
public:
    int Attach(UINT itemId, CWnd* dialog, CGameDoc* doc) { return AttachPanel(itemId, dialog, doc, 574); }
    int SetDaimyou(CDaimyouHandle daimyou);
    CDaimyouHandle GetDaimyou() const { return m_daimyou; }
    int OnRefresh() override;

private:
    CDaimyouHandle m_daimyou;
};

class CShiroPanelCtrl : public CMiddlePanelCtrl {
    DECLARE_DYNAMIC(CShiroPanelCtrl)
public:
    int Attach(UINT itemId, CWnd* dialog, CGameDoc* doc) { return AttachPanel(itemId, dialog, doc, 575); }
    int SetShiro(CShiroHandle castle);
    CShiroHandle GetShiro() const { return m_castle; }
    int OnRefresh() override;

private:
    CShiroHandle m_castle;
};
