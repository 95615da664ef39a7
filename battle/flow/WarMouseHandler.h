#pragma once
// An input mode of the battle view: the view's handler stack hands the top
// one the view's mouse and key events. Each operation gets the stack, which
// carries the event (flags, point, character) and the view.

#include "battle/model/WarViewInput.h"
#include "platform/core/Geometry.h"

class CWarButai;
class CWarMouseHandlerStack;

class CWarMouseHandler : public CWarViewInput {
public:
    virtual int OnCancel(CWarMouseHandlerStack& stack)
    {
        (void)stack;
        return 0;
    }
    // The handler has become the top of the stack, or stops being it.
    virtual void OnActivate(CWarMouseHandlerStack& stack);
    virtual void OnDeactivate(CWarMouseHandlerStack& stack) { (void)stack; }
    virtual void OnLButtonDown(CWarMouseHandlerStack& stack);
    virtual void OnLButtonDblClk(CWarMouseHandlerStack& stack) { (void)stack; }
    virtual void OnLButtonUp(CWarMouseHandlerStack& stack) { (void)stack; }
    virtual void OnRButtonDown(CWarMouseHandlerStack& stack) { (void)stack; }
    virtual void OnRButtonDblClk(CWarMouseHandlerStack& stack) { (void)stack; }
    virtual void OnRButtonUp(CWarMouseHandlerStack& stack) { (void)stack; }
    virtual void OnMouseMove(CWarMouseHandlerStack& stack) { (void)stack; }
    virtual void OnIdle(CWarMouseHandlerStack& stack) { (void)stack; }
    virtual void OnChar(CWarMouseHandlerStack& stack) { (void)stack; }

    // The simple form of the two that most handlers need: activation, and a
    // left press on the cell under the pointer (true when used).
    virtual void Activate() {}
    virtual bool OnLeftDown(CPoint cell)
    {
        (void)cell;
        return false;
    }

    // The battle cell of the topmost map object under the event point, as the
    // view's layers name it; (-1, -1) when none.
    static CPoint GetPointerCell(CWarMouseHandlerStack& stack);
    // The facing, in map directions, that points the unit at the event
    // point; ties go to the lower or left facing. -1 without a drawn map.
    static int GetFacingToPointer(CWarMouseHandlerStack& stack, const CWarButai& unit);
    // Turns the unit and its picture that way when it faces elsewhere.
    static void TurnToPointer(CWarMouseHandlerStack& stack, CWarButai* unit);
};
