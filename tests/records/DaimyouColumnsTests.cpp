// The daimyo's attribute table: relation rows seen from the clan whose turn
// it is, marks, totals over the castles, the rank and name rows.
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void SetTurn(CDaimyouHandle clan)
{
    CDaimyouList order;
    if (IsValidDaimyou(clan))
        order.AddTail(clan);
    CGameStateHandle(0)->SetTurnOrder(order);
}

TEST(DaimyouColumns, RelationRowsAreSeenFromTheClanWhoseTurnItIs)
{
    WorldBuilder b;
    b.BuildStandard();
    b.oda->SetFriendship(b.takeda, 40);
    b.takeda->SetFriendship(b.oda, 70);
    b.oda->SetAlliance(b.takeda);
    b.takeda->AddHelper(b.oda);  // Oda pledges help to Takeda

    const struct {
        int row;
        const char* oda;     // Oda's row while it is Takeda's turn
        const char* takeda;  // Takeda's own row in its turn
    } rows[] = {
        {11, "○", ""}, {12, "40", ""}, {13, "○", ""}, {14, "╳", ""}, {37, "╳", ""},
    };
    SetTurn(b.takeda);
    for (const auto& r : rows) {
        EXPECT_STREQ(b.oda->GetAttrText(r.row), r.oda) << "row " << r.row;
        EXPECT_STREQ(b.takeda->GetAttrText(r.row), r.takeda) << "row " << r.row;
        EXPECT_EQ(b.takeda->GetAttrValue(r.row), -1) << "row " << r.row;
    }
    EXPECT_EQ(b.oda->GetAttrValue(12), 40);
    EXPECT_NE(b.oda->GetAttrValue(11), 0);
    SetTurn(b.oda);
    EXPECT_STREQ(b.takeda->GetAttrText(12), "70");
    EXPECT_STREQ(b.takeda->GetAttrText(37), "○") << "Takeda is helped by Oda, whose turn it is";

    // Nobody's turn: the pledges read as not given.
    SetTurn(CDaimyouHandle());
    for (int row : {11, 37}) {
        EXPECT_EQ(b.oda->GetAttrValue(row), 0) << "row " << row;
        EXPECT_STREQ(b.oda->GetAttrText(row), "╳") << "row " << row;
    }
}

TEST(DaimyouColumns, NamesTotalsRankAndDataWord)
{
    WorldBuilder b;
    b.BuildStandard();
    b.odaMain->SetSoldiers(1200);
    b.odaBranch->SetSoldiers(34);
    b.odaMain->SetGold(100);
    b.odaBranch->SetGold(23);
    b.oda->SetDataWord(0xBEEF);

    for (int row : {0, 1, 2}) {
        EXPECT_EQ(b.oda->GetAttrValue(row), 0x7fffffff) << "row " << row;
        EXPECT_EQ(b.takeda->GetAttrValue(row), 0x7fffffff) << "row " << row;
    }
    EXPECT_STREQ(b.oda->GetAttrText(0), "織田家");
    EXPECT_STREQ(b.oda->GetAttrText(2), "織田信長");
    EXPECT_STREQ(b.oda->GetAttrText(6), b.odaMain->GetFullName());
    EXPECT_EQ(b.oda->GetAttrValue(6), 0);
    EXPECT_EQ(b.oda->GetAttrValue(17), 2);
    EXPECT_EQ(b.oda->GetAttrValue(19), 1234);
    EXPECT_STREQ(b.oda->GetAttrText(25), "123");
    EXPECT_STREQ(b.oda->GetAttrText(36), "beef");
    EXPECT_EQ(b.oda->GetAttrValue(38), 1) << "one province whose main castle Oda holds";

    // No rank, no enemy, no post: -1 and no text.
    for (int row : {3, 34, 39}) {
        EXPECT_EQ(b.oda->GetAttrValue(row), -1) << "row " << row;
        EXPECT_STREQ(b.oda->GetAttrText(row), "") << "row " << row;
    }
    // The highest rank has id 0 and sorts first by value.
    CKaniHandle(0)->SetName("太政大臣");
    CKaniHandle(40)->SetName("參議");
    ASSERT_TRUE(IsValidKani(CKaniHandle(0)) && IsValidKani(CKaniHandle(40)));
    CKaniHandle(0)->SetHolder(b.odaHead);
    CKaniHandle(40)->SetHolder(b.takedaHead);
    EXPECT_EQ(b.oda->GetAttrValue(39), 250);
    EXPECT_EQ(b.takeda->GetAttrValue(39), 210);
    EXPECT_STREQ(b.oda->GetAttrText(39), "太政大臣");

    EXPECT_EQ(b.oda->GetAttrValue(40), -1);
    EXPECT_STREQ(b.oda->GetAttrText(-1), "");
    EXPECT_STREQ(GetDaimyouAttrName(40), "未設定");
    EXPECT_EQ(GetDaimyouAttrWidth(19), 6);
    EXPECT_EQ(GetDaimyouAttrType(0), 0);
    EXPECT_EQ(GetDaimyouAttrType(12), 1);
}

}  // namespace
