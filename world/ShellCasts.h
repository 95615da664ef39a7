#pragma once
// How portable processes see the window shell's own classes. The runtime's
// application host hands out the framework's document, view and main window;
// the shell installs these casts (a dynamic down-cast each) so that processes
// get the game's classes, or none when the object is of another class. Until
// a shell installs them, and in headless runs, every answer is none.

class CGameDoc;
class CGameView;
class CWnd;
class CVesk5Doc;
class CVesk5View;
class CVesk5MainView;
class CMainFrame;

class CShellCasts {
public:
    virtual ~CShellCasts() = default;
    virtual CVesk5Doc* ToVesk5Doc(CGameDoc* doc)
    {
        (void)doc;
        return nullptr;
    }
    // Any game view: logo, title, start-up, movie, main map or battle.
    virtual CVesk5View* ToVesk5View(CGameView* view)
    {
        (void)view;
        return nullptr;
    }
    // The main map view only.
    virtual CVesk5MainView* ToMainView(CGameView* view)
    {
        (void)view;
        return nullptr;
    }
    virtual CMainFrame* ToMainFrame(CWnd* wnd)
    {
        (void)wnd;
        return nullptr;
    }
};

// Never null.
CShellCasts& GetShellCasts();
// Installs the casts (not owned); nullptr puts the answer-none default back.
void SetShellCasts(CShellCasts* casts);
