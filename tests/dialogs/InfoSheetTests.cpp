// The figures the information windows show, from kit records.
#include "dialogs/InfoSheets.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "map/MapPoint.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns the text into a std::string so that EXPECT_EQ compares characters rather than pointers and
// prints both texts when they differ.
std::string S(const CString& s) { return static_cast<const char*>(s); }

class InfoSheets : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    WorldBuilder b;
};

// Each flag says whether a row of the sheet is filled. Loyalty, merit and service go together
// under one flag: the daimyo has none of them, the retainer has all three, and the ronin keeps
// just his rank from this set.
TEST_F(InfoSheets, GeneralSheetRowsFollowTheStatus)
{
    struct Case {
        const char* what;
        CBushouHandle general;
        bool crest, clan, rank, castle, service;
    };
    const Case cases[] = {
        {"daimyo", b.odaHead, true, true, true, true, false},
        {"retainer", b.odaRetainer, true, true, true, true, true},
        {"ronin", b.odaRonin, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SBushouSheetTexts t;
        FillBushouSheet(c.general, t);
        // Pictures use a negative number for "none", while text rows are empty, so the two kinds
        // are tested differently.
        EXPECT_EQ(c.crest, t.crestPicture >= 0) << c.what;
        EXPECT_EQ(c.clan, !t.clan.IsEmpty()) << c.what << " clan " << S(t.clan);
        EXPECT_EQ(c.rank, !t.rank.IsEmpty()) << c.what;
        EXPECT_EQ(c.castle, !t.castle.IsEmpty()) << c.what << " castle " << S(t.castle);
        EXPECT_EQ(c.service, !t.loyalty.IsEmpty()) << c.what;
        EXPECT_EQ(c.service, !t.merit.IsEmpty()) << c.what;
        EXPECT_EQ(c.service, !t.service.IsEmpty()) << c.what;
        EXPECT_FALSE(t.age.IsEmpty()) << c.what;
        EXPECT_EQ(S(t.name), c.general->GetFullName()) << c.what;
    }
    SBushouSheetTexts daimyo;
    FillBushouSheet(b.odaHead, daimyo);
    EXPECT_EQ(S(daimyo.relation), "");
    EXPECT_EQ(S(daimyo.clan), b.oda->GetClanName());
    EXPECT_EQ(daimyo.crestPicture, b.oda->GetCrestPicture());

    // An independent lord has the independents' crest and his status as his clan.
    b.odaRonin->SetStatus(BUSHOU_INDEPENDENT);
    SBushouSheetTexts lord;
    FillBushouSheet(b.odaRonin, lord);
    EXPECT_EQ(lord.crestPicture, kIndependentCrestPicture);
    EXPECT_EQ(S(lord.clan), CBushou::GetStatusNameByIndex(BUSHOU_INDEPENDENT));
    // The same general showed a rank as a ronin in the table above, so it is the status, not the
    // person, that removes the row.
    EXPECT_EQ(S(lord.rank), "");
}

// Asks for the row layout by status number alone, without a general. Crest and clan are sources
// rather than flags: a BUSHOU_IKKO general has no crest but shows his status name as clan, while
// an heir takes both from the same source. Status 15 gets no row whatsoever.
TEST_F(InfoSheets, RowsOfTheStatusesWithoutAClan)
{
    struct Case {
        int status, crest, clan;
        bool rank, relation;
    };
    const Case cases[] = {
        {BUSHOU_MINOR, kSheetHeir, kSheetHeir, true, true},
        {BUSHOU_RETIRED, kSheetRetired, kSheetRetired, true, true},
        {BUSHOU_IKKO, kSheetNone, kSheetStatusName, false, true},
        {BUSHOU_PRINCESS, kSheetNone, kSheetNone, false, true},
        {BUSHOU_DEAD, kSheetNone, kSheetNone, false, true},
        {15, kSheetNone, kSheetNone, false, false},
    };
    for (const Case& c : cases) {
        const SBushouSheetRows r = GetBushouSheetRows(c.status);
        EXPECT_EQ(r.crest, c.crest) << c.status;
        EXPECT_EQ(r.clan, c.clan) << c.status;
        EXPECT_EQ(r.rank, c.rank) << c.status;
        EXPECT_EQ(r.relation, c.relation) << c.status;
        EXPECT_FALSE(r.castle) << c.status;
        EXPECT_FALSE(r.service) << c.status;
    }
}

// The sheet is filled with a valid general first and then reused, so a field that the second call
// skipped would still show the first general's data.
TEST_F(InfoSheets, InvalidGeneralEmptiesTheSheet)
{
    SBushouSheetTexts t;
    FillBushouSheet(b.odaHead, t);
    FillBushouSheet(CBushouHandle(), t);
    EXPECT_EQ(t.crestPicture, -1);
    EXPECT_EQ(t.facePicture, -1);
    EXPECT_TRUE(t.name.IsEmpty() && t.clan.IsEmpty() && t.age.IsEmpty() && t.ability[0].IsEmpty());
}

// The bonus needs both a treasure and a gain: 95 against 90 gives "(+5)" with one treasure and
// nothing without. Equal or lower effective values, such as 89 against 90, give an empty text,
// never "(+0)" or a negative number.
TEST(InfoSheetTexts, TreasureBonusOnlyWithTreasures)
{
    struct Case {
        int treasures, effective, raw;
        const char* text;
    };
    const Case cases[] = {
        {1, 95, 90, "(+5)"}, {1, 90, 90, ""}, {0, 95, 90, ""}, {0, 100, 100, ""}, {1, 89, 90, ""},
    };
    for (const Case& c : cases) {
        // Starts with old text because an empty result must be written, not merely left alone.
        CString text("stale");
        FormatAbilityBonus(text, c.treasures, c.effective, c.raw);
        EXPECT_EQ(S(text), c.text) << c.treasures << " " << c.effective << " " << c.raw;
    }
    // Letters exist for 0 to 5. The values next to both ends must give an empty text instead of
    // reading outside the table.
    EXPECT_STREQ(GetAptitudeLetter(0), "Ｅ");
    EXPECT_STREQ(GetAptitudeLetter(5), "Ｓ");
    EXPECT_STREQ(GetAptitudeLetter(6), "");
    EXPECT_STREQ(GetAptitudeLetter(-1), "");
}

TEST_F(InfoSheets, TreasureHolderShowsBonusOnlyWhereItRaisesTheValue)
{
    SBushouSheetTexts t;
    FillBushouSheet(b.odaHead, t);
    // Without a treasure on this general the bonus checks below would pass on empty texts and
    // prove nothing; the matching ASSERT_FALSE guards the second half.
    ASSERT_TRUE(b.odaHead->HasTreasures());
    CBushouHandle g = b.odaHead;
    // Passing 1 asks for the raw value, and the call without an argument gives the effective one.
    // Both arrays must keep the order politics, battle, command, intelligence, because the index
    // is also the row in the sheet.
    const int raw[4] = {g->GetPolitics(1), g->GetBattle(1), g->GetCommand(1), g->GetIntelligence(1)};
    const int eff[4] = {g->GetPolitics(), g->GetBattle(), g->GetCommand(), g->GetIntelligence()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(S(t.ability[i]), std::to_string(raw[i])) << i;
        EXPECT_EQ(S(t.bonus[i]), eff[i] > raw[i] ? "(+" + std::to_string(eff[i] - raw[i]) + ")" : "") << i;
    }
    SBushouSheetTexts none;
    FillBushouSheet(b.takedaRetainer, none);
    ASSERT_FALSE(b.takedaRetainer->HasTreasures());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(S(none.bonus[i]), "") << i;
}

// Skills are added one after another to the same general and never removed, and after each one the
// whole set of icons is compared. The general must therefore start without a skill that has an
// icon.
TEST_F(InfoSheets, IconsLightForTheirOwnSkillOnly)
{
    CBushouHandle g = b.takedaRetainer;
    struct Case {
        const char* what;
        // A pointer to the setter lets one loop drive different skills; it is called on the
        // general's record after the icon has been seen dark.
        void (CBushou::*set)();
        int icon, control;
    };
    const Case cases[] = {
        {"agriculture", &CBushou::SetAgricultureSkill, 0, 6024},
        {"tea master", &CBushou::SetSpecialSkillTeaMaster, 7, 6035},
        {"fire arrows", &CBushou::SetTacticKasen, 10, 6030},
        {"first formation", &CBushou::SetFormationKakuyoku, 13, 6037},
        {"last formation", &CBushou::SetFormationHouen, 20, 6044},
    };
    for (const Case& c : cases) {
        // Control numbers do not rise with the icon index: icon 7 is control 6035 while icon 10 is
        // 6030, so the number cannot be worked out from the index.
        EXPECT_EQ(GetBushouSheetIcon(c.icon).control, c.control) << c.what;
        EXPECT_FALSE(IsBushouSheetIconLit(g, c.icon)) << c.what << " before";
        (g.Get()->*c.set)();
        for (int i = 0; i < kBushouSheetIcons; ++i) {
            // An icon should be lit if its row is the current one or an earlier one; comparing
            // addresses within the one array gives that order. After the second row, icons 0 and 7
            // are lit and the others dark.
            bool expected = false;
            for (const Case& d : cases)
                expected = expected || (d.icon == i && &d <= &c);
            EXPECT_EQ(IsBushouSheetIconLit(g, i) != 0, expected) << c.what << " icon " << i;
        }
    }
    EXPECT_FALSE(IsBushouSheetIconLit(CBushouHandle(), 0));
}

// Faces come in blocks of 50, each block starting at the next thousand, and each face takes two
// numbers, heading and body. Face 799 is number 49 of block 16, hence 16000 + 98 = 16098; face 50
// opens the second block at 2000. From 800 on the answer is -1.
TEST(InfoSheetTexts, BiographyTableCoversFacesBelow800Only)
{
    struct Case {
        unsigned face;
        int heading;
    };
    const Case cases[] = {{0, 1000}, {49, 1098}, {50, 2000}, {799, 16098}, {800, -1}, {849, -1}, {65535, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(GetBiographyHeadingOfFace(c.face), c.heading) << c.face;
}

// An ordinary general reads his texts by face, with the body right after the heading. A woman gets
// a shared text instead, so the source must also carry what fills it: her birth year, her father
// and a variant from her id modulo 3.
TEST_F(InfoSheets, BiographyChoiceByKindOfGeneral)
{
    SBiographySource plain = ChooseBiography(b.odaRetainer);
    EXPECT_EQ(plain.heading, GetBiographyHeadingOfFace(b.odaRetainer->GetFaceId()));
    EXPECT_EQ(plain.body, plain.heading + 1);
    EXPECT_EQ(plain.records, 0);

    CBushouHandle woman = b.odaOfficer;
    woman->SetSex(1);
    woman->SetFather(b.odaHead);
    const SBiographySource f = ChooseBiography(woman);
    EXPECT_EQ(f.heading, 18001);
    EXPECT_EQ(f.body, 18002);
    EXPECT_EQ(f.variant, woman->GetId() % 3);
    EXPECT_EQ(f.birthYear, woman->GetBirthYear());
    EXPECT_TRUE(f.other.IsEqual(b.odaHead));

    const SBiographySource none = ChooseBiography(CBushouHandle());
    EXPECT_EQ(none.heading, -1);
    // Old text in both strings shows that an invalid general clears them.
    CString heading("old"), body("old");
    GetBiographyTexts(CBushouHandle(), heading, body);
    EXPECT_TRUE(heading.IsEmpty() && body.IsEmpty());
}

TEST_F(InfoSheets, BiographyPastTheTableIsEmpty)
{
    CBushouHandle late = b.AddGeneral(810, "遠", "藤", BUSHOU_RONIN, b.odaMain);
    ASSERT_TRUE(IsValidBushou(late));
    // The test depends on a face beyond the table, so this is asserted rather than taken for
    // granted from the id 810.
    ASSERT_GE(late->GetFaceId(), 800u);
    EXPECT_EQ(ChooseBiography(late).heading, -1);
    CString heading("old"), body("old");
    GetBiographyTexts(late, heading, body);
    EXPECT_EQ(S(heading), "");
    EXPECT_EQ(S(body), "");
}

// The castle is found by the unit's map position, not by where the general belongs: the corps
// comes from odaMain but stands on odaBranch, and odaBranch must be named.
TEST_F(InfoSheets, RebelNamesTheCastleHeStandsOn)
{
    CBushouHandle leader = b.AddGeneral(30, "一", "揆", 3, b.odaMain);
    // Taken out of the castle first, since the corps created next becomes his place. GetUnit below
    // relies on that corps.
    b.odaMain->RemoveGeneral(leader);
    const CMapPoint at = b.odaBranch->GetPosition();
    b.AddCorps(b.odaMain, {leader}, at.x, at.y);
    struct Case {
        int status;
        bool onCastle;
        int heading, records;
    };
    const Case cases[] = {
        {BUSHOU_PEASANT, true, 18003, 3},
        {BUSHOU_PEASANT, false, 18005, 1},
        {BUSHOU_IKKO, true, 18008, 3},
        {BUSHOU_IKKO, false, 18010, 2},
    };
    for (const Case& c : cases) {
        leader->SetStatus(c.status);
        // Three steps off in both directions puts the unit clear of the castle, so the source must
        // carry no valid castle and switch to the other heading.
        const CMapPoint where = c.onCastle ? at : CMapPoint(at.x + 3, at.y + 3);
        leader->GetUnit()->SetMapPosition(where.x, where.y);
        const SBiographySource src = ChooseBiography(leader);
        EXPECT_EQ(src.heading, c.heading) << c.status << " " << c.onCastle;
        EXPECT_EQ(src.body, c.heading + 1) << c.status << " " << c.onCastle;
        EXPECT_EQ(src.records, c.records) << c.status << " " << c.onCastle;
        EXPECT_EQ(IsValidShiro(src.castle) != 0, c.onCastle) << c.status;
        if (c.onCastle) {
            EXPECT_TRUE(src.castle.IsEqual(b.odaBranch)) << c.status;
        }
    }
}

// In these rows the tens follow the face modulo 4: faces 0 and 4 give 10041, 1 gives 10050, 6
// gives 10063 and 7 gives 10072. The first number within a group then shifts with the other three
// values; two rows with conservatism equal to christianity and trait 0 share the same message.
TEST(InfoSheetTexts, RemarkMessageByHead)
{
    struct Case {
        int conservatism, christianity, trait;
        unsigned face;
        int id;
    };
    const Case cases[] = {
        {2, 0, 1, 6, 10063}, {0, 0, 0, 0, 10041}, {1, 1, 0, 4, 10041}, {3, 3, 1, 7, 10072}, {0, 2, 2, 1, 10050},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRemarkMessageId(c.conservatism, c.christianity, c.trait, c.face), c.id)
            << c.conservatism << c.christianity << c.trait << " face " << c.face;
}

// Just a stored 1 reads as mode 1; 2, -1 and 255 all become 0. Normalising on reading is what lets
// the toggle work with two values, so that two switches always lead back to the start.
TEST(InfoSheetTexts, BalanceModeFromAnyStoredValueCanBeSwitched)
{
    struct Case {
        int stored, mode, toggled;
    };
    const Case cases[] = {{0, 0, 1}, {1, 1, 0}, {2, 0, 1}, {-1, 0, 1}, {255, 0, 1}};
    for (const Case& c : cases) {
        const int mode = ReadBalanceMode(c.stored);
        EXPECT_EQ(mode, c.mode) << c.stored;
        EXPECT_EQ(ToggleBalanceMode(mode), c.toggled) << c.stored;
        EXPECT_EQ(ToggleBalanceMode(ToggleBalanceMode(mode)), mode) << c.stored;
    }
}

TEST_F(InfoSheets, TreasureTexts)
{
    SItemTexts t;
    FillItemTexts(b.odaSword, t);
    EXPECT_EQ(S(t.name), "長船");
    EXPECT_EQ(S(t.grade), "等級3");
    EXPECT_EQ(S(t.owner), b.odaSword->GetAttrText(1));
    EXPECT_EQ(t.picture, b.odaSword->GetPictureId());
    // The ability line joins the name in attribute 19 with the value in attribute 4. If the name
    // is empty the whole line is empty, so no lone "＋" with a number appears.
    const std::string ability = b.odaSword->GetAttrText(19);
    EXPECT_EQ(S(t.ability), ability.empty() ? "" : ability + "＋" + std::to_string(b.odaSword->GetAttrValue(4)));

    FillItemTexts(CItemHandle(), t);
    EXPECT_EQ(S(t.name), "");
    // The grade is the exception among the texts for an invalid treasure: it reads "0", while the
    // name is empty.
    EXPECT_EQ(S(t.grade), "0");
    EXPECT_EQ(t.picture, -1);
}

// ---- prestige window and daimyo window

class Prestige : public ::testing::Test {
protected:
    // Clan 1 holds four main castles and a branch castle: 43 points.
    void SetUp() override
    {
        for (int p = 0; p < 6; ++p)
            b.AddProvince(p, "國");
        // The array index is the clan id, so clans[0] stays an invalid handle. The daimyos get ids
        // 101 to 105.
        for (int id = 1; id <= 5; ++id)
            clans[id] = b.AddClan(id, b.AddGeneral(100 + id, "姓", "名", BUSHOU_DAIMYOU));
        int x = 10;
        // Castle ids run in fives per province: 0, 5, 10 and 15 are the main castles of provinces
        // 0 to 3, and 1 is a branch in province 0. All go to clan 1, so the other clans score
        // nothing from castles.
        for (int castle : {0, 5, 10, 15, 1}) {
            b.AddCastle(castle, "城", x, 20, clans[1]);
            x += 6;
        }
    }
    WorldBuilder b;
    CDaimyouHandle clans[6];
};

// The total is castle score plus merit, then reduced and rounded down: 43 + 20 = 63, halved to 31
// for a rebel; 43 + 58 = 101, three quarters of which is 75. The two parts are shown unreduced.
TEST_F(Prestige, ReducedClansShowTheirShareAndItsText)
{
    struct Case {
        const char* what;
        int merit;
        bool rebel, subjugation;
        int total, picture;
        const char* text;
    };
    const Case cases[] = {
        {"plain", 20, false, false, 63, -1, ""},
        {"rebel", 20, true, false, 31, kRebelPicture, "威信值為２分之１"},
        {"subjugation target", 58, false, true, 75, kSubjugationPicture, "威信值為４分之３"},
    };
    CDaimyouHandle d = clans[1];
    for (const Case& c : cases) {
        // The same clan serves all rows, so both marks are cleared first; otherwise the rebel's
        // half would carry over into the next row.
        d->ClearRebel();
        d->ClearSubjugationTarget();
        if (c.rebel)
            d->SetRebel();
        if (c.subjugation)
            d->SetSubjugationTarget();
        d->SetMerit(c.merit);
        // Has to come after the marks and the merit are set and before the breakdown is filled, so
        // the total is worked out from this row's values.
        d->ClearPrestigeCache();
        SPrestigeBreakdown p;
        FillPrestigeBreakdown(d, p);
        EXPECT_EQ(p.castleScore, 43) << c.what;
        EXPECT_EQ(p.absolute, c.merit) << c.what;
        EXPECT_EQ(p.total, c.total) << c.what;
        EXPECT_EQ(p.reductionPicture, c.picture) << c.what;
        EXPECT_STREQ(p.reductionText, c.text) << c.what;
        EXPECT_EQ(S(p.castles), "本城 4  支城  1") << c.what;
    }
}

TEST_F(Prestige, BestAllyIsTheHighestMarriedAlly)
{
    CDaimyouHandle d = clans[1];
    // Alliance values are half the houses' own prestige: 40, 55, and 60 for
    // the ally without a marriage.
    clans[2]->SetMerit(80);
    clans[3]->SetMerit(110);
    clans[4]->SetMerit(120);
    d->SetAlliance(clans[2]);
    d->SetMarriage(clans[2]);
    d->SetAlliance(clans[3]);
    d->SetMarriage(clans[3]);
    d->SetAlliance(clans[4]);
    // Married but not allied, so this clan must appear neither as best ally nor among the
    // collected allies.
    clans[5]->SetMarriage(d);
    // Checks the starting figures first: if these were off, the choice between 40 and 55 would
    // prove nothing.
    ASSERT_EQ(clans[2]->GetAllySupportValue(), 40);
    ASSERT_EQ(clans[3]->GetAllySupportValue(), 55);
    EXPECT_TRUE(FindBestAlly(d).IsEqual(clans[3]));
    SPrestigeBreakdown p;
    FillPrestigeBreakdown(d, p);
    EXPECT_EQ(p.allianceScore, 55);
    EXPECT_EQ(S(p.ally), std::string(clans[3]->GetClanName()) + "威信值");

    CDaimyouList allies;
    // Allies are clans 2, 3 and 4, with or without marriage. The first one in the list is clan 2,
    // although clan 3 is the best ally, so the list is not sorted by value.
    EXPECT_EQ(CollectAllies(d, allies), 3);
    EXPECT_TRUE(allies.GetHead().IsEqual(clans[2]));

    // Allied but married to nobody: no best ally and no score.
    CDaimyouHandle lone = clans[4];
    lone->ClearPrestigeCache();
    SPrestigeBreakdown q;
    FillPrestigeBreakdown(lone, q);
    EXPECT_FALSE(IsValidDaimyou(FindBestAlly(lone)));
    EXPECT_EQ(q.allianceScore, 0);
    EXPECT_EQ(S(q.ally), "");
}

TEST_F(Prestige, EditSliderStartsAtTheAbsolutePrestigeOverItsWholeRange)
{
    CDaimyouHandle d = clans[1];
    d->SetMerit(300);
    // The slider must start at the merit itself, 300, not at the score of 343 that includes 43
    // from castles. Starting at the score would raise the prestige by 43 each time the window is
    // confirmed unchanged.
    const SSliderStart s = GetPrestigeSliderStart(d);
    EXPECT_EQ(s.pos, 300);
    EXPECT_EQ(s.min, 0);
    EXPECT_EQ(s.max, 65535);
    // Storing what the slider started at leaves the prestige as it was.
    d->SetMerit(s.pos);
    EXPECT_EQ(d->GetMerit(), 300);
    EXPECT_EQ(d->GetMeritScore(), 343);
}

TEST_F(Prestige, InvalidClanShowsNothing)
{
    SPrestigeBreakdown p;
    FillPrestigeBreakdown(CDaimyouHandle(), p);
    EXPECT_EQ(p.total, 0);
    // Picture 0 is not used for "none"; -1 is, as in the plain row above.
    EXPECT_EQ(p.reductionPicture, -1);
    EXPECT_TRUE(p.clan.IsEmpty() && p.castles.IsEmpty());
}

// ---- princess window and province prices

TEST_F(InfoSheets, PrincessTextsAreNeverLeftFromThePreviousOne)
{
    // One record is changed for each row. Father id 0xFFFF means no father and has a text of its
    // own, whereas 500 names a general who is not valid and yields no text.
    CHimeHandle h(20);
    h->SetStatus(8);
    h->SetDaimyou(b.oda);
    h->SetHusbandId(0xFFFF);
    struct Case {
        const char* what;
        int face;
        unsigned father;
        int title;
    };
    const Case cases[] = {
        {"own portrait", 3, 0xFFFF, 19006},
        {"father", 20, static_cast<unsigned>(b.odaHead->GetId()), 19033},
        {"no father", 20, 0xFFFF, 19038},
        {"father not valid, id below 2000", 20, 500, -1},
        {"face past the portraits", 64, static_cast<unsigned>(b.odaHead->GetId()), -1},
    };
    for (const Case& c : cases) {
        h->SetFaceIndex(c.face);
        h->SetFatherId(c.father);
        const SHimeTextSource src = ChooseHimeTexts(h);
        EXPECT_EQ(src.title, c.title) << c.what;
        if (c.title >= 0) {
            EXPECT_EQ(src.description, c.title + 1) << c.what;
        }
        // Filled as if left from the previous princess. The texts are fetched just for rows
        // without a title, because those are the ones where old text could stay on screen.
        CString title("前一位"), description("前一位");
        if (c.title < 0) {
            GetHimeTexts(h, title, description);
            EXPECT_EQ(S(title), "") << c.what;
            EXPECT_EQ(S(description), "") << c.what;
        }
    }
}

TEST_F(InfoSheets, ProvinceWindowTexts)
{
    CCountryHandle p(0);
    // The call adds to the circulation, so the present amount is subtracted to land on exactly
    // 207, whatever the kit record started with.
    p->AddRationCirculation(207 - p->GetRationCirculation());
    // The price follows from the circulation set above; 35 is then shown as "3.5", and the 207 as
    // "20700".
    ASSERT_EQ(p->GetRationPrice(), 35);
    SCountryTexts t;
    FillCountryTexts(p, 9, t);
    EXPECT_EQ(S(t.texts[9]), "3.5") << "the ration price in tenths";
    EXPECT_EQ(S(t.texts[3]), "20700") << "rations in circulation by the hundred";
    EXPECT_EQ(S(t.texts[0]), p->GetName());
    EXPECT_EQ(S(t.texts[1]), b.oda->GetClanName());
    EXPECT_EQ(S(t.texts[2]), b.odaMain->GetFullName());

    // The harvest shows only in September; famine before a poor harvest.
    p->SetPoorHarvest();
    p->SetFamine();
    struct Case {
        int month, first;
    };
    for (const Case& c : {Case{9, 421}, Case{8, -1}}) {
        FillCountryTexts(p, c.month, t);
        EXPECT_EQ(t.status[0], c.first) << c.month;
        // Both harvest marks are set, yet the second place stays empty in September: famine
        // replaces the poor harvest instead of being shown beside it.
        EXPECT_EQ(t.status[1], -1) << c.month;
    }
    // Snow takes the first place and pushes famine to the second, so the places are filled in
    // order and not tied to one kind of event.
    p->SetHeavySnow();
    FillCountryTexts(p, 9, t);
    EXPECT_EQ(t.status[0], 430);
    EXPECT_EQ(t.status[1], 421);
    FillCountryTexts(CCountryHandle(), 9, t);
    EXPECT_EQ(S(t.texts[0]), "");
    EXPECT_EQ(t.status[0], -1);
}

// The switch text names the view one would change to, not the current one, and a mode other than 0
// or 1, such as 7, counts as yearly. Wounded belongs to the yearly view and recovering to the
// monthly one; the figure not in use is negative.
TEST_F(InfoSheets, CastleBalanceByView)
{
    CShiroHandle c = b.odaMain;
    struct Case {
        int mode;
        const char* switchText;
        bool yearly;
    };
    const Case cases[] = {{0, "切換到月度收支顯示", true}, {1, "切換到年度收支顯示", false}, {7, "切換到月度收支顯示", true}};
    for (const Case& k : cases) {
        SShiroBalance bal;
        FillShiroBalance(c, k.mode, bal);
        EXPECT_EQ(S(bal.switchText), k.switchText) << k.mode;
        EXPECT_EQ(bal.yearlyMarker, k.yearly) << k.mode;
        EXPECT_EQ(bal.wounded >= 0, k.yearly) << k.mode;
        EXPECT_EQ(bal.recovering >= 0, !k.yearly) << k.mode;
        EXPECT_EQ(bal.expense[0], k.yearly ? c->GetYearlyGoldExpense() : c->GetGoldExpense()) << k.mode;
        for (int i = 0; i < 5; ++i) {
            // The forecast is held between 0 and 50000, and the red mark compares this limited
            // value with the present one, so a drop is marked and an unchanged amount is not.
            EXPECT_GE(bal.next[i], 0) << k.mode << " " << i;
            EXPECT_LE(bal.next[i], 50000) << k.mode << " " << i;
            EXPECT_EQ(bal.red[i], bal.next[i] < bal.now[i]) << k.mode << " " << i;
        }
        EXPECT_EQ(bal.now[0], c->GetGold());
    }
    SShiroBalance none;
    // Even without a castle the switch text follows the mode, so the window can still be switched,
    // while the figures stay at "none".
    FillShiroBalance(CShiroHandle(), 1, none);
    EXPECT_EQ(S(none.switchText), "切換到年度收支顯示");
    EXPECT_EQ(none.recovering, -1);
}

}  // namespace

namespace {

// The order strip: on the information sheet only, for a serving general of
// the player's house; its first picture's phase by his unit or his order.
TEST_F(InfoSheets, TheOrderStripShowsThePlayersGeneralsAndWhatTheyDo)
{
    // The standard world is used without a player in the other tests here; the strip depends on
    // the player's house, so it is set before the rows are checked.
    b.oda->SetPlayer();
    const struct {
        const char* what;
        CBushouHandle general;
        int mode, noStrip;
        bool shown;
    } shown[] = {
        {"the player's retainer", b.odaRetainer, 0, 0, true},
        {"the player's daimyo", b.odaHead, 0, 0, true},
        {"a decision sheet", b.odaRetainer, 1, 0, false},
        {"a sheet without a strip", b.odaRetainer, 0, 1, false},
        {"another house's retainer", b.takedaRetainer, 0, 0, false},
        {"a ronin", b.odaRonin, 0, 0, false},
        {"no general", CBushouHandle(), 0, 0, false},
    };
    for (const auto& c : shown)
        EXPECT_EQ(c.shown, ShowsBushouOrderStrip(c.general, c.mode, c.noStrip)) << c.what;

    const struct {
        int order;
        int phase;
    } orders[] = {{0, 7}, {18, 4}, {23, 4}, {24, 3}, {30, 3}, {31, 5}, {38, 5}, {39, 6}, {40, 6}, {41, 7}, {17, 7}};
    CBushouHandle g = b.odaOfficer;
    // The order decides the phase just as long as he has no unit, so this must hold for the whole
    // table.
    ASSERT_FALSE(g->HasUnit());
    for (const auto& c : orders) {
        g->SetOrder(c.order);
        SBushouOrderStrip s;
        FillBushouOrderStrip(g, s);
        EXPECT_EQ(c.phase, s.kindPhase) << "order " << c.order;
        EXPECT_FALSE(s.name.IsEmpty()) << "order " << c.order << ": a text picture needs a text";
        if (c.order == 0) {
            // The description is a single space, not an empty string.
            EXPECT_EQ(" ", S(s.description)) << "no order, no description";
        }
    }
    g->SetOrder(0);
    SBushouOrderStrip s;
    FillBushouOrderStrip(g, s);
    EXPECT_EQ(1, s.actedPhase);
    g->SetActed();
    FillBushouOrderStrip(g, s);
    EXPECT_EQ(0, s.actedPhase) << "acted this turn";

    // Attached to a unit: the unit decides, whatever his order.
    CBushouHandle leader = ToUnitHandle(b.odaCorps)->GetCommander();
    ASSERT_TRUE(IsValidBushou(leader));
    // Order 24 alone would give phase 3, so the 0 expected next can come from the corps and not
    // from the order.
    leader->SetOrder(24);
    FillBushouOrderStrip(leader, s);
    EXPECT_EQ(0, s.kindPhase) << "a corps";
    b.AddWorkUnit(b.odaMain, {g}, 60, 60);
    ASSERT_TRUE(g->HasUnit());
    FillBushouOrderStrip(g, s);
    // His order is still 0, which gave phase 7 before he joined the unit.
    EXPECT_EQ(1, s.kindPhase) << "a work unit without work";
}

}  // namespace
