#pragma once
// The ids of a handle list, in order and blank-separated, for comparing
// lists in test messages.
#include "platform/core/List.h"

#include <string>

template <class List>
std::string Ids(const List& list)
{
    std::string s;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        s += (s.empty() ? "" : " ") + std::to_string(list.GetNext(pos)->GetId());
    return s;
}
