#pragma once
// How the computer players choose generals: take a set, keep those that pass
// a filter, order them by a score, take the best from the head.

#include "world/HandleLists.h"

class CBushouCandidateList : public CBushouList {
public:
    CBushouCandidateList() = default;
    virtual ~CBushouCandidateList() = default;

    int Select(Filter filter, Key score, int32_t arg, int direction, CBushouList* source, int append);
    int CopyValid(const CBushouList* source);
    int CollectAllIf(Filter filter, int32_t arg);
    int FilterFrom(const CBushouList& source, Filter filter, int32_t arg);
    int SelectFromList(const CBushouList& source, Filter filter, int32_t arg);
    int DropDaimyouHeads();
};

int32_t ScoreAdministrator(CBushouHandle general, int32_t arg);
int32_t ScoreAllRounder(CBushouHandle general, int32_t arg);
