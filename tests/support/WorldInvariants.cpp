#include "tests/support/WorldInvariants.h"

#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <map>
#include <set>
#include <sstream>

namespace {
const int kWalkLimit = 2000;

struct Checker {
    std::ostringstream problem;
    std::map<const void*, std::string> placeOf;

    bool Failed() const { return !problem.str().empty(); }

    // Walks a general chain by the members' own links from its first member.
    void GeneralChain(const std::string& name, CBushouHandle first, int count)
    {
        std::set<const void*> seen;
        int reached = 0;
        for (CBushouHandle g = first; IsValidBushou(g) && !Failed(); g = g->GetNextInCastle()) {
            const void* key = g.operator->();
            if (!seen.insert(key).second) {
                problem << name << ": cycle through general " << g->GetId();
                return;
            }
            auto placed = placeOf.emplace(key, name);
            if (!placed.second) {
                problem << "general " << g->GetId() << " is in " << placed.first->second << " and " << name;
                return;
            }
            if (++reached > kWalkLimit)
                return;
        }
        if (!Failed() && reached != count)
            problem << name << ": count " << count << " but " << reached << " members reached";
    }

    void UnitChain(const std::string& name, CUnitHandle first, int count)
    {
        std::set<const void*> seen;
        int reached = 0;
        for (CUnitHandle u = first; IsValidUnit(u) && !Failed(); u = u->GetNextInCastle()) {
            if (!seen.insert(u.operator->()).second) {
                problem << name << ": cycle through unit " << u->GetId();
                return;
            }
            auto placed = placeOf.emplace(u.operator->(), name);
            if (!placed.second) {
                problem << "unit " << u->GetId() << " is in " << placed.first->second << " and " << name;
                return;
            }
            ++reached;
        }
        if (!Failed() && reached != count)
            problem << name << ": count " << count << " but " << reached << " units reached";
    }
};

std::string Name(const char* what, int id)
{
    std::ostringstream s;
    s << what << " " << id;
    return s.str();
}
} // namespace

std::string CheckWorldInvariants(CWorld& world)
{
    Checker c;
    if (NullShiro.GetGeneralCount() || NullShiro.GetArrivedCount() || NullShiro.CountRonin(0)
        || NullShiro.GetUnitCount() || IsValidDaimyou(NullShiro.GetOwner()))
        return "the null castle was changed";
    if (NullDaimyou.CountCastles() != 0)
        return "the null daimyo holds castles";

    for (int id = 0; id < CWorld::ShiroCount && !c.Failed(); ++id) {
        CShiroHandle s;
        world.GetShiro(id, s);
        CBushouList first;
        s->GetGenerals(first);
        c.GeneralChain(Name("castle generals", id), first.GetCount() ? first.GetHead() : CBushouHandle(),
                       s->GetGeneralCount());
        CBushouList arrived;
        s->GetArrivedGenerals(arrived);
        c.GeneralChain(Name("castle arrivals", id), arrived.GetCount() ? arrived.GetHead() : CBushouHandle(),
                       s->GetArrivedCount());
        CBushouList ronin;
        s->GetRonin(ronin);
        c.GeneralChain(Name("castle ronin", id), ronin.GetCount() ? ronin.GetHead() : CBushouHandle(),
                       s->CountRonin(0));
        CUnitList units;
        s->GetUnits(units);
        c.UnitChain(Name("castle units", id), units.GetCount() ? units.GetHead() : CUnitHandle(), s->GetUnitCount());
        if (IsValidShiro(s) && IsValidDaimyou(s->GetOwner()) && !s->GetOwner()->HasCastle(s))
            c.problem << "castle " << id << " is not in its owner's chain";
    }
    CUnitList all;
    world.CopyUnitList(all);
    for (POSITION pos = all.GetHeadPosition(); pos && !c.Failed();) {
        CUnitHandle u = all.GetNext(pos);
        CBushouList members;
        u->GetMembers(members);
        c.GeneralChain(Name("unit members", u->GetId()), members.GetCount() ? members.GetHead() : CBushouHandle(),
                       u->GetMemberCount());
    }
    std::map<int, int> holder;
    for (int id = 0; id < CWorld::DaimyouCount && !c.Failed(); ++id) {
        CDaimyouHandle d;
        world.GetDaimyou(id, d);
        CShiroChain& chain = d->GetCastleChain();
        std::set<int> seen;
        int reached = 0, last = -1;
        for (CShiroHandle s = chain.GetFirst(); IsValidShiro(s) && reached <= kWalkLimit; s = s->GetNextCastle()) {
            if (!seen.insert(s->GetId()).second) {
                c.problem << "clan " << id << ": cycle through castle " << s->GetId();
                break;
            }
            if (s->GetId() <= last)
                c.problem << "clan " << id << ": castle " << s->GetId() << " after " << last;
            if (!s->GetOwner().IsEqual(d))
                c.problem << "clan " << id << " holds castle " << s->GetId() << " owned by another";
            auto placed = holder.emplace(s->GetId(), id);
            if (!placed.second)
                c.problem << "castle " << s->GetId() << " in clans " << placed.first->second << " and " << id;
            last = s->GetId();
            ++reached;
            if (c.Failed())
                break;
        }
        if (!c.Failed() && reached != chain.GetCount())
            c.problem << "clan " << id << ": count " << chain.GetCount() << " but " << reached << " castles reached";
    }
    return c.problem.str();
}
