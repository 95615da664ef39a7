#pragma once
// The battle view's pile of input modes. Only the top handler gets events; a
// null entry stands for no handler, and events are then dropped. A
// replacement of the whole pile asked for with PushLater waits for the start
// of the next stack operation, so a handler may ask for its own replacement
// from inside its event and return normally. The stack owns its handlers.

#include "platform/core/Geometry.h"

#include <vector>

class CWarMouseHandler;
class CWarViewScene;

class CWarMouseHandlerStack {
public:
    explicit CWarMouseHandlerStack(CWarViewScene* view);
    // Deletes every handler and a pending one; nothing is deactivated.
    virtual ~CWarMouseHandlerStack();
    CWarMouseHandlerStack(const CWarMouseHandlerStack&) = delete;
    CWarMouseHandlerStack& operator=(const CWarMouseHandlerStack&) = delete;

    CWarMouseHandlerStack& PushLater(CWarMouseHandler* handler);
    void Push(CWarMouseHandler* handler);
    // 1 when there was an entry to remove.
    int Pop();
    CWarMouseHandler* GetTop() const { return m_handlers.empty() ? nullptr : m_handlers.back(); }
    int Cancel();
    bool HasPending() const { return m_pending; }
    int GetCount() const { return static_cast<int>(m_handlers.size()); }

    void OnLButtonDown(unsigned flags, CPoint point);
    void OnLButtonDblClk(unsigned flags, CPoint point);
    void OnLButtonUp(unsigned flags, CPoint point);
    void OnRButtonDown(unsigned flags, CPoint point);
    void OnRButtonDblClk(unsigned flags, CPoint point);
    void OnRButtonUp(unsigned flags, CPoint point);
    void OnMouseMove(unsigned flags, CPoint point);
    void OnIdle();
    void OnChar(int character);

    unsigned GetFlags() const { return m_flags; }
    CPoint GetPoint() const { return m_point; }
    int GetChar() const { return m_char; }
    CWarViewScene* GetView() const { return m_view; }

private:
    void ApplyPending();
    void DeleteAll();
    void Dispose(CWarMouseHandler* handler);
    template <class Op>
    int Run(Op op);
    template <class Op>
    void Forward(unsigned flags, CPoint point, Op op);

    unsigned m_flags = 0;
    CPoint m_point = CPoint(-1, -1);
    int m_char = 0;
    CWarViewScene* m_view;
    CWarMouseHandler* m_pendingHandler = nullptr;
    bool m_pending = false;
    std::vector<CWarMouseHandler*> m_handlers;
    // Handlers in an event now, and those that left the stack meanwhile.
    std::vector<CWarMouseHandler*> m_running;
    std::vector<CWarMouseHandler*> m_retired;
};
