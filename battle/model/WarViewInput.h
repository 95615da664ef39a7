#pragma once
// An input mode of a drawn battle view: the battle flow's mouse handlers are
// ones. The model hands them to the view, which owns them; it never looks
// inside.

class CWarViewInput {
public:
    virtual ~CWarViewInput() = default;
};
