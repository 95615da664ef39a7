/*
 * Walks the chains of the whole world and describes the first trouble it meets as text. Castles
 * come first, then the members of each unit, then the clans' castle chains, and a failure in one
 * stage keeps the later ones from running. One Checker lives through all stages, so a general met
 * in a castle and again in a unit is noticed. Links are followed by hand from the first member and
 * compared with the stored counts, because the two can disagree.
 */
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
// Bounds the walks over general and castle chains; a cycle is caught sooner, by the set of visited
// members.
const int kWalkLimit = 2000;

// A chain by its kind and its holder's id; named only when a problem is told.
struct Place {
    const char* what;
    int id;
};

std::ostream& operator<<(std::ostream& out, const Place& place) { return out << place.what << " " << place.id; }

// Holds the failure text and, in placeOf, the first chain in which each general or unit was met.
// placeOf is keyed by the record's address and must outlive the single walks, or membership in two
// chains would go unnoticed.
struct Checker {
    std::ostringstream problem;
    bool failed = false;
    std::map<const void*, Place> placeOf;

    bool Failed() const { return failed; }
    // Sets the flag and hands back the stream, so the caller writes the message behind it; the
    // loops test Failed() to stop.
    std::ostream& Fail()
    {
        failed = true;
        return problem;
    }

    // Walks a general chain by the members' own links from its first member.
    void GeneralChain(const Place& name, CBushouHandle first, int count)
    {
        // Visited members of this walk only. It is asked before placeOf, so a chain that loops
        // back is told as a cycle and not as a general in the same place twice.
        std::set<const void*> seen;
        int reached = 0;
        for (CBushouHandle g = first; IsValidBushou(g) && !Failed(); g = g->GetNextInCastle()) {
            const void* key = g.operator->();
            if (!seen.insert(key).second) {
                Fail() << name << ": cycle through general " << g->GetId();
                return;
            }
            // emplace leaves an existing entry alone, so on a clash the entry still names the
            // earlier chain, as in "general 12 is in castle generals 3 and unit members 7".
            auto placed = placeOf.emplace(key, name);
            if (!placed.second) {
                Fail() << "general " << g->GetId() << " is in " << placed.first->second << " and " << name;
                return;
            }
            if (++reached > kWalkLimit)
                return;
        }
        // An empty chain arrives as an invalid first handle: the loop is skipped, reached stays 0,
        // and the count must be 0 too.
        if (!Failed() && reached != count)
            Fail() << name << ": count " << count << " but " << reached << " members reached";
    }

    void UnitChain(const Place& name, CUnitHandle first, int count)
    {
        std::set<const void*> seen;
        int reached = 0;
        for (CUnitHandle u = first; IsValidUnit(u) && !Failed(); u = u->GetNextInCastle()) {
            if (!seen.insert(u.operator->()).second) {
                Fail() << name << ": cycle through unit " << u->GetId();
                return;
            }
            auto placed = placeOf.emplace(u.operator->(), name);
            if (!placed.second) {
                Fail() << "unit " << u->GetId() << " is in " << placed.first->second << " and " << name;
                return;
            }
            ++reached;
        }
        if (!Failed() && reached != count)
            Fail() << name << ": count " << count << " but " << reached << " units reached";
    }
};
} // namespace

std::string CheckWorldInvariants(CWorld& world)
{
    Checker c;
    // The null records are tested before any walk and answered with a fixed text, so this is told
    // ahead of a broken chain.
    if (NullShiro.GetGeneralCount() || NullShiro.GetArrivedCount() || NullShiro.CountRonin(0)
        || NullShiro.GetUnitCount() || IsValidDaimyou(NullShiro.GetOwner()))
        return "the null castle was changed";
    if (NullDaimyou.CountCastles() != 0)
        return "the null daimyo holds castles";

    for (int id = 0; id < CWorld::ShiroCount && !c.Failed(); ++id) {
        CShiroHandle s;
        world.GetShiro(id, s);
        // The list only supplies the first general; the walk then follows the members' own links.
        CBushouList first;
        s->GetGenerals(first);
        c.GeneralChain(Place{"castle generals", id}, first.GetCount() ? first.GetHead() : CBushouHandle(),
                       s->GetGeneralCount());
        CBushouList arrived;
        s->GetArrivedGenerals(arrived);
        c.GeneralChain(Place{"castle arrivals", id}, arrived.GetCount() ? arrived.GetHead() : CBushouHandle(),
                       s->GetArrivedCount());
        CBushouList ronin;
        s->GetRonin(ronin);
        c.GeneralChain(Place{"castle ronin", id}, ronin.GetCount() ? ronin.GetHead() : CBushouHandle(),
                       s->CountRonin(0));
        CUnitList units;
        s->GetUnits(units);
        c.UnitChain(Place{"castle units", id}, units.GetCount() ? units.GetHead() : CUnitHandle(), s->GetUnitCount());
        // One direction of the ownership rule, from castle to clan; the clan loop below tests the
        // other, from the chain back to the owner field.
        if (IsValidShiro(s) && IsValidDaimyou(s->GetOwner()) && !s->GetOwner()->HasCastle(s))
            c.Fail() << "castle " << id << " is not in its owner's chain";
    }
    CUnitList all;
    world.CopyUnitList(all);
    for (POSITION pos = all.GetHeadPosition(); pos && !c.Failed();) {
        CUnitHandle u = all.GetNext(pos);
        CBushouList members;
        u->GetMembers(members);
        c.GeneralChain(Place{"unit members", u->GetId()}, members.GetCount() ? members.GetHead() : CBushouHandle(),
                       u->GetMemberCount());
    }
    // Castle id to the clan whose chain held it first, kept across clans to find a castle held
    // twice.
    std::map<int, int> holder;
    for (int id = 0; id < CWorld::DaimyouCount && !c.Failed(); ++id) {
        CDaimyouHandle d;
        world.GetDaimyou(id, d);
        CShiroChain& chain = d->GetCastleChain();
        std::set<int> seen;
        // Starting last at -1 lets castle 0 come first. A chain 3, 7, 5 fails at 5, since each id
        // must exceed the one before.
        int reached = 0, last = -1;
        for (CShiroHandle s = chain.GetFirst(); IsValidShiro(s) && reached <= kWalkLimit; s = s->GetNextCastle()) {
            if (!seen.insert(s->GetId()).second) {
                c.Fail() << "clan " << id << ": cycle through castle " << s->GetId();
                break;
            }
            if (s->GetId() <= last)
                c.Fail() << "clan " << id << ": castle " << s->GetId() << " after " << last;
            if (!s->GetOwner().IsEqual(d))
                c.Fail() << "clan " << id << " holds castle " << s->GetId() << " owned by another";
            auto placed = holder.emplace(s->GetId(), id);
            if (!placed.second)
                c.Fail() << "castle " << s->GetId() << " in clans " << placed.first->second << " and " << id;
            last = s->GetId();
            ++reached;
            if (c.Failed())
                break;
        }
        if (!c.Failed() && reached != chain.GetCount())
            c.Fail() << "clan " << id << ": count " << chain.GetCount() << " but " << reached << " castles reached";
    }
    return c.problem.str();
}
