// The object search over a built world: the whole line is searched in both
// modes, an empty text lists every record in one mode and none in the
// other, a clan's name finds its generals, castles and its own line, and a
// found record leads to its place on the map.
#include "devtools/DevSearch.h"
#include "devtools/DevSearchLines.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DevSearchLines : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    static bool Has(const std::vector<DevSearchHit>& hits, int kind, int id)
    {
        for (const DevSearchHit& h : hits)
            if (h.kind == kind && h.id == id)
                return true;
        return false;
    }
    WorldBuilder b;
};

TEST_F(DevSearchLines, LinesNameTheRecordPaddedAndTaggedWithItsLinks)
{
    const std::string head = std::string(DevSearchLine(0, b.odaRetainer->GetId()));
    const std::string name = b.odaRetainer->GetFullName();
    EXPECT_EQ(name + std::string(20 - name.size(), ' ') + "[武將]:", head.substr(0, 20 + 7));
    EXPECT_NE(std::string::npos, head.find(std::string(",") + b.odaMain->GetFullName()));
    EXPECT_NE(std::string::npos, head.find(std::string(",") + b.oda->GetClanName()));
    EXPECT_NE(std::string::npos, head.find(",\xA6" "b\xAB\xB0\xC7\xE6\xC7\xEF\xC7\xAB"));  // in the castle's list
    const std::string ronin = std::string(DevSearchLine(0, b.odaRonin->GetId()));
    EXPECT_NE(std::string::npos, ronin.find(",\xAE\xF6\xA4H\xC7\xE6\xC7\xEF\xC7\xAB"));  // among its ronin
    const std::string castle = std::string(DevSearchLine(3, b.odaMain->GetId()));
    EXPECT_NE(std::string::npos, castle.find("[城]:"));
    EXPECT_EQ("", std::string(DevSearchLine(3, 299))) << "no castle there";
}

TEST_F(DevSearchLines, BothModesSearchTheWholeLine)
{
    CBushouList generals;
    CShiroList castles;
    CDaimyouList clans;
    CHimeList himes;
    const size_t records = size_t(generals.CollectAll() + castles.CollectAll() + clans.CollectAll() +
                                  himes.CollectAll() + CItemList().CollectAll() + CKaniList().CollectAll() +
                                  CYakushokuList().CollectAll());
    std::vector<DevSearchHit> all, none;
    EXPECT_EQ(int(records), RunDevSearch("", kDevSearchWhole, all)) << "an empty text matches every line";
    EXPECT_EQ(0, RunDevSearch("", kDevSearchAnyCharacter, none));
    EXPECT_EQ(0, all.front().kind) << "generals first";
    EXPECT_EQ(2, all.back().kind) << "daimyo last";

    std::vector<DevSearchHit> castleHits;
    RunDevSearch("[城]", kDevSearchWhole, castleHits);
    ASSERT_EQ(size_t(castles.GetCount()), castleHits.size());
    for (const DevSearchHit& h : castleHits)
        EXPECT_EQ(3, h.kind);

    // The clan's name is on its generals', castles' and its own line.
    std::vector<DevSearchHit> clan;
    RunDevSearch(b.oda->GetClanName(), kDevSearchWhole, clan);
    EXPECT_TRUE(Has(clan, 0, b.odaRetainer->GetId()));
    EXPECT_TRUE(Has(clan, 3, b.odaBranch->GetId()));
    EXPECT_FALSE(Has(clan, 3, b.takedaMain->GetId())) << "a text taken from a record's buffer stays as it was";

    // Any one character: "柴" or "玄" finds both generals.
    std::vector<DevSearchHit> either;
    RunDevSearch("柴玄", kDevSearchAnyCharacter, either);
    EXPECT_TRUE(Has(either, 0, b.odaRetainer->GetId()));
    EXPECT_TRUE(Has(either, 0, b.takedaHead->GetId()));
    std::vector<DevSearchHit> whole;
    RunDevSearch("柴玄", kDevSearchWhole, whole);
    EXPECT_TRUE(whole.empty());

    // A second search appends: the caller keeps or clears the list.
    RunDevSearch("[城]", kDevSearchWhole, castleHits);
    EXPECT_EQ(size_t(2 * castles.GetCount()), castleHits.size());
}

TEST_F(DevSearchLines, AFoundRecordLeadsToItsPlaceOrNowhere)
{
    EXPECT_EQ(b.odaMain->GetPosition().x, DevSearchTarget(3, b.odaMain->GetId()).x);
    EXPECT_EQ(b.takedaMain->GetPosition().y, DevSearchTarget(2, b.takeda->GetId()).y) << "a clan: its seat";
    const CMapPoint general = DevSearchTarget(0, b.odaRetainer->GetId());
    EXPECT_EQ(b.odaRetainer->GetMapPosition().x, general.x);
    EXPECT_FALSE(DevSearchTarget(5, 0).IsValid()) << "a court rank without a holder";
    // A princess without husband or father: her clan's seat.
    CHimeHandle h(20);
    h->Clear();
    h->SetStatus(8);
    h->SetDaimyou(b.takeda);
    const CMapPoint seat = DevSearchTarget(1, 20);
    EXPECT_EQ(b.takedaMain->GetPosition().x, seat.x);
    EXPECT_EQ(b.takedaMain->GetPosition().y, seat.y);
    EXPECT_FALSE(DevSearchTarget(0, 600).IsValid());
}

}  // namespace
