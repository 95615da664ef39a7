// The document with its views, and the single-document template.
#include "platform/win/AfxWin.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"

#include <cstring>

// Keeps a document tied to its views and its template, and carries it through new, open, save and
// close. OpenDocumentFile is the main entry: it reuses the template's one document or creates
// document and frame together, fills the document, and last has the frame updated and shown. Views
// and document point at each other, and AddView and RemoveView keep both ends in step; AddDocument
// and RemoveDocument do the same for template and document. Closing destroys the frames until the
// view list is empty, and m_bAutoDelete decides whether the document then deletes itself.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

namespace {
// The n-th line of a resource string ("title\ndocument name\n...").
CString ResourceSubString(UINT nID, int index)
{
    // A longer string is cut to 511 characters and the terminator; a missing or empty one gives an
    // empty result.
    char buffer[512];
    if (::LoadStringA(AfxGetResourceHandle(), nID, buffer, sizeof buffer) <= 0)
        return CString();
    const char* p = buffer;
    // Each round steps past one newline: with "Game\nSave\nMore" and index 1, p ends at "Save" and
    // the next newline limits the result to its 4 characters. Too few lines give an empty string.
    for (int i = 0; i < index; i++) {
        p = std::strchr(p, '\n');
        if (p == nullptr)
            return CString();
        ++p;
    }
    const char* end = std::strchr(p, '\n');
    CString out(p);
    return end != nullptr ? out.Left(int(end - p)) : out;
}
}  // namespace

CDocument::~CDocument()
{
    // Views outliving their document must not reach it.
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;)
        static_cast<CView*>(m_viewList.GetNext(pos))->m_pDocument = nullptr;
    m_viewList.RemoveAll();
    // A virtual call: CSingleDocTemplate also forgets its m_pOnlyDoc, which makes room for a new
    // document.
    if (m_pDocTemplate != nullptr)
        m_pDocTemplate->RemoveDocument(this);
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.GetHeadPosition();
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
}

// The view must not belong to a document yet. Both links are in place before OnChangedViewList
// runs, so an override sees the finished list.
void CDocument::AddView(CView* pView)
{
    ASSERT(pView->m_pDocument == nullptr);
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

// Unlinks both ends, then reports the change. If this was the last view of an auto-delete
// document, OnChangedViewList closes and deletes it, so the caller must not use the document
// afterwards.
void CDocument::RemoveView(CView* pView)
{
    ASSERT(pView->m_pDocument == this);
    POSITION pos = m_viewList.Find(pView);
    if (pos != nullptr)
        m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    // The last view gone closes an auto-delete document.
    if (m_viewList.IsEmpty() && m_bAutoDelete)
        OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
        // GetNextView has moved pos on before OnUpdate runs, so the view being updated may leave
        // the list, but the one after it must stay. A null pSender leaves no view out.
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    CFile file;
    CFileException fe;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe))
        return FALSE;
    // Done only once the file is open: a path that cannot be opened leaves the current contents
    // and flag as they were.
    DeleteContents();
    SetModifiedFlag(TRUE);  // dirty while it loads
    try {
        CArchive loadArchive(&file, CArchive::load);
        Serialize(loadArchive);
        loadArchive.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        // A half-read document is emptied again rather than left with part of the file.
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    CFile file;
    CFileException fe;
    if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe))
        return FALSE;
    try {
        CArchive saveArchive(&file, CArchive::store);
        Serialize(saveArchive);
        // Both closes sit inside the try, so an exception from either counts as a failed save and
        // the modified flag is not cleared.
        saveArchive.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Not deleted while its frames close.
    BOOL bAutoDelete = m_bAutoDelete;
    // With the flag on, the last RemoveView would reach OnChangedViewList, enter this method again
    // and delete the document while the loop still uses its list.
    m_bAutoDelete = FALSE;
    // The head is read anew each round, because destroying one frame can take several views off
    // the list.
    while (!m_viewList.IsEmpty()) {
        CView* pView = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != nullptr) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        } else {
            pView->DestroyWindow();
        }
        // A view whose window could not go is let go all the same.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);
    }
    // The former setting decides the end: with the flag off the document is only emptied and the
    // object stays; with it on nothing may touch the object after the delete.
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // A document without a path is named by its title in the question.
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    CString prompt;
    prompt.Format("是否儲存對 %s 的變更？", static_cast<LPCSTR>(name));
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        if (!m_strPathName.IsEmpty() && !OnSaveDocument(m_strPathName))
            return FALSE;
        break;
    default:
        break;
    }
    return TRUE;
}

// CFrameWnd::OnClose asks here before it destroys anything; FALSE keeps the frame open.
BOOL CDocument::CanCloseFrame(CFrameWnd*)
{
    return SaveModified();
}

// Has each view's frame rebuild its caption at once; a frame holding several of the views is
// refreshed once for each.
void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
        if (CFrameWnd* pFrame = GetNextView(pos)->GetParentFrame())
            pFrame->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL)
{
    m_strPathName = lpszPathName;
    // "C:\data\one.sav" has its last backslash at 7, so the title becomes "one.sav"; a path
    // without a backslash is the title as it stands.
    int slash = m_strPathName.ReverseFind('\\');
    SetTitle(slash >= 0 ? static_cast<LPCSTR>(m_strPathName.Mid(slash + 1)) : lpszPathName);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// --- Templates.

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

// Reached from ~CDocument, when the derived part of pDoc is already gone, so an override may use
// no more than the CDocument members.
void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* pObject = m_pDocClass != nullptr ? m_pDocClass->CreateObject() : nullptr;
    CDocument* pDocument = DYNAMIC_DOWNCAST(CDocument, pObject);
    if (pDocument == nullptr) {
        // Frees an object of the wrong class; after a failed creation pObject is null and the
        // delete does nothing.
        delete pObject;
        return nullptr;
    }
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    // Travels through LoadFrame to CFrameWnd::OnCreate, which makes the view from it. It lives on
    // this stack, so nobody may keep its address.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* pObject = m_pFrameClass != nullptr ? m_pFrameClass->CreateObject() : nullptr;
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pObject);
    if (pFrame == nullptr) {
        delete pObject;
        return nullptr;
    }
    // A frame that fails deletes itself (PostNcDestroy).
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first refusal; documents after it are not asked.
BOOL CDocTemplate::SaveAllModified()
{
    for (POSITION pos = GetFirstDocPosition(); pos != nullptr;) {
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    // GetNextDoc moves pos on before the document closes, since OnCloseDocument may delete it.
    for (POSITION pos = GetFirstDocPosition(); pos != nullptr;)
        GetNextDoc(pos)->OnCloseDocument();
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // Clears the link directly, so that a document outliving the template does not call
    // RemoveDocument on it.
    if (m_pOnlyDoc != nullptr)
        m_pOnlyDoc->m_pDocTemplate = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    return m_pOnlyDoc == nullptr ? nullptr : BEFORE_START_POSITION;
}

// BEFORE_START_POSITION is a marker for the one document, not a list node. Nulling rPos ends the
// walk, so a loop over this template runs at most once.
CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    CDocument* pDoc = rPos == BEFORE_START_POSITION ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return pDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    ASSERT(m_pOnlyDoc == nullptr);
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    ASSERT(m_pOnlyDoc == pDoc);
    CDocTemplate::RemoveDocument(pDoc);
    m_pOnlyDoc = nullptr;
}

// Takes the second line of the template's resource string (index 1, counted from 0), or a fixed
// name when that line is missing or empty.
void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name = ResourceSubString(m_nIDResource, 1);
    pDocument->SetTitle(name.IsEmpty() ? "未命名" : static_cast<LPCSTR>(name));
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = nullptr;
    CFrameWnd* pFrame = nullptr;
    BOOL bCreated = FALSE;
    if (m_pOnlyDoc != nullptr) {
        // The one document is reused with its frame.
        pDocument = m_pOnlyDoc;
        // Asked before anything is replaced; a cancel ends the call here.
        if (!pDocument->SaveModified())
            return nullptr;
        // Null when the main window is not a CFrameWnd; the reused document then gets a new frame
        // below.
        pFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    } else {
        pDocument = CreateNewDocument();
        bCreated = TRUE;
    }
    if (pDocument == nullptr) {
        AfxMessageBox("無法建立空白文件。");
        return nullptr;
    }
    if (pFrame == nullptr) {
        BOOL bAutoDelete = pDocument->m_bAutoDelete;
        // Otherwise a failing frame that loses its view could delete the document through
        // OnChangedViewList, and the delete below would hit it a second time.
        pDocument->m_bAutoDelete = FALSE;  // kept if the frame fails
        pFrame = CreateNewFrame(pDocument, nullptr);
        pDocument->m_bAutoDelete = bAutoDelete;
        if (pFrame == nullptr) {
            AfxMessageBox("無法建立空白文件。");
            delete pDocument;
            return nullptr;
        }
    }
    if (lpszPathName == nullptr) {
        SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument()) {
            if (bCreated)
                pFrame->DestroyWindow();  // takes the document along
            return nullptr;
        }
    } else {
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            if (bCreated)
                pFrame->DestroyWindow();
            return nullptr;
        }
        // Set only after a successful load, so a failed open keeps the former path and title.
        pDocument->SetPathName(lpszPathName);
    }
    CWinThread* pThread = AfxGetThread();
    // Must precede InitialUpdateFrame, which compares m_pMainWnd with the frame to apply the
    // program's start-up show state.
    if (bCreated && pThread != nullptr && pThread->m_pMainWnd == nullptr)
        pThread->m_pMainWnd = pFrame;
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
