// The corps search list: its packed keys at their limits, the selections by
// distance, house, hostility, threat, soldiers and order, and the stored form.
#include "records/GundanUnitListEx.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

// Checks how CGundanUnitListEx packs its keys into 32 bits, and how it selects, sorts, merges and
// stores corps. Bits makes a signed key unsigned, so that keys with the top bit set compare with
// plain hex values. The GundanLists fixture sets two Takeda corps of known place and size against
// the standard Oda corps. Its tests compare the ids joined in list order, which checks both the
// choice and the sorting.
uint32_t Bits(int32_t key) { return static_cast<uint32_t>(key); }

TEST(GundanListKeys, PackThroughUnsignedValuesAndClampTo16Bits)
{
    const CMapPoint p(199, 169);
    // The number fills the upper 16 bits, held to 0xFFFF, and the point's index the lower ones. A
    // number of 0 or a point off the map gives -1 instead.
    EXPECT_EQ(0xFFFF0000u | static_cast<uint32_t>(p.GetIndex()), Bits(CGundanUnitListEx::MakeKey(p, INT_MAX)));
    EXPECT_EQ((3u << 16) | static_cast<uint32_t>(p.GetIndex()), Bits(CGundanUnitListEx::MakeKey(p, 3)));
    EXPECT_EQ(-1, CGundanUnitListEx::MakeKey(p, 0));
    EXPECT_EQ(-1, CGundanUnitListEx::MakeKey(CMapPoint(-1, -1), 5));

    // The upper bound goes into the upper half and the lower bound into the lower, each kept
    // within 0 to 50000: -3 becomes 0 and 70000 becomes 50000. 50000 << 16 exceeds a signed 32-bit
    // value, hence the unsigned shifts.
    EXPECT_EQ((50000u << 16) | 50000u, Bits(CGundanUnitListEx::MakeRangeKey(70000, INT_MAX)));
    EXPECT_EQ(50000u << 16, Bits(CGundanUnitListEx::MakeRangeKey(-3, 50000)));

    EXPECT_EQ((0x8000u << 16) | (2u << 8) | 1u, Bits(CGundanUnitListEx::MakeOrderKey(1, 2, 0x8000)));
    // From the top: target id, target kind, order. 0x123456 is held to 0xFFFF, not cut to its low
    // digits. Order 59 or kind 8 is out of range and leaves 0xFF00, which reads as kind 255 with
    // order 0.
    EXPECT_EQ((0xFFFFu << 16) | (7u << 8) | 58u, Bits(CGundanUnitListEx::MakeOrderKey(58, 7, 0x123456)));
    EXPECT_EQ(0xFF00u, Bits(CGundanUnitListEx::MakeOrderKey(59, 2, 0)) & 0xFFFFu);
    EXPECT_EQ(0xFF00u, Bits(CGundanUnitListEx::MakeOrderKey(1, 8, 0)) & 0xFFFFu);

    EXPECT_EQ(-1, CGundanUnitListEx::MakeDaimyouKey(CDaimyouHandle(), 5));
    EXPECT_EQ(0xFFFE, CGundanUnitListEx::GetGundanUnitIdKey(CGundanUnitHandle()));
}

class GundanLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        // Two Takeda corps: one beside the Oda main castle, one farCorps off.
        nearCorps = Corps(b.takedaMain, 30, 50, 61, 400);
        farCorps = Corps(b.takedaMain, 31, 80, 45, 900);
        own = b.odaCorps;
        // Friendship 20 reads as hostility 80, so a threshold of 80 finds both Takeda corps and 81
        // finds none.
        b.takeda->SetFriendship(b.oda, 20);
        b.oda->SetFriendship(b.takeda, 20);
    }
    CGundanUnitHandle Corps(CShiroHandle castle, int id, int x, int y, int soldiers)
    {
        CBushouHandle g = b.AddGeneral(id, "某", "甲", 2, castle);
        castle->RemoveGeneral(g);
        g->SetSoldiers(soldiers);
        return b.AddCorps(castle, {g}, x, y);
    }
    static std::string Ids(const CGundanUnitList& list)
    {
        std::string s;
        for (POSITION pos = list.GetHeadPosition(); pos;)
            s += (s.empty() ? "" : ",") + std::to_string(ToUnitHandle(list.GetNext(pos))->GetId());
        return s;
    }
    std::string Id(CGundanUnitHandle c) const { return std::to_string(ToUnitHandle(c)->GetId()); }

    WorldBuilder b;
    CGundanUnitHandle nearCorps, farCorps, own;
};

TEST_F(GundanLists, NearACastleSortsByDistanceAndNeverTakesTheWholeMap)
{
    CGundanUnitListEx list;
    EXPECT_EQ(1, list.SelectNearShiro(b.odaMain, 1, -1, nullptr));
    EXPECT_EQ(Id(nearCorps), Ids(list));
    EXPECT_EQ(1, list.SelectNearShiro(b.odaMain, 0, -1, nullptr)) << "a distance below 1 counts as 1";
    EXPECT_EQ(0, list.SelectNearShiro(CShiroHandle(), 5, -1, nullptr)) << "no castle, no corps";
    EXPECT_EQ(3, list.SelectNearShiro(b.odaMain, 100, 1, nullptr));
    EXPECT_EQ(Id(nearCorps) + "," + Id(own) + "," + Id(farCorps), Ids(list)) << "nearest first";
    list.SortByDistanceToShiro(b.odaMain, 0);
    EXPECT_EQ(Id(farCorps) + "," + Id(own) + "," + Id(nearCorps), Ids(list));
}

TEST_F(GundanLists, HostilityWithoutASourceLooksAtTheWholeWorld)
{
    CGundanUnitListEx list;
    EXPECT_EQ(2, list.SelectByHostility(b.odaMain, 80, -1, nullptr));
    EXPECT_EQ(0, list.SelectByHostility(b.odaMain, 81, -1, nullptr));
    EXPECT_EQ(0, list.SelectByHostility(CShiroHandle(), 0, -1, nullptr));
    // An Ikko corps counts for the house its leader served.
    CBushouHandle leader = b.AddGeneral(32, "一", "揆", 11, b.odaMain);
    b.odaMain->RemoveGeneral(leader);
    leader->SetServedLord(b.takedaHead);
    b.AddCorps(b.odaMain, {leader}, 100, 100);
    // The two Takeda corps and the Ikko one, whose leader served the Takeda head, make three.
    EXPECT_EQ(3, list.SelectHostile(b.oda, 80, 1, nullptr));
}

TEST_F(GundanLists, ThreatsComeFromTheCastleTheyMarchFromOrTheirAttack)
{
    CGundanUnitListEx list;
    EXPECT_EQ(0, list.SelectByThreat(b.odaMain, nullptr, 0));
    // The farCorps corps' castle aims at the Oda branch castle.
    b.takedaMain->SetTargetCastleRaw(b.odaBranch);
    // Both corps belong to takedaMain, so its one target makes two threats. An aim at the branch
    // castle also counts when the main castle is asked about.
    EXPECT_EQ(2, list.SelectByThreat(b.odaMain, nullptr, 0)) << "both corps of that castle";
    b.takedaMain->SetTargetCastleRaw(CShiroHandle());
    ToUnitHandle(nearCorps)->SetMembersOrder(1);
    ToUnitHandle(nearCorps)->SetMembersGundanTarget(own);
    EXPECT_EQ(1, list.SelectThreats(b.oda, nullptr, 0));
    EXPECT_EQ(Id(nearCorps), Ids(list));
    // The result is the length of the whole list: one corps held and one found now. It is the same
    // corps, so duplicates stay in.
    EXPECT_EQ(2, list.SelectByThreat(b.odaMain, nullptr, 1)) << "appending adds to what the list held";
}

TEST_F(GundanLists, SelectByOrderTellsACastleTargetFromACorpsTarget)
{
    // Castle 5 and a corps whose id is 5.
    ToUnitHandle(nearCorps)->SetMembersOrder(1);
    ToUnitHandle(nearCorps)->SetMembersCastleTarget(CShiroHandle(5));
    ToUnitHandle(farCorps)->SetMembersOrder(1);
    ToUnitHandle(farCorps)->SetMembersGundanTarget(own);
    CGundanUnitListEx list;
    EXPECT_EQ(1, list.SelectByOrder(1, 2, 5, nullptr, 0));
    EXPECT_EQ(Id(nearCorps), Ids(list));
    // Order 1 and id 5 are the same in both calls; only the kind, 2 for a castle and 5 for a
    // corps, tells them apart.
    EXPECT_EQ(1, list.SelectByOrder(1, 5, ToUnitHandle(own)->GetId(), nullptr, 0));
    EXPECT_EQ(Id(farCorps), Ids(list));
    EXPECT_EQ(0, list.SelectByOrder(0, 255, 0, nullptr, 0)) << "no order is no match";
}

TEST_F(GundanLists, SoldiersWeakerAndActedAndMerge)
{
    CBushouList members;
    own->GetMembers(members);
    // With 500 men for each member the Oda corps reaches at least 1000, which puts it above the
    // Takeda corps with 400 and 900.
    for (POSITION pos = members.GetHeadPosition(); pos;)
        members.GetNext(pos)->SetSoldiers(500);
    CGundanUnitListEx list;
    EXPECT_EQ(1, list.SelectBySoldiers(401, 950, -1, nullptr, 0));
    EXPECT_EQ(Id(farCorps), Ids(list));
    EXPECT_EQ(1, list.SelectBySoldiers(1000, 70000, -1, nullptr, 0)) << "bounds above 50000 act as 50000";
    EXPECT_EQ(Id(own), Ids(list));
    EXPECT_EQ(2, list.SelectWeakerThan(own, 1, nullptr, 0));
    EXPECT_EQ(Id(nearCorps) + "," + Id(farCorps), Ids(list)) << "the weakest front first";
    EXPECT_EQ(0, list.SelectWeakerThan(nearCorps, 1, nullptr, 0)) << "its own house is never weaker";
    list.SelectNotFriendly(b.oda, nullptr);
    list.SortBySoldiers(0);
    EXPECT_EQ(Id(farCorps) + "," + Id(nearCorps), Ids(list));
    ToUnitHandle(nearCorps)->MarkMembersActed();
    EXPECT_EQ(2, list.SelectByActed(1, nullptr, 0));
    EXPECT_EQ(1, list.SelectByActed(0, nullptr, 0));

    CGundanUnitList mixed;
    mixed.AddTail(nearCorps);
    mixed.AddTail(CGundanUnitHandle());
    mixed.AddTail(farCorps);
    EXPECT_EQ(2, list.Merge(&mixed)) << "only valid corps";
    EXPECT_EQ(0, list.CopyFrom(nullptr));
}

TEST_F(GundanLists, StoredListsKeepUnitIdsAndDropWhatTheWorldLacks)
{
    const std::string path = testing::TempDir() + "gundan_list.bin";
    CGundanUnitListEx list;
    list.AddTail(nearCorps);
    list.AddTail(farCorps);
    // ar is declared after file and so destroyed before it, which lets the archive write out its
    // buffer while the file is still open.
    const auto store = [&](auto write) {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        write(ar);
    };
    const auto load = [&](CGundanUnitListEx& into) {
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        into.Serialize(ar);
    };
    store([&](CArchive& ar) { list.Serialize(ar); });
    b.World().DeleteUnit(ToUnitHandle(farCorps));
    CGundanUnitListEx loaded;
    load(loaded);
    EXPECT_EQ(Id(nearCorps), Ids(loaded)) << "the deleted corps is not taken back";

    // Ids no corps of the world carries are dropped; a count no list can
    // have is refused outright.
    store([&](CArchive& ar) {
        ar.WriteCount(2);
        ar << static_cast<WORD>(0xFFF0);
        ar << static_cast<WORD>(ToUnitHandle(nearCorps)->GetId());
    });
    // loaded still holds the corps from the load before; one id and not two shows that loading
    // replaces the content.
    load(loaded);
    EXPECT_EQ(Id(nearCorps), Ids(loaded));
    store([&](CArchive& ar) {
        // The count promises far more ids than the single one that follows; the load must end with
        // an empty list, dropping even the corps it held.
        ar.WriteCount(0x7FFFFFFF);
        ar << static_cast<WORD>(ToUnitHandle(nearCorps)->GetId());
    });
    load(loaded);
    EXPECT_EQ(0, static_cast<int>(loaded.GetCount()));
    std::remove(path.c_str());
}

}  // namespace
