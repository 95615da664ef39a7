// The framework document: pictures, files, windows and visual-object lists
// by window id, and the broadcasts to those windows.
#include "framework/GameDoc.h"

#include "framework/BufferedDIB.h"
#include "framework/DIB.h"
#include "framework/VisualObject.h"
#include "framework/win/VOWindow.h"

#include <vector>

IMPLEMENT_DYNCREATE(CGameDoc, CDocument)

namespace {
// The document's windows are picture windows; anything else is none.
CVOWindow* AsPictureWindow(CObject* pObject) { return DYNAMIC_DOWNCAST(CVOWindow, pObject); }

// The id a view answers to: a picture window's own, any other view's control id.
UINT ViewId(CView* pView)
{
    if (CVOWindow* w = AsPictureWindow(pView))
        return w->GetWindowId();
    return UINT(pView->GetDlgCtrlID());
}

void CloseAndDelete(CFile* file)
{
    // A CFile that holds no open handle must not be closed, only deleted.
    if (file->m_hFile != CFile::hFileNull)
        file->Close();
    delete file;
}
}  // namespace

CGameDoc::CGameDoc()
{
    // The class library's maps as the game sizes them: 17 buckets, 10 nodes a block.
    m_backgrounds.InitHashTable(17, FALSE);
    // FALSE puts off allocating the buckets until the first entry is stored.
    m_extraPictures.InitHashTable(17, FALSE);
    m_backgroundFiles.InitHashTable(17, FALSE);
    m_windows.InitHashTable(17, FALSE);
    m_objectLists.InitHashTable(17, FALSE);
}

CGameDoc::~CGameDoc()
{
    // Empties the object lists but leaves them in their map, so the lists themselves are deleted
    // in the loop below.
    DeleteContents();
    for (POSITION pos = m_objectLists.GetStartPosition(); pos != nullptr;) {
        UINT id;
        CVisualObjectList* list;
        m_objectLists.GetNextAssoc(pos, id, list);
        DeleteListObjects(id, list);
        delete list;
    }
    m_objectLists.RemoveAll();
}

// Searches all views of the document, including ones that are not picture windows. Windows known
// only through RegisterWindow are found by GetWindow instead.
CView* CGameDoc::FindView(UINT id)
{
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
        CView* pView = GetNextView(pos);
        if (ViewId(pView) == id)
            return pView;
    }
    return nullptr;
}

CView* CGameDoc::GetView()
{
    return FindView(AFX_IDW_PANE_FIRST);
}

CVOWindow* CGameDoc::GetWindow(UINT id)
{
    CVOWindow* w = nullptr;
    return m_windows.Lookup(id, w) ? w : nullptr;
}

// Hands back the window that held the id before, or null. The document only keeps the pointer and
// does not own the window.
CVOWindow* CGameDoc::RegisterWindow(CVOWindow* w, UINT id)
{
    if (w == nullptr)
        return nullptr;
    w->SetDocument(this);
    CVOWindow* previous = GetWindow(id);
    m_windows[id] = w;
    return previous;
}

// Besides the window's link to the document, this gives up what is kept under the id: ReleaseId
// drops the background, its file and the object list with its objects.
int CGameDoc::UnregisterWindow(UINT id)
{
    CVOWindow* w = GetWindow(id);
    if (w == nullptr)
        return 0;
    w->SetDocument(nullptr);
    ReleaseId(id);
    return 1;
}

CDIB* CGameDoc::GetBackgroundPicture(UINT id)
{
    CDIB* p = nullptr;
    return m_backgrounds.Lookup(id, p) ? p : nullptr;
}

CFile* CGameDoc::GetBackgroundFile(UINT id)
{
    CFile* f = nullptr;
    return m_backgroundFiles.Lookup(id, f) ? f : nullptr;
}

void CGameDoc::RemoveBackgroundFile(UINT id)
{
    if (CFile* f = GetBackgroundFile(id)) {
        CloseAndDelete(f);
        m_backgroundFiles.RemoveKey(id);
    }
}

// Takes over the file. Setting the one already stored must do nothing, as it would otherwise be
// closed and deleted while still in the table; null just removes the entry.
void CGameDoc::SetBackgroundFile(CFile* file, UINT id)
{
    CFile* old = GetBackgroundFile(id);
    if (old == file)
        return;
    if (old != nullptr)
        CloseAndDelete(old);
    if (file != nullptr)
        m_backgroundFiles[id] = file;
    else
        m_backgroundFiles.RemoveKey(id);
}

int CGameDoc::SetBackgroundPicture(CDIB* p, UINT id)
{
    // Only a buffered picture reads from the id's file.
    if (p == nullptr || !p->IsKindOf(RUNTIME_CLASS(CBufferedDIB)))
        RemoveBackgroundFile(id);
    // The table takes over the caller's reference. Setting the same picture again releases
    // nothing, and the entry keeps the reference it had.
    CDIB* old = GetBackgroundPicture(id);
    if (old != nullptr && old != p)
        old->Release();
    // A null picture is stored as an entry too, which is why DeleteContents tests each pointer
    // before releasing it.
    m_backgrounds[id] = p;
    // A view with this id comes before a registered window. If neither exists, the picture just
    // waits in the table and the result is 1.
    if (CView* view = FindView(id)) {
        CVOWindow* w = AsPictureWindow(view);
        return w != nullptr ? w->SetBackground(p) : 1;
    }
    if (CVOWindow* w = GetWindow(id))
        return w->SetBackground(p);
    return 1;
}

void CGameDoc::RemoveBackgroundPicture(UINT id)
{
    if (CDIB* p = GetBackgroundPicture(id)) {
        p->Release();
    }
    // Outside the test above, so that an entry holding null is removed as well.
    m_backgrounds.RemoveKey(id);
    RemoveBackgroundFile(id);
}

CDIB* CGameDoc::GetExtraPicture(UINT id)
{
    CDIB* p = nullptr;
    return m_extraPictures.Lookup(id, p) ? p : nullptr;
}

void CGameDoc::SetExtraPicture(CDIB* p, UINT id)
{
    // The old entry is released even when it is p: the caller's reference replaces it.
    if (CDIB* old = GetExtraPicture(id))
        old->Release();
    m_extraPictures[id] = p;
}

void CGameDoc::RemoveExtraPicture(UINT id)
{
    if (CDIB* p = GetExtraPicture(id))
        p->Release();
    m_extraPictures.RemoveKey(id);
}

// Offers no file name by default: OnNewDocument then starts without a background and
// OnOpenDocument goes on to the path it was given.
int CGameDoc::GetBackgroundFileName(CString&)
{
    return 0;
}

// With 0, LoadBackgroundPicture makes a plain CBufferedDIB; any other result makes a CMapDIB that
// gets the record filled in here.
int CGameDoc::GetMapInfo(MAPINFORECORD*, LPCSTR, UINT)
{
    return 0;
}

// Reads the picture whole, or buffered with its file kept open. A failed load returns null and
// leaves the id's present picture and file as they were. The returned pointer carries no reference
// for the caller: the document holds it.
CDIB* CGameDoc::LoadBackgroundPicture(LPCSTR path, BOOL buffered, UINT id)
{
    if (!buffered) {
        CDIB* p = new CDIB;
        if (!p->LoadFile(path)) {
            delete p;
            return nullptr;
        }
        // This reference is the one the table takes over. Storing the unbuffered picture also
        // closes any file left under the id.
        p->Retain();
        SetBackgroundPicture(p, id);
        return p;
    }
    MAPINFORECORD info = {};
    CBufferedDIB* p;
    if (GetMapInfo(&info, path, id)) {
        CMapDIB* map = new CMapDIB;
        map->SetMapInfoRecord(&info);
        p = map;
    } else {
        p = new CBufferedDIB;
    }
    CFile* file = new CFile;
    if (!file->Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        delete file;
        delete p;
        return nullptr;
    }
    if (!p->ReadFromFile(file)) {
        CloseAndDelete(file);
        delete p;
        return nullptr;
    }
    // The file stays open: the picture reads from it whenever it scrolls.
    SetBackgroundFile(file, id);
    // The file is already stored at this point. SetBackgroundPicture leaves it there because the
    // picture is a CBufferedDIB, while another kind would have it closed.
    p->Retain();
    SetBackgroundPicture(p, id);
    return p;
}

// Always reads the whole file, so no file is kept for the id. If that fails, the earlier extra
// picture stays.
CDIB* CGameDoc::LoadExtraPicture(LPCSTR path, int, UINT id)
{
    CDIB* p = new CDIB;
    if (!p->LoadFile(path)) {
        delete p;
        return nullptr;
    }
    p->Retain();
    SetExtraPicture(p, id);
    return p;
}

CVisualObjectList* CGameDoc::FindObjectList(UINT id)
{
    CVisualObjectList* list = nullptr;
    return m_objectLists.Lookup(id, list) ? list : nullptr;
}

// Creates the list on first use and does not return null. Code that only wants to know whether
// there is a list uses FindObjectList.
CVisualObjectList* CGameDoc::GetObjectList(UINT id)
{
    if (CVisualObjectList* list = FindObjectList(id))
        return list;
    // The owner passed here also becomes the owner of the objects inserted later, so their changes
    // are reported to it.
    CVisualObjectList* list = new CVisualObjectList(GetListOwner(), id);
    m_objectLists[id] = list;
    return list;
}

int CGameDoc::DeleteObjectList(UINT id)
{
    CVisualObjectList* list = FindObjectList(id);
    if (list == nullptr)
        return 0;
    // Deleting a list does not delete its objects, so they have to go first.
    DeleteListObjects(id, list);
    delete list;
    m_objectLists.RemoveKey(id);
    return 1;
}

void CGameDoc::DeleteListObjects(UINT, CVisualObjectList* list)
{
    list->DeleteAll(TRUE);
}

int CGameDoc::ReleaseId(UINT id)
{
    // An id answers either to a view or to a registered window. Only in the view's case is there
    // an extra picture to drop here.
    if (FindView(id) == nullptr)
        m_windows.RemoveKey(id);  // the window itself is not touched
    else
        RemoveExtraPicture(id);
    RemoveBackgroundFile(id);
    if (CDIB* p = GetBackgroundPicture(id))
        p->Release();
    m_backgrounds.RemoveKey(id);
    // The result tells only whether the id had an object list, not whether anything else was
    // released.
    return DeleteObjectList(id);
}

// The class library calls this before a new or opened document is filled, and the destructor calls
// it too. Registered windows stay, and as the lists survive, pointers from GetObjectList remain
// valid.
void CGameDoc::DeleteContents()
{
    for (auto* table : {&m_backgrounds, &m_extraPictures}) {
        for (POSITION pos = table->GetStartPosition(); pos != nullptr;) {
            UINT id;
            CDIB* p;
            table->GetNextAssoc(pos, id, p);
            if (p != nullptr)
                p->Release();
        }
        // Cleared only after the loop, which needs the entries in place while it walks them.
        table->RemoveAll();
    }
    for (POSITION pos = m_backgroundFiles.GetStartPosition(); pos != nullptr;) {
        UINT id;
        CFile* f;
        m_backgroundFiles.GetNextAssoc(pos, id, f);
        CloseAndDelete(f);
    }
    m_backgroundFiles.RemoveAll();
    // The lists stay; their objects go.
    for (POSITION pos = m_objectLists.GetStartPosition(); pos != nullptr;) {
        UINT id;
        CVisualObjectList* list;
        m_objectLists.GetNextAssoc(pos, id, list);
        DeleteListObjects(id, list);
    }
    CDocument::DeleteContents();
}

BOOL CGameDoc::OnNewDocument()
{
    // The base class empties the document through DeleteContents, so the background has to be
    // loaded after it.
    if (!CDocument::OnNewDocument())
        return FALSE;
    CString name;
    if (GetBackgroundFileName(name))
        return LoadBackgroundPicture(name, TRUE, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

BOOL CGameDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    CString name;
    // A name offered here takes the place of the path: the background is loaded and the base class
    // does not read a file. With neither a name nor a path, opening succeeds with nothing loaded.
    if (GetBackgroundFileName(name))
        return LoadBackgroundPicture(name, TRUE, AFX_IDW_PANE_FIRST) != nullptr;
    if (lpszPathName != nullptr)
        return CDocument::OnOpenDocument(lpszPathName);
    return TRUE;
}

// Calls fn on the picture views first, then on the registered windows. For all ids the results are
// joined bit by bit, so 1, 0 and 4 give 5. For a single id the first match answers alone and ends
// the search; no match gives 0.
template <class Fn>
int CGameDoc::Broadcast(UINT key, Fn fn)
{
    int combined = 0;
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
        CVOWindow* view = AsPictureWindow(GetNextView(pos));
        if (view == nullptr)
            continue;
        if (key == GAMEDOC_ALL_IDS)
            combined |= fn(view);
        else if (view->GetWindowId() == key)
            return fn(view);
    }
    for (POSITION pos = m_windows.GetStartPosition(); pos != nullptr;) {
        UINT id;
        CVOWindow* w;
        m_windows.GetNextAssoc(pos, id, w);
        if (key == GAMEDOC_ALL_IDS)
            combined |= fn(w);
        else if (id == key)
            return fn(w);
    }
    return combined;
}

int CGameDoc::UpdateViews(int type, int a, int b, int c, UINT key)
{
    return Broadcast(key, [&](CVOWindow* w) { return w->Update(type, a, b, c); });
}

int CGameDoc::BeginUpdate(UINT key)
{
    return Broadcast(key, [](CVOWindow* w) { return w->BeginUpdate(); });
}

int CGameDoc::EndUpdate(UINT key)
{
    return Broadcast(key, [](CVOWindow* w) { return w->EndUpdate(); });
}

int CGameDoc::BroadcastPaletteMessage(UINT msg, WPARAM wParam, LPARAM lParam, UINT key)
{
    // The picture windows in broadcast order: the views, then the registered windows.
    struct Target {
        CWnd* wnd;
        UINT id;
        bool isView;
    };
    // Gathered into one list so that the checks and early exits below treat both kinds of window
    // alike.
    std::vector<Target> targets;
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
        if (CVOWindow* view = AsPictureWindow(GetNextView(pos)))
            targets.push_back({view, view->GetWindowId(), true});
    }
    for (POSITION pos = m_windows.GetStartPosition(); pos != nullptr;) {
        UINT id;
        CVOWindow* w;
        m_windows.GetNextAssoc(pos, id, w);
        targets.push_back({w, id, false});
    }
    // A palette change caused by our own windows needs no answer.
    if (msg == WM_PALETTECHANGED && !m_bPaletteBroadcast) {
        // With WM_PALETTECHANGED, wParam is the window that realised its palette. Passing its
        // message on to the others could make them answer one another in turn.
        for (const Target& t : targets) {
            if (t.wnd != nullptr && t.wnd->m_hWnd == reinterpret_cast<HWND>(wParam))
                return 0;
        }
    }
    // While this is set, a WM_PALETTECHANGED that arrives during the sends below is passed on even
    // if one of these windows caused it. Each return after this point clears it.
    if (msg == WM_QUERYNEWPALETTE)
        m_bPaletteBroadcast = 1;
    int answer = 0;
    for (const Target& t : targets) {
        // A window object may be known here without having a window on screen, and then cannot
        // receive messages.
        if (t.wnd == nullptr || t.wnd->m_hWnd == nullptr)
            continue;
        if (key != GAMEDOC_ALL_IDS) {
            if (t.id != key)
                continue;
            // A single target's answer is returned as it is, while a broadcast to all ids stops at
            // the first non-zero answer and returns 1.
            answer = int(t.wnd->SendMessage(msg, wParam, lParam));
            m_bPaletteBroadcast = 0;
            return answer;
        }
        answer = int(t.wnd->SendMessage(msg, wParam, lParam));
        if (answer != 0) {
            m_bPaletteBroadcast = 0;
            return 1;
        }
        // The active frame's view realised nothing: nobody else needs to.
        if (t.isView && msg == WM_QUERYNEWPALETTE) {
            CFrameWnd* frame = t.wnd->GetParentFrame();
            if (frame != nullptr && ::GetActiveWindow() == frame->m_hWnd) {
                m_bPaletteBroadcast = 0;
                return 0;
            }
        }
    }
    m_bPaletteBroadcast = 0;
    return answer;
}

int CGameDoc::RemapBackgroundColours(int len, BYTE* data, UINT id)
{
    CDIB* p = GetBackgroundPicture(id);
    // An id without a background picture gives 0, and nothing is remapped.
    return p != nullptr ? p->RemapColours(len, data) : 0;
}
