// Random sequences of castle changes of owner, demolitions, foundings and
// falls of clans from many seeds; after every step the chains' invariants hold
// (and, in the second soak, the monthly consistency walk finds nothing to mend
// and the world that is left loads back as it was saved).
#include "map/MapCell.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "runtime/Random.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldFile.h"
#include "tests/support/WorldInvariants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {
// Four clans over four provinces, each with a main and a branch castle, a few
// retainers, a ronin and a corps.
void BuildLand(WorldBuilder& b)
{
    b.BuildStandard();
    b.AddProvince(2, "美濃");
    b.AddProvince(3, "近江");
    CBushouHandle saitoHead = b.AddGeneral(50, "齋藤", "道三", BUSHOU_DAIMYOU);
    CBushouHandle azaiHead = b.AddGeneral(60, "淺井", "長政", BUSHOU_DAIMYOU);
    CDaimyouHandle saito = b.AddClan(9, saitoHead);
    CDaimyouHandle azai = b.AddClan(12, azaiHead);
    CShiroHandle inaba = b.AddCastle(10, "稻葉山", 100, 90, saito);
    CShiroHandle sunomata = b.AddCastle(11, "墨股", 104, 96, saito);
    CShiroHandle odani = b.AddCastle(15, "小谷", 130, 60, azai);
    CShiroHandle yokoyama = b.AddCastle(16, "橫山", 134, 66, azai);
    CShiroHandle kofu = b.AddCastle(6, "甲府", 84, 46, b.takeda);
    inaba->AddGeneral(saitoHead);
    saitoHead->SetCastle(inaba);
    odani->AddGeneral(azaiHead);
    azaiHead->SetCastle(odani);
    int id = 100;
    for (CShiroHandle c : {inaba, sunomata, odani, yokoyama, kofu, b.odaBranch, b.takedaMain}) {
        for (int i = 0; i < 3; ++i, ++id)
            b.AddGeneral(id, "武", "將", 1 + id % 5, c);
        b.AddGeneral(id++, "浪", "人", BUSHOU_RONIN, c);
    }
    CBushouHandle a = b.AddGeneral(id++, "隊", "長", 3, odani);
    CBushouHandle m = b.AddGeneral(id++, "隊", "員", 5, odani);
    odani->RemoveGeneral(a);
    odani->RemoveGeneral(m);
    b.AddCorps(odani, {a, m}, 128, 70);
    CBushouHandle w = b.AddGeneral(id++, "普", "請", 4, inaba);
    inaba->RemoveGeneral(w);
    b.AddWorkUnit(inaba, {w}, 102, 92);
}

CShiroHandle AnyCastle(bool branchOnly)
{
    CShiroList castles;
    castles.CollectAll();
    CShiroList picked;
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        if (!branchOnly || c->IsBranchCastle())
            picked.AddTail(c);
    }
    return picked.GetCount() ? picked.At(RandomBelow(static_cast<int>(picked.GetCount()))) : CShiroHandle();
}

// Any castle, and who takes it: a general of another house or of an
// independent force, or nobody (one time in four, or when there is none).
bool PickCastleAndTaker(CShiroHandle& c, CBushouHandle& lord)
{
    c = AnyCastle(false);
    if (!IsValidShiro(c))
        return false;
    CBushouList generals;
    generals.CollectAll();
    CBushouList takers;
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if ((g->IsInClan() && IsValidDaimyou(g->GetDaimyou()) && !c->IsOwnedBy(g->GetDaimyou()))
            || g->IsIndependent())
            takers.AddTail(g);
    }
    lord = CBushouHandle();
    if (takers.GetCount() && RandomBelow(4) != 0)
        lord = takers.At(RandomBelow(static_cast<int>(takers.GetCount())));
    return true;
}

// The castle passes to a general of another house or of an independent
// force, or is left to nobody.
std::string ChangeOwnerStep()
{
    CShiroHandle c;
    CBushouHandle lord;
    if (!PickCastleAndTaker(c, lord))
        return "";
    // Flags 4 and 8 are for callers that settle a fallen head themselves.
    const unsigned flags = 0x1 | (RandomBelow(2) ? 0x2u : 0u);
    std::ostringstream s;
    s << "castle " << c->GetId() << " to general " << (IsValidBushou(lord) ? lord->GetId() : -1) << " flags "
      << flags;
    c->ChangeOwner(lord, CDaimyouHandle(), flags, CShiroHandle());
    return s.str();
}

std::string DemolishStep()
{
    CShiroHandle c = AnyCastle(true);
    if (!IsValidShiro(c))
        return "";
    std::ostringstream s;
    s << "demolish " << c->GetId();
    c->Demolish();
    return s.str();
}

std::string FoundStep(CWorld& world)
{
    CDaimyouList clans;
    clans.CollectAll();
    if (clans.GetCount() == 0)
        return "";
    CDaimyouHandle owner = clans.At(RandomBelow(static_cast<int>(clans.GetCount())));
    const int province = RandomBelow(4);
    CShiroHandle site = world.FindFreeBranchCastle(CCountryHandle(province));
    if (site.IsEqual(NullShiroHandle))
        return "";
    const CMapPoint at(20 + 10 * RandomBelow(15), 10 + 10 * RandomBelow(15));
    if (CMapCellHandle(at)->IsCastle() || IsValidShiro(CMapCellHandle(at)->GetCastle()))
        return "";
    // A castle is built on open ground, not under a unit.
    CUnitList units;
    world.CopyUnitList(units);
    for (POSITION pos = units.GetHeadPosition(); pos;)
        if (units.GetNext(pos)->GetPosition() == at)
            return "";
    CMapCellHandle(at)->SetCountryId(province);
    site->PlaceSite(at);
    CShiroFounding request;
    request.owner = owner;
    request.name = "新城";
    request.x = at.x;
    request.y = at.y;
    site->Found(request);
    std::ostringstream s;
    s << "found " << site->GetId() << " for house " << owner->GetId() << " at " << at.x << "," << at.y;
    return s.str();
}
// The head of a house: saved before a step, so a caller that settles him
// itself can find him after the fall.
struct FormerHead {
    CDaimyouHandle house;
    CBushouHandle head;
};

// As ChangeOwnerStep, with any of the flags; a caller that passes 4 or 8
// settles a fallen head itself, here by making him a ronin where he stands
// when the fall has left him in none of its places.
std::string ChangeOwnerStepWithAnyFlags()
{
    CShiroHandle c;
    CBushouHandle lord;
    if (!PickCastleAndTaker(c, lord))
        return "";
    const unsigned flags = static_cast<unsigned>(RandomBelow(16));
    const FormerHead former = {c->GetOwner(), c->GetOwner()->GetGeneral()};
    std::ostringstream s;
    s << "castle " << c->GetId() << " to general " << (IsValidBushou(lord) ? lord->GetId() : -1) << " flags "
      << flags;
    c->ChangeOwner(lord, CDaimyouHandle(), flags, CShiroHandle());
    const CBushouHandle head = former.head;
    const CShiroHandle at = IsValidBushou(head) ? head->GetCastle() : CShiroHandle();
    const bool placed = IsValidShiro(at) && (at->HasGeneral(head) || at->HasArrivedGeneral(head) || at->HasRonin(head));
    if ((flags & 0xC) && IsValidBushou(head) && !IsValidDaimyou(former.house) && !placed) {
        s << ", its fallen head " << head->GetId() << " settled by the caller";
        head->SetStatus(1);
        head->BecomeRonin(NullBushouHandle, NullDaimyouHandle);
    }
    return s.str();
}

// A clan falls: absorbed into another clan through one of its generals, or
// destroyed with a conqueror or without one.
std::string DissolveStep()
{
    CDaimyouList clans;
    clans.CollectAll();
    if (clans.GetCount() == 0)
        return "";
    CDaimyouHandle falling = clans.At(RandomBelow(static_cast<int>(clans.GetCount())));
    CBushouList generals;
    generals.CollectAll();
    CBushouList conquerors;
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (g->IsInClan() && IsValidDaimyou(g->GetDaimyou()) && !g->GetDaimyou().IsEqual(falling))
            conquerors.AddTail(g);
    }
    CBushouHandle conqueror;
    if (conquerors.GetCount() && RandomBelow(3) != 0)
        conqueror = conquerors.At(RandomBelow(static_cast<int>(conquerors.GetCount())));
    const bool absorb = IsValidBushou(conqueror) && RandomBelow(2) == 0;
    const unsigned flags = CDaimyou::FallNotice | (absorb ? CDaimyou::FallAbsorb : 0u);
    std::ostringstream s;
    s << (absorb ? "absorb" : "destroy") << " house " << falling->GetId() << " by general "
      << (IsValidBushou(conqueror) ? conqueror->GetId() : -1);
    falling->Dissolve(flags, conqueror);
    return s.str();
}

// A clan passes between the player and the computer, or a player's castle is
// delegated.
std::string PlayerStep()
{
    CShiroHandle c = AnyCastle(false);
    if (!IsValidShiro(c) || !IsValidDaimyou(c->GetOwner()))
        return "";
    CDaimyouHandle owner = c->GetOwner();
    std::ostringstream s;
    if (RandomBelow(2) == 0) {
        s << "house " << owner->GetId() << (owner->IsPlayer() ? " to the computer" : " to the player");
        if (owner->IsPlayer())
            owner->ClearPlayer();
        else
            owner->SetPlayer();
    } else if (owner->IsPlayer()) {
        s << "delegate castle " << c->GetId();
        c->SetDelegated();
    } else {
        return "";
    }
    return s.str();
}

// Only a player delegates: a main castle that carries the mark belongs to a
// player's clan.
std::string CheckDelegation()
{
    std::ostringstream s;
    for (int id = 0; id < CWorld::ShiroCount; id += 5) {
        CShiroHandle c(id);
        if ((c->GetFlags() & CShiro::FlagDelegated) && !(IsValidDaimyou(c->GetOwner()) && c->GetOwner()->IsPlayer()))
            s << "castle " << id << " is delegated without a player";
    }
    return s.str();
}

} // namespace

TEST(CastleSoak, ChangesOfOwnerDemolitionsAndFoundingsKeepTheChainsSound)
{
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        WorldBuilder b;
        BuildLand(b);
        CRandomSeedScope scope(seed);
        std::string history;
        for (int step = 0; step < 24; ++step) {
            std::string what;
            switch (RandomBelow(4)) {
            case 0:
                what = DemolishStep();
                break;
            case 1:
                what = FoundStep(b.World());
                break;
            default:
                what = ChangeOwnerStep();
                break;
            }
            if (what.empty())
                continue;
            history += what + "\n";
            b.World().FreeDeadUnits();
            const std::string broken = CheckWorldInvariants(b.World());
            ASSERT_EQ("", broken) << "seed " << seed << " after:\n" << history;
        }
    }
}

TEST(CastleSoak, FallsOfClansAmongChangesOfOwnerLeaveNothingToMend)
{
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        WorldBuilder b;
        BuildLand(b);
        CRandomSeedScope scope(seed);
        std::string history;
        for (int step = 0; step < 24; ++step) {
            std::string what;
            switch (RandomBelow(9)) {
            case 0:
                what = DemolishStep();
                break;
            case 1:
                what = FoundStep(b.World());
                break;
            case 2:
                what = DissolveStep();
                break;
            case 3:
                what = PlayerStep();
                break;
            default:
                what = ChangeOwnerStepWithAnyFlags();
                break;
            }
            if (what.empty())
                continue;
            history += what + "\n";
            b.World().FreeDeadUnits();
            const std::string broken = CheckWorldInvariants(b.World());
            ASSERT_EQ("", broken) << "seed " << seed << " after:\n" << history;
            ASSERT_EQ("", CheckDelegation()) << "seed " << seed << " after:\n" << history;
            const long mended = ConsistencyWalkRepairs(b.World());
            ASSERT_EQ(-1, mended) << "the walk mended " << DescribeWorldOffset(mended) << ", seed " << seed
                                  << " after:\n"
                                  << history;
        }
        // What is left saves, loads into a fresh world and saves the same again.
        const WorldBlocks saved = SaveWorld(b.World());
        WorldBuilder again;
        ASSERT_EQ(0, LoadWorld(again.World(), saved)) << "seed " << seed;
        const WorldBlocks resaved = SaveWorld(again.World());
        for (int k = 0; k < WorldBlocks::Count; ++k) {
            const WorldBlocks::Block& block = saved.blocks[k];
            const auto diff = std::mismatch(block.bytes.begin(), block.bytes.end(), resaved.blocks[k].bytes.begin());
            const long at = diff.first == block.bytes.end() ? -1 : static_cast<long>(diff.first - block.bytes.begin());
            ASSERT_EQ(-1, at) << block.name << " record " << at / block.size << " byte " << at % block.size
                              << " after loading, seed " << seed << " after:\n"
                              << history;
        }
        ASSERT_EQ("", CheckWorldInvariants(again.World())) << "loaded, seed " << seed;
        ASSERT_EQ(-1, ConsistencyWalkRepairs(again.World())) << "loaded, seed " << seed;
    }
}
