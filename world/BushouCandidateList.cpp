/*
 * Builds sets of generals by running a filter over another list or over the id range, and can then
 * order them by a score. Select is the entry point: it chooses the source, replaces or appends,
 * and sorts last. The two score functions at the end have the signature that Select's sort key is
 * called with, and arg is handed to filter and score alike.
 */
#include "world/BushouCandidateList.h"

#include "world/Bushou.h"

int CBushouCandidateList::CopyValid(const CBushouList* source)
{
    // Clearing comes first, so the source must be a different list from this one.
    RemoveAll();
    if (!source || source->GetCount() == 0)
        return 0;
    for (POSITION pos = source->GetHeadPosition(); pos;) {
        CBushouHandle g = source->GetNext(pos);
        if (IsValidBushou(g))
            AddTail(g);
    }
    return static_cast<int>(GetCount());
}

int CBushouCandidateList::CollectAllIf(Filter filter, int32_t arg)
{
    for (int id = 0; id <= 930; ++id) {
        CBushouHandle g(id);
        // The search keeps a general already in the list from being added twice when Select
        // appends.
        if (IsValidBushou(g) && filter(g, arg) && !FindPosition(g, nullptr, nullptr))
            AddTail(g);
    }
    return static_cast<int>(GetCount());
}

int CBushouCandidateList::FilterFrom(const CBushouList& source, Filter filter, int32_t arg)
{
    if (source.GetCount() == 0)
        return 0;
    for (POSITION pos = source.GetHeadPosition(); pos;) {
        CBushouHandle g = source.GetNext(pos);
        if (IsValidBushou(g) && filter(g, arg))
            AddTail(g);
    }
    return static_cast<int>(GetCount());
}

int CBushouCandidateList::SelectFromList(const CBushouList& source, Filter filter, int32_t arg)
{
    RemoveAll();
    return FilterFrom(source, filter, arg);
}

int CBushouCandidateList::Select(Filter filter, Key score, int32_t arg, int direction, CBushouList* source,
                                 int append)
{
    int count = 0;
    // SelectFromList empties this list before reading its source, so filtering a list into itself
    // has to go through a copy.
    if (source == this) {
        CBushouCandidateList copy;
        copy.CopyValid(this);
        count = append ? FilterFrom(copy, filter, arg) : SelectFromList(copy, filter, arg);
    } else if (source) {
        count = append ? FilterFrom(*source, filter, arg) : SelectFromList(*source, filter, arg);
    } else {
        count = append ? CollectAllIf(filter, arg) : CollectIf(filter, arg);
    }
    // Sorts the whole list, earlier entries included when appending. Without a score the collected
    // order stands.
    if (count > 1 && score)
        Sort(score, arg, direction);
    return count;
}

int CBushouCandidateList::DropDaimyouHeads()
{
    for (POSITION pos = GetHeadPosition(); pos;) {
        // GetNext moves pos on before the removal, so the walk does not depend on the removed
        // node.
        CBushouHandle g = GetNext(pos);
        if (g->IsDaimyou())
            RemoveHandle(g);
    }
    return static_cast<int>(GetCount());
}

int32_t ScoreAdministrator(CBushouHandle general, int32_t)
{
    // Politics 80 with the agriculture and construction skills scores 80 + 25 + 20 = 125.
    int32_t score = general->GetPolitics();
    if (general->HasAgricultureSkill())
        score += 25;
    if (general->HasCommerceSkill())
        score += 25;
    if (general->HasConstructionSkill())
        score += 20;
    return score;
}

int32_t ScoreAllRounder(CBushouHandle general, int32_t arg)
{
    int32_t score = general->GetPolitics() + general->GetBattle() + general->GetCommand()
                    + general->GetIntelligence();
    // A non-zero arg counts skills too, 20 each, so five skills add 100.
    if (arg) {
        score += general->HasAgricultureSkill() ? 20 : 0;
        score += general->HasCommerceSkill() ? 20 : 0;
        score += general->HasConstructionSkill() ? 20 : 0;
        score += general->HasRecruitSkill() ? 20 : 0;
        score += general->HasDiplomacySkill() ? 20 : 0;
    }
    return score;
}
