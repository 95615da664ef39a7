// The monthly consistency walk: records refer to each other in both directions
// and commands, events and battles change one side at a time. Once a month
// every record is walked and what does not agree is repaired towards the
// record's own view of itself. Nothing is reported.
#include "world/World.h"

#include "records/GundanUnit.h"
#include "runtime/Arithmetic.h"
#include "world/Validity.h"

namespace {
// Tried around a castle for a unit that stands off the map.
const int CastlePlacementOffsets[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

// Castle 160 is where the members of a unit that lost both its castle and its
// place on the map are put as ronin.
const int kRoninRefugeCastle = 160;
} // namespace

// Each kind of record is copied into a local list before its checks run, because the checks relink
// chains and can delete units while the walk is going on. The order matters: generals settle which
// castle lists them before the castles judge their garrisons, and units come last, when castles
// and houses have been gone through.
void CWorld::CheckConsistency()
{
    FreeDeadUnits();
    CBushouList generals;
    CollectBushou(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;)
        CheckBushou(generals.GetNext(pos));

    // Each kind is collected once before its records are visited, so a repair
    // that changes validity takes effect for the next kind.
    CShiroList castles;
    for (int i = 0; i < ShiroCount; ++i)
        if (IsValidShiro(CShiroHandle(&m_shiro[i])))
            castles.AddTail(CShiroHandle(&m_shiro[i]));
    for (POSITION pos = castles.GetHeadPosition(); pos;)
        CheckShiro(castles.GetNext(pos));

    CDaimyouList houses;
    for (int i = 0; i < DaimyouCount; ++i)
        if (IsValidDaimyou(CDaimyouHandle(&m_daimyou[i])))
            houses.AddTail(CDaimyouHandle(&m_daimyou[i]));
    for (POSITION pos = houses.GetHeadPosition(); pos;)
        CheckDaimyou(houses.GetNext(pos));

    CHimeList princesses;
    for (int i = 0; i < HimeCount; ++i)
        if (IsValidHime(CHimeHandle(&m_hime[i])))
            princesses.AddTail(CHimeHandle(&m_hime[i]));
    for (POSITION pos = princesses.GetHeadPosition(); pos;)
        CheckHime(princesses.GetNext(pos));

    CItemList treasures;
    for (int i = 0; i < ItemCount; ++i)
        if (IsValidItem(CItemHandle(&m_items[i])))
            treasures.AddTail(CItemHandle(&m_items[i]));
    for (POSITION pos = treasures.GetHeadPosition(); pos;)
        CheckItem(treasures.GetNext(pos));

    // CheckUnit can call DeleteUnit, so the walk goes over a copy of m_units and not over the live
    // list, whose positions would not survive a removal.
    CUnitList units;
    for (POSITION pos = m_units.GetHeadPosition(); pos;)
        units.AddTail(m_units.GetNext(pos));
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        // A repair may have deleted it already.
        if (m_units.Find(u))
            CheckUnit(u);
    }
}

// Every castle's chains rebuilt from the generals' own links.
void CWorld::RebuildCastleChains()
{
    // Works in three passes over one list of generals: take the generals without a unit out of
    // their places, empty the chains of every castle, then list everybody again by unit, status
    // and order.
    CBushouList generals;
    CollectBushou(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle h = generals.GetNext(pos);
        // A man in a unit keeps his own next link, which holds the unit's members together. Only
        // the link from his unit to the next unit in the castle is cleared.
        if (h->HasUnit()) {
            h->GetUnit()->SetNextInCastle(NullUnitHandle);
            continue;
        }
        // The castle is read before the removal and written back after it, so he still names the
        // same castle in the last pass whatever the removal does to his record.
        CShiroHandle castle = h->GetCastle();
        if (IsValidShiro(castle))
            castle->RemoveGeneralFromPlaces(h);
        h->SetCastle(castle);
        h->SetNextInCastle(NullBushouHandle);
    }
    // The old chains are forgotten without touching links: a unit member's link
    // belongs to his unit's member chain.
    for (int i = 0; i < ShiroCount; ++i)
        m_shiro[i].ForgetChains();
    // A general whose castle is not valid is skipped here and ends up in no chain. The Has tests
    // before each Add keep a record from being linked twice, which would corrupt a chain built
    // from single next links.
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle h = generals.GetNext(pos);
        CShiroHandle castle = h->GetCastle();
        if (!IsValidShiro(castle))
            continue;
        if (h->HasUnit()) {
            // Only the commander places his unit; the members' links are the unit's.
            if (h->IsUnitLeader() && !castle->HasUnit(h->GetUnit()))
                castle->AddUnit(h->GetUnit());
            continue;
        }
        // The order decides the chain for a clan general: nonzero puts him among the arrived
        // generals, zero among the garrison. Independents share the garrison chain, and a man who
        // is neither in a clan, a ronin nor independent is listed nowhere.
        if (h->IsInClan()) {
            if (h->GetOrder() != 0) {
                if (!castle->HasArrivedGeneral(h))
                    castle->AddArrivedGeneral(h);
            } else if (!castle->HasGeneral(h)) {
                castle->AddGeneral(h);
            }
        } else if (h->IsRonin()) {
            if (!castle->HasRonin(h))
                castle->AddRonin(h);
        } else if (h->IsIndependent()) {
            if (!castle->HasGeneral(h))
                castle->AddGeneral(h);
        }
    }
}

// The general's own castle field is taken as true here and the castle's chains are made to follow
// it. The ruler and independent checks come afterwards and read the castle again, since the first
// part may have changed it.
void CWorld::CheckBushou(CBushouHandle g)
{
    if (!IsValidBushou(g))
        return;
    CShiroHandle c = g->GetCastle();
    if (IsValidShiro(c)) {
        // Counts the ways the castle lists him, where a unit member counts through his unit.
        // Exactly one is the sound state. A man in both the ronin and the garrison chain gives 2
        // and leads to a full rebuild, while 0 is repaired for him alone.
        int places = 0;
        if (g->HasUnit() && c->HasUnit(g->GetUnit()))
            ++places;
        if (c->HasArrivedGeneral(g))
            ++places;
        if (c->HasRonin(g))
            ++places;
        if (c->HasGeneral(g))
            ++places;
        if (places == 0) {
            const int s = g->GetStatus();
            // Independence is tested before unit membership, so an independent general with a unit
            // is moved into the castle by himself and the unit's castle is not consulted.
            if (g->IsIndependent()) {
                c->RemoveGeneralFromPlaces(g);
                c->MoveGeneralIn(g, 0);
            } else if (g->HasUnit() && g->IsInClan()) {
                // A unit belongs to its commander's castle: a member naming
                // another castle takes the unit's, which then lists the unit.
                CUnitHandle unit = g->GetUnit();
                // If the unit's castle is not valid either, nothing is changed here; CheckUnit
                // deals with such a unit later in the walk.
                CShiroHandle own = unit->GetShiro();
                if (IsValidShiro(own)) {
                    g->SetCastle(own);
                    if (!own->HasUnit(unit))
                        own->AddUnit(unit);
                }
            } else if (g->IsInClan()) {
                if (g->GetOrder() != 0) {
                    if (!c->HasArrivedGeneral(g))
                        c->AddArrivedGeneral(g);
                } else if (!c->HasGeneral(g)) {
                    c->AddGeneral(g);
                }
            } else if (g->IsRonin()) {
                // Ronin go straight into their chain, as places is 0 and he cannot be in it yet.
                // For the remaining men, statuses 9, 10, 11, 13 and 14 may stand without a place
                // in the castle; with another status he is moved in.
                c->AddRonin(g);
            } else if (s != 11 && s != 9 && s != 10 && s != 13 && s != 14) {
                c->RemoveGeneralFromPlaces(g);
                c->MoveGeneralIn(g, 0);
            }
        } else if (places > 1) {
            // With several places there is no telling here which one is right, so the chains of
            // all castles are rebuilt from unit, status and order.
            RebuildCastleChains();
        }
    }

    if (g->IsDaimyou()) {
        CDaimyouHandle d = g->GetDaimyou();
        if (IsValidDaimyou(d)) {
            // His house names somebody else as its general. The houses are searched for one that
            // does name him and still has a castle, and he is moved to the first castle of its
            // chain. The count is tested first because a house without castles has no first one to
            // move to.
            if (!d->GetGeneral().IsEqual(g)) {
                for (int i = 0; i < DaimyouCount; ++i) {
                    CDaimyou& e = m_daimyou[i];
                    if (e.GetGeneral().IsEqual(g) && e.CountCastles() > 0) {
                        e.GetCastleChain().GetFirst()->MoveGeneralIn(g, 0);
                        break;
                    }
                }
            }
        } else {
            // A ruler without a valid house needs a castle to tie him to one. The castle he names
            // is used if valid; otherwise the first valid castle that lists him, directly or as a
            // member of one of its units.
            CShiroHandle home = g->GetCastle();
            if (!IsValidShiro(home)) {
                for (int i = 0; i < ShiroCount && !IsValidShiro(home); ++i) {
                    CShiroHandle k(&m_shiro[i]);
                    if (!IsValidShiro(k))
                        continue;
                    bool lists = k->HasGeneral(g) || k->HasRonin(g) || k->HasArrivedGeneral(g);
                    if (!lists) {
                        CUnitList units;
                        k->GetUnits(units);
                        for (POSITION pos = units.GetHeadPosition(); pos && !lists;) {
                            CUnitHandle u = units.GetNext(pos);
                            lists = IsValidUnit(u) && u->HasMember(g);
                        }
                    }
                    if (lists)
                        home = k;
                }
            }
            // The first house that holds the home castle or names him as its general is used, and
            // the search ends there. Ownership is set on both sides, the castle's owner and the
            // house's chain, as the two must agree.
            for (int i = 0; i < DaimyouCount; ++i) {
                CDaimyouHandle e(&m_daimyou[i]);
                if (!e->HasCastle(home) && !e->GetGeneral().IsEqual(g))
                    continue;
                if (IsValidShiro(home)) {
                    home->SetOwner(e);
                    if (!e->HasCastle(home))
                        e->AddCastle(home);
                }
                break;
            }
            // The house is asked for again because the ownership repair may have given him one. A
            // ruler who still has none is marked dead.
            if (!IsValidDaimyou(g->GetDaimyou()))
                g->SetStatus(BUSHOU_DEAD);
        }
    }

    // A castle where an independent general sits cannot belong to a house, so the owner drops it
    // from its chain. The HasCastle test keeps a house from removing a castle it does not list.
    if (g->IsIndependent()) {
        CShiroHandle castle = g->GetCastle();
        if (IsValidShiro(castle)) {
            CDaimyouHandle owner = castle->GetOwner();
            if (IsValidDaimyou(owner) && owner->HasCastle(castle))
                owner->RemoveCastle(castle);
        }
    }

    if (g->IsInClan())
        g->SetRighteousness(g->GetRighteousness());
}

// Here the castle's chains win over the general's record, the reverse of CheckBushou: whoever is
// in the garrison chain is made to name this castle and to have a status that fits it.
void CWorld::CheckShiro(CShiroHandle c)
{
    // Decided once, so the whole garrison is judged by the same answer even if a repair below
    // touches the owner.
    const bool owned = IsValidDaimyou(c->GetOwner()) != 0;
    CBushouList list;
    c->GetGenerals(list);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CBushouHandle h = list.GetNext(pos);
        if (!h->GetCastle().IsEqual(c))
            h->SetCastle(c);
        // In an owned castle a garrison member outside the clan becomes BUSHOU_RANK5. In a castle
        // without an owner everybody in the garrison becomes independent and loses his merit.
        if (owned) {
            if (!h->IsInClan())
                h->SetStatus(BUSHOU_RANK5);
        } else if (!h->IsIndependent()) {
            h->SetStatus(BUSHOU_INDEPENDENT);
            h->SetMerit(0);
        }
    }

    c->GetArrivedGenerals(list);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CBushouHandle h = list.GetNext(pos);
        if (!h->GetCastle().IsEqual(c)) {
            c->RemoveGeneralFromPlaces(h);
            h->SetCastle(c);
        }
        // A castle without an owner has no arrived generals, so they join the garrison. In an
        // owned castle an order of 0 is replaced by 40, because a rebuild would otherwise sort him
        // into the garrison chain.
        if (!owned)
            c->MoveGeneralIn(h, 0);
        else if (h->GetOrder() == 0)
            h->SetOrder(40);
    }

    c->GetRonin(list);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CBushouHandle h = list.GetNext(pos);
        if (!h->GetCastle().IsEqual(c)) {
            c->RemoveGeneralFromPlaces(h);
            h->SetCastle(c);
        }
    }

    CUnitList units;
    c->GetUnits(units);
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        // Only the castle's listing is dropped. A unit that names another valid castle is listed
        // there when CheckUnit reaches it, unless its commander is in an uprising.
        CUnitHandle u = units.GetNext(pos);
        if (!u->GetShiro().IsEqual(c) || !IsValidBushou(u->GetCommander()))
            c->RemoveUnit(u);
    }

    if (!owned)
        c->MakeGarrisonIndependent();
}

// The house's castle chain is taken as true and each castle in it gets the house as owner. Only
// then is the ruler himself placed, so a house without a valid general still has its castles put
// right.
void CWorld::CheckDaimyou(CDaimyouHandle d)
{
    CShiroList castles;
    d->GetCastles(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        if (!c->GetOwner().IsEqual(d))
            c->SetOwner(d);
    }

    CBushouHandle g = d->GetGeneral();
    if (!IsValidBushou(g))
        return;
    if (!g->IsDaimyou())
        g->SetStatus(BUSHOU_DAIMYOU);
    CShiroHandle c = g->GetCastle();
    if (IsValidShiro(c)) {
        // He is in the garrison but not its lord. Removing and adding him again lets AddGeneral
        // place him anew, and his status was set to BUSHOU_DAIMYOU above so that he is placed as a
        // ruler.
        if (c->HasGeneral(g) && !c->GetLord().IsEqual(g)) {
            c->RemoveGeneral(g);
            c->AddGeneral(g);
        }
        return;
    }
    // The ruler has no valid castle. If his house lists none, the castles that name the house as
    // owner are added to its chain first, which repairs the link from the other side. If none
    // turns up, he stays without a castle.
    CShiroHandle k = d->GetCastleChain().GetFirst();
    if (d->CountCastles() == 0) {
        for (int i = 0; i < ShiroCount; ++i) {
            CShiroHandle s(&m_shiro[i]);
            if (IsValidShiro(s) && s->GetOwner().IsEqual(d) && !d->HasCastle(s))
                d->AddCastle(s);
        }
        k = d->GetCastleChain().GetFirst();
    }
    if (IsValidShiro(k) && !k->HasGeneral(g)) {
        k->AddGeneral(g);
        g->SetCastle(k);
    }
}

// A princess married into another house implies a marriage tie between the two houses. A missing
// tie is added, an existing one is never taken away, and a husband within her own house needs
// none.
void CWorld::CheckHime(CHimeHandle p)
{
    CBushouHandle husband = p->GetHusband();
    if (!IsValidBushou(husband))
        return;
    CDaimyouHandle e = husband->GetDaimyou();
    CDaimyouHandle d = p->GetDaimyou();
    if (IsValidDaimyou(e) && IsValidDaimyou(d) && !d->IsSame(e) && !d->IsMarried(e))
        d->SetMarriage(e);
}

// A treasure held in a chain other than its owner's is taken out of it first,
// so that no two chains share its link.
void CWorld::CheckItem(CItemHandle t)
{
    // The owner recorded in the treasure decides. Without a valid owner nothing is touched, and if
    // he already holds it the search through all generals is spared.
    CBushouHandle owner = t->GetOwner();
    if (!IsValidBushou(owner) || owner->HoldsTreasure(t))
        return;
    CBushouList generals;
    CollectBushou(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle h = generals.GetNext(pos);
        if (!h.IsEqual(owner) && h->HoldsTreasure(t)) {
            // The former holder's bonus is worked out again once the treasure is out of his chain,
            // since it would otherwise still count something he no longer has.
            h->DetachTreasure(t);
            h->RecomputeTreasureBonus();
        }
    }
    owner->GiveTreasure(t);
}

// Settles the unit's castle first, then its members, then its place on the map. The map part ends
// in one of four ways: left alone, taken into its castle, moved to another cell, or broken up into
// ronin.
void CWorld::CheckUnit(CUnitHandle u)
{
    CShiroHandle c = u->GetShiro();
    CBushouHandle commander = u->GetCommander();
    // A unit in an uprising is not listed in a castle. Its commander's soldiers are held between 0
    // and 300 instead, so 450 becomes 300.
    if (!commander->IsUprising()) {
        if (IsValidShiro(c) && !c->HasUnit(u)) {
            c->AddUnit(u);
            u->AssignMembersCastle(c);
        }
    } else {
        commander->SetSoldiers(ClampInt(commander->GetSoldiers(), 0, 300));
    }

    CBushouList members;
    u->GetMembers(members);
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle g = members.GetNext(pos);
        CShiroHandle k = g->GetCastle();
        // This member names a castle other than the unit's, and that castle lists him as a single
        // man. He is settled there, in k and not in c, which can leave the unit with fewer members
        // or none.
        if (!k.IsEqual(c) && IsValidShiro(k) && (k->HasGeneral(g) || k->HasRonin(g) || k->HasArrivedGeneral(g)))
            k->MoveGeneralIn(g, 0);
    }

    const CMapPoint at = u->GetPosition();
    CMapCellHandle cell;
    GetMapCell(at, cell);
    if (IsValidMapCell(cell)) {
        if (!cell->IsCastle())
            return;
        CShiroHandle there = cell->GetCastle();
        // The unit stands on its own castle, so it is taken in. After DeleteUnit the handle must
        // not be used again, hence the return right behind it.
        if (IsValidShiro(there) && there.IsEqual(c)) {
            c->TakeInUnit(u, 0);
            // A unit without members does not stay on the map.
            if (u->GetMemberCount() == 0)
                DeleteUnit(u);
            return;
        }
        // The unit stands on a castle cell that is not its own castle. Each neighbour is measured
        // from the copied position, so moving the unit does not shift the cells still to be looked
        // at.
        for (int d = 0; d < 4; ++d) {
            CMapPoint n = at;
            n.StepInDirection(d);
            CMapCellHandle next;
            GetMapCell(n, next);
            if (!IsValidMapCell(next) || next->IsUnitPlacementBlocked())
                continue;
            // Only another unit of the IsGundanUnit kind makes a free cell unusable; other units
            // on it do not count.
            bool corps = false;
            for (POSITION pos = m_units.GetHeadPosition(); pos && !corps;) {
                CUnitHandle other = m_units.GetNext(pos);
                corps = other->IsGundanUnit() && other->GetPosition() == n;
            }
            if (!corps)
                u->SetMapPosition(n.x, n.y);
        }
        return;
    }

    // Off the map with a valid castle: the first passable cell around it is taken, starting at
    // offset (0, -1) and then (1, -1). If all eight fail, the unit stays off the map.
    if (IsValidShiro(c)) {
        for (const auto& offset : CastlePlacementOffsets) {
            CMapPoint n = c->GetPosition();
            n.Step(offset[0], offset[1]);
            CMapCellHandle next;
            GetMapCell(n, next);
            if (IsValidMapCell(next) && !next->IsImpassable()) {
                u->SetMapPosition(n.x, n.y);
                return;
            }
        }
        return;
    }
    // Neither a castle nor a cell is left to the unit. The member list copied earlier is walked,
    // so the loop does not depend on the unit's own chain while its men become ronin.
    CShiroHandle refuge(&m_shiro[kRoninRefugeCastle]);
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle g = members.GetNext(pos);
        g->SetCastle(refuge);
        g->BecomeRonin(NullBushouHandle, NullDaimyouHandle);
    }
}
