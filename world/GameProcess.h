#pragma once
// The base of every process on the game side: the game flow and its steps,
// the turn driver, every command, event and scene. It reaches the document,
// the view in the main pane, the main window and the world in one call each,
// and shows the game's message popups.
//
// The popups go through the sink (runtime/UiSink.h); each returns when the
// player has closed it, so the chain stands still meanwhile.

#include "runtime/Process.h"
#include "world/Handles.h"

class CMainFrame;
class CVesk5Doc;
class CVesk5View;
class CWorld;

class CGameProcess : public CProcess {
public:
    // A root bound to the document (the game flow).
    explicit CGameProcess(CGameDoc* doc);
    // A child; it works for its parent's document.
    explicit CGameProcess(CProcess* parent);
    ~CGameProcess() override;

    // Each is none when the object is missing or of another class.
    CVesk5Doc* GetDocument() const;
    // Whichever game view fills the main pane now.
    CVesk5View* GetView() const;
    CMainFrame* GetMainFrame() const;
    // The document's world (the document registers it as the current one).
    CWorld* GetWorld() const;

    void ShowMessage(const char* text, int displayType);
    // Black on yellow; type 58 is shown as 16.
    void ShowNotice(const char* text, int displayType);
    // With the general's or princess's face; type 58 is shown as -1.
    void ShowBushouMessage(CBushouHandle general, const char* text, int displayType);
    void ShowHimeMessage(CHimeHandle princess, const char* text, int displayType);
    // The event message box with a picture (graphic id); type 58 is shown as -1.
    void ShowPictureMessage(int pictureId, const char* text, int displayType);

protected:
    // Hands the chain back to the parent; the state form also marks this
    // process finished (state 2), so a later step returns again at once.
    void ReturnToParent() { SwitchTo(GetParent(), false); }
    void ReturnToParent(int32_t& state)
    {
        state = 2;
        ReturnToParent();
    }
};

// The same popups for code that is no process (the document's own calls from
// dialogs); the display types are mapped as above.
void ShowGameMessageText(const char* text, int displayType);
void ShowGameNotice(const char* text, int displayType);
void ShowBushouFaceMessage(CBushouHandle general, const char* text, int displayType);
void ShowHimeFaceMessage(CHimeHandle princess, const char* text, int displayType);
void ShowGamePictureMessage(int pictureId, const char* text, int displayType);
