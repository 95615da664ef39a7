/*
 * Routes the battle view's input to the handler on top of the pile and decides when handlers are
 * deleted. An event method first calls ApplyPending, then stores the event's data in the stack
 * (idle has none) and calls the top handler through Run; the handler reads the data back from the
 * stack. Run lists the handlers being called in m_running, and Dispose parks a handler found there
 * in m_retired instead of deleting it. The facing helpers turn the pointer's place into a map
 * direction.
 */
#include "battle/flow/WarMouseHandlerStack.h"

#include "battle/flow/WarMouseHandler.h"
#include "battle/flow/WarViewLayers.h"
#include "battle/flow/WarViewScene.h"
#include "battle/model/WarButai.h"

#include <algorithm>

void CWarMouseHandler::OnActivate(CWarMouseHandlerStack& stack)
{
    (void)stack;
    Activate();
}

void CWarMouseHandler::OnLButtonDown(CWarMouseHandlerStack& stack) { OnLeftDown(GetPointerCell(stack)); }

CPoint CWarMouseHandler::GetPointerCell(CWarMouseHandlerStack& stack)
{
    CWarViewScene* view = stack.GetView();
    return view ? view->GetCellAtClient(stack.GetPoint()) : CPoint(-1, -1);
}

int CWarMouseHandler::GetFacingToPointer(CWarMouseHandlerStack& stack, const CWarButai& unit)
{
    CWarViewScene* view = stack.GetView();
    CWarMapViewManager* manager = view ? view->GetLayerManager() : nullptr;
    if (!manager)
        return -1;
    const CPoint cell = unit.GetCell();
    const CPoint p = manager->GetCellTop(cell.x, cell.y, true);
    const POINT scroll = view->GetScrollPosition();
    // The scroll offset is added to the event point so that it can be compared with the unit's
    // place on the scrolled map.
    const CPoint q(stack.GetPoint().x + scroll.x, stack.GetPoint().y + scroll.y);
    int facing;
    if (p.y > q.y)
        facing = p.x < q.x ? 0 : 3;
    else
        facing = p.x < q.x ? 1 : 2;
    // Takes the view's rotation out; the mask wraps values below zero: facing 0 at rotation 1
    // gives -1 & 3 = 3.
    return (facing - manager->GetRotation()) & 3;
}

void CWarMouseHandler::TurnToPointer(CWarMouseHandlerStack& stack, CWarButai* unit)
{
    if (!unit)
        return;
    const int facing = GetFacingToPointer(stack, *unit);
    // A facing of 0 or more means that the view and its layer manager were found, so neither is
    // tested again.
    if (facing >= 0 && facing != unit->GetFacing())
        unit->TurnTo(facing, stack.GetView()->GetLayerManager());
}

CWarMouseHandlerStack::CWarMouseHandlerStack(CWarViewScene* view) : m_view(view) {}

CWarMouseHandlerStack::~CWarMouseHandlerStack()
{
    // Has to come before the last loop, because it may move a running handler to m_retired.
    DeleteAll();
    delete m_pendingHandler;
    for (CWarMouseHandler* h : m_retired)
        delete h;
}

void CWarMouseHandlerStack::Dispose(CWarMouseHandler* handler)
{
    if (!handler)
        return;
    // A handler that leaves the stack from inside its own event goes once the event returns.
    if (std::find(m_running.begin(), m_running.end(), handler) != m_running.end())
        m_retired.push_back(handler);
    else
        delete handler;
}

void CWarMouseHandlerStack::DeleteAll()
{
    std::vector<CWarMouseHandler*> handlers;
    handlers.swap(m_handlers);
    for (CWarMouseHandler* h : handlers)
        Dispose(h);
}

void CWarMouseHandlerStack::ApplyPending()
{
    if (!m_pending)
        return;
    CWarMouseHandler* next = m_pendingHandler;
    // Cleared before the callbacks below: these may call stack operations, which start with
    // ApplyPending and would otherwise apply the same request again.
    m_pendingHandler = nullptr;
    m_pending = false;
    if (!m_handlers.empty()) {
        if (CWarMouseHandler* top = m_handlers.back())
            top->OnDeactivate(*this);
        DeleteAll();
    }
    // A null replacement is pushed too and leaves one entry that drops events; m_pending is what
    // tells such a request from no request.
    m_handlers.push_back(next);
    if (next)
        next->OnActivate(*this);
}

CWarMouseHandlerStack& CWarMouseHandlerStack::PushLater(CWarMouseHandler* handler)
{
    // An earlier request is carried out first, not overwritten, so its handler is activated and
    // owned by the pile before the new one waits.
    ApplyPending();
    m_pendingHandler = handler;
    m_pending = true;
    return *this;
}

void CWarMouseHandlerStack::Push(CWarMouseHandler* handler)
{
    ApplyPending();
    if (CWarMouseHandler* top = GetTop())
        top->OnDeactivate(*this);
    m_handlers.push_back(handler);
    if (handler)
        handler->OnActivate(*this);
}

int CWarMouseHandlerStack::Pop()
{
    ApplyPending();
    if (m_handlers.empty())
        return 0;
    CWarMouseHandler* top = m_handlers.back();
    m_handlers.pop_back();
    if (top) {
        top->OnDeactivate(*this);
        Dispose(top);
    }
    // Null entries under the removed one go too: popping B from A, null, B makes A the top again.
    while (!m_handlers.empty() && !m_handlers.back())
        m_handlers.pop_back();
    if (CWarMouseHandler* now = GetTop())
        now->OnActivate(*this);
    return 1;
}

template <class Op>
int CWarMouseHandlerStack::Run(Op op)
{
    CWarMouseHandler* top = GetTop();
    if (!top)
        return 0;
    m_running.push_back(top);
    const int result = op(*top);
    m_running.pop_back();
    // Events can nest, so retired handlers are deleted only when the outermost call has returned;
    // until then one of them may still be running.
    if (m_running.empty()) {
        std::vector<CWarMouseHandler*> retired;
        retired.swap(m_retired);
        for (CWarMouseHandler* h : retired)
            delete h;
    }
    return result;
}

int CWarMouseHandlerStack::Cancel()
{
    ApplyPending();
    if (!GetTop())
        return 0;
    m_flags = 0;
    m_point = CPoint(-1, -1);
    return Run([this](CWarMouseHandler& h) { return h.OnCancel(*this); });
}

template <class Op>
void CWarMouseHandlerStack::Forward(unsigned flags, CPoint point, Op op)
{
    ApplyPending();
    if (!GetTop())
        return;
    m_flags = flags;
    m_point = point;
    Run([&](CWarMouseHandler& h) {
        op(h);
        return 0;
    });
}

void CWarMouseHandlerStack::OnLButtonDown(unsigned flags, CPoint point)
{
    Forward(flags, point, [this](CWarMouseHandler& h) { h.OnLButtonDown(*this); });
}
void CWarMouseHandlerStack::OnLButtonDblClk(unsigned flags, CPoint point)
{
    Forward(flags, point, [this](CWarMouseHandler& h) { h.OnLButtonDblClk(*this); });
}
void CWarMouseHandlerStack::OnLButtonUp(unsigned flags, CPoint point)
{
    Forward(flags, point, [this](CWarMouseHandler& h) { h.OnLButtonUp(*this); });
}
void CWarMouseHandlerStack::OnRButtonDown(unsigned flags, CPoint point)
{
    Forward(flags, point, [this](CWarMouseHandler& h) { h.OnRButtonDown(*this); });
}
void CWarMouseHandlerStack::OnRButtonDblClk(unsigned flags, CPoint point)
{
    Forward(flags, point, [this](CWarMouseHandler& h) { h.OnRButtonDblClk(*this); });
}
void CWarMouseHandlerStack::OnRButtonUp(unsigned flags, CPoint point)
{
    Forward(flags, point, [this](CWarMouseHandler& h) { h.OnRButtonUp(*this); });
}
void CWarMouseHandlerStack::OnMouseMove(unsigned flags, CPoint point)
{
    Forward(flags, point, [this](CWarMouseHandler& h) { h.OnMouseMove(*this); });
}

void CWarMouseHandlerStack::OnIdle()
{
    ApplyPending();
    // The flags and point of the last event are left standing here, unlike in OnChar and Cancel.
    Run([this](CWarMouseHandler& h) {
        h.OnIdle(*this);
        return 0;
    });
}

void CWarMouseHandlerStack::OnChar(int character)
{
    ApplyPending();
    if (!GetTop())
        return;
    m_flags = 0;
    m_point = CPoint(-1, -1);
    m_char = character;
    Run([this](CWarMouseHandler& h) {
        h.OnChar(*this);
        return 0;
    });
}
