#pragma once
// What the portable runtime needs to know of the running application: its
// main window, its documents and its main view. The window build installs the
// real answers (runtime/win/); headless runs and tests keep the default, which
// has no window and no document, or install their own.

class CGameDoc;
class CGameView;
class CWnd;

class CAppHost {
public:
    virtual ~CAppHost() = default;
    // The application's thread has a main window.
    virtual bool HasMainWindow() { return false; }
    // The main window's active document when it is a CGameDoc, else none.
    virtual CGameDoc* GetActiveGameDoc() { return nullptr; }
    // The document's main pane view.
    virtual CGameView* GetMainView(CGameDoc* doc)
    {
        (void)doc;
        return nullptr;
    }
    virtual CWnd* GetMainWnd() { return nullptr; }
};

// Never null.
CAppHost& GetAppHost();
// Installs a host (not owned); nullptr puts the build's own back (in the
// window build it asks the class library's application).
void SetAppHost(CAppHost* host);
