#pragma once
// An input mode of the battle view: the view's handler stack hands the top
// one the view's mouse events, turned into battle cells.

#include "platform/core/Geometry.h"

class CWarMouseHandler {
public:
    virtual ~CWarMouseHandler() = default;
    // The handler has become the top of the stack.
    virtual void Activate() {}
    // A left press on the cell; true when the handler used it.
    virtual bool OnLeftDown(CPoint cell)
    {
        (void)cell;
        return false;
    }
};
