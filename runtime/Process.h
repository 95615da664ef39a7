#pragma once
// The process chain: every long activity of the game (game flow, a month of
// turns, a player's turn, a command, an event, a scene, a battle) is a
// process that advances one step per idle pass and never blocks the pump.
//
// Processes form one line from the root the document owns down to the
// innermost, which alone is stepped and receives commands, messages and
// notifications. A process asks for a switch by naming a pending target (a
// new child, its parent, or a process started under the root); Run carries
// the switch out at the start of the next idle pass. So a process that ends
// itself, even from its first step, stays alive until that pass: nothing is
// freed in the middle of a step.
//
// Lifetime: a process with a parent is freed when its reference count falls
// to 0 in Release. The switch to a new child takes the one reference its
// parent's child link holds. The root is never freed by Release; its owner
// deletes it, and that releases the whole line below it.

#include "platform/core/Types.h"
#include "runtime/TypedObject.h"

#include <cstdint>

class CGameDoc;
class CGameView;
class CWnd;

class CProcess : public CTypedObject {
public:
    // A root process working for the document.
    explicit CProcess(CGameDoc* doc);
    // A child process; it works for its parent's document.
    explicit CProcess(CProcess* parent);
    ~CProcess() override;
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    // --- hooks for the derived processes
    // Called when another process names this one as a new switch target.
    virtual void OnActivate() {}
    // Asked when the process is linked (or, for a root, on its first run);
    // false drops it without its OnEnd.
    virtual bool CanStart() { return true; }
    virtual void Step() = 0;
    virtual void OnEnd() {}
    virtual LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnCommand(UINT id);
    virtual void OnNotify(int32_t code, int32_t a, int32_t b);
    // True while the process only waits for the player (a key, a click, a
    // timer message): the idle loop may then sleep until a message comes.
    virtual bool IsWaitingForInput() const { return false; }

    // --- links
    CProcess* GetParent() const { return m_parent; }
    CProcess* GetChild() const { return m_child; }
    CProcess* GetRoot();
    CProcess* GetInnermost();
    bool IsRoot() const { return m_parent == nullptr; }
    bool IsAncestorOf(const CProcess* p) const;
    bool IsDescendantOf(const CProcess* p) const;
    bool IsInLineWith(const CProcess* p) const;
    CGameDoc* GetDocument() const { return m_doc; }
    CGameView* GetMainView() const;
    CWnd* GetMainWnd() const;

    // --- reference counting
    int32_t AddRef();
    int32_t Release();
    int32_t GetRefCount() const { return m_refCount; }
    // Links p as the child and releases the child it replaces; p gains no
    // reference.
    void SetChild(CProcess* p);

    // --- switching
    // Names the next process to run; returns the previous pending target.
    // Use SwitchTo(newChild, true) to run a child, SwitchTo(GetParent(),
    // false) to end this process.
    CProcess* SwitchTo(CProcess* target, bool addRef);
    // Ends every process below the root at the next run and makes the target
    // the root's only child.
    CProcess* StartTopLevel(CProcess* target, bool addRef);
    bool HasPendingSwitch() const { return m_pending != this; }
    CProcess* GetPendingTarget() const { return m_pending; }
    // One idle pass, called on the root: the pending switch of the innermost
    // process, then one step of the (new) innermost. True when it was stepped.
    bool Run();

    // --- results
    int32_t SetResult(int32_t value);
    int32_t GetResult() const { return m_result; }
    // Stores the value in the first process of the line, from the root, whose
    // type id matches; false when there is none.
    bool SetResultByType(int32_t typeId, int32_t value);

    // --- input, called on the root; each reaches the innermost process
    LRESULT PostWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT PostCommand(UINT id);
    bool PostNotify(int32_t code, int32_t a, int32_t b);

protected:
    CGameDoc* m_doc = nullptr;

private:
    void Init(CGameDoc* doc, CProcess* parent);

    CProcess* m_parent = nullptr;
    CProcess* m_child = nullptr;
    CProcess* m_pending = nullptr;
    int32_t m_result = 0;
    int32_t m_refCount = 0;
};
