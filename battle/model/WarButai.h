#pragma once
// The interface through which all battle code talks to one battle unit. Battle
// units are referred to by address; every one that exists answers valid.

#include "runtime/TypedObject.h"

class CWarButai : public CTypedObject {
public:
    CWarButai() = default;
    ~CWarButai() override = default;
    CWarButai(const CWarButai&) = delete;
    CWarButai& operator=(const CWarButai&) = delete;
};
