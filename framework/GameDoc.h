#pragma once
// The framework document: under each window id it keeps the window's
// background picture, an extra picture, the open file of a buffered
// background, registered non-view windows and the visual-object list; it
// broadcasts updates, update batches and palette messages to the windows of
// one id or of all ids (-1).
#include "platform/win/AfxWin.h"

#include "platform/core/File.h"
#include "platform/core/Map.h"

class CDIB;
class CVOWindow;
class CVisualObjectList;
class CVisualObjectNotify;
struct MAPINFORECORD;

// The id of every window in a broadcast.
constexpr UINT GAMEDOC_ALL_IDS = 0xFFFFFFFF;

class CGameDoc : public CDocument {
    DECLARE_DYNCREATE(CGameDoc)
public:
    CGameDoc();
    ~CGameDoc() override;

    virtual CView* GetView();  // FindView (0xE900)
    virtual CVOWindow* GetWindow(UINT id);
    // 0 when w is not a CVOWindow; else the window registered under id before (or null).
    virtual CVOWindow* RegisterWindow(CVOWindow* w, UINT id);
    virtual int UnregisterWindow(UINT id);

    virtual CDIB* GetBackgroundPicture(UINT id);
    // Takes over the caller's reference on p.
    virtual int SetBackgroundPicture(CDIB* p, UINT id);
    virtual void RemoveBackgroundPicture(UINT id);
    virtual CDIB* GetExtraPicture(UINT id);
    virtual void SetExtraPicture(CDIB* p, UINT id);
    virtual void RemoveExtraPicture(UINT id);
    virtual CDIB* LoadBackgroundPicture(LPCSTR path, BOOL buffered, UINT id);
    virtual CDIB* LoadExtraPicture(LPCSTR path, int ignored, UINT id);
    virtual int GetBackgroundFileName(CString& out);
    virtual int GetMapInfo(MAPINFORECORD* info, LPCSTR path, UINT id);

    virtual CVisualObjectList* GetObjectList(UINT id);  // made on first use
    virtual int DeleteObjectList(UINT id);
    virtual CVisualObjectList* FindObjectList(UINT id);  // never makes one

    virtual int UpdateViews(int type, int a, int b, int c, UINT key);
    virtual int BroadcastPaletteMessage(UINT msg, WPARAM wParam, LPARAM lParam, UINT key);
    virtual void OnViewScrolled(const RECT*, UINT) {}
    // Called when a window goes: forgets everything kept under its id.
    virtual int ReleaseId(UINT id);
    virtual void DeleteListObjects(UINT id, CVisualObjectList* list);
    virtual CVisualObjectNotify* GetListOwner() { return nullptr; }
    // A notification for the game's deepest process (code and two values);
    // 0 when the document runs none.
    virtual int PostProcessMessage(int32_t code, int32_t a, int32_t b)
    {
        (void)code;
        (void)a;
        (void)b;
        return 0;
    }

    void DeleteContents() override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    void Serialize(CArchive&) override {}

    // The first view with the id: a picture window's own id, any other view's control id.
    CView* FindView(UINT id);
    CFile* GetBackgroundFile(UINT id);
    void SetBackgroundFile(CFile* file, UINT id);
    int BeginUpdate(UINT key);
    int EndUpdate(UINT key);
    int RemapBackgroundColours(int len, BYTE* data, UINT id);

protected:
    // The document's windows: views of class CGameView, then the registered windows.
    template <class Fn>
    int Broadcast(UINT key, Fn fn);
    void RemoveBackgroundFile(UINT id);

    CMap<UINT, UINT, CDIB*, CDIB*> m_backgrounds;
    CMap<UINT, UINT, CDIB*, CDIB*> m_extraPictures;
    CMap<UINT, UINT, CFile*, CFile*> m_backgroundFiles;
    CMap<UINT, UINT, CVOWindow*, CVOWindow*> m_windows;
    CMap<UINT, UINT, CVisualObjectList*, CVisualObjectList*> m_objectLists;
    int m_bPaletteBroadcast = 0;  // set while a WM_QUERYNEWPALETTE broadcast runs
};
