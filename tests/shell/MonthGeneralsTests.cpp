// The generals' and houses' month: betrayals, coming of age, the princesses'
// year, births, the court's review, promotions and the monthly upkeep. Each
// update runs on its own on a month change made here; where it rolls, the
// generator is started from a seed whose draws come out as the case wants,
// and the update must make exactly those draws.
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "shell/MonthChange.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/MessageAsm.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every message these updates show; each reads back its id and the names of
// what it binds, so a report names its message and its records in order.
struct MessageShape {
    uint32_t id;
    // The number of [personN.0] slots, counted from 0. It has to match the number of records the
    // cases pass to Text for this id: with one slot too few the shown line ends early and no
    // longer equals the expected one.
    int persons;
    // Whether the message also binds a piece of free text, such as a rank or a given name; the
    // cases then expect it through TextWith instead of Text.
    bool text;
};
// A message the updates show needs a row here, since the manager of these tests is fed from this
// table alone. A new report therefore takes a row as well as a case.
const MessageShape kMessages[] = {
    {4000, 3, false}, {4001, 2, false}, {4004, 2, false}, {4005, 2, false}, {4006, 2, false},
    {4008, 2, false}, {4009, 1, false}, {4010, 0, false}, {4011, 2, false}, {4012, 2, false},
    {4013, 2, false}, {4014, 2, false}, {4015, 2, false}, {4044, 3, false}, {4045, 3, false},
    {4046, 3, false}, {4047, 4, false}, {4048, 3, false}, {4049, 3, false}, {4050, 3, false},
    {4051, 3, false}, {4052, 3, false}, {4053, 4, false}, {4054, 3, false}, {4056, 3, false},
    {4057, 3, false}, {4058, 3, false}, {4059, 4, false}, {4060, 3, false}, {4061, 3, false},
    {4062, 1, false}, {4063, 3, false}, {4064, 2, false}, {4065, 1, false}, {4066, 2, false},
    {4067, 3, false}, {4068, 2, false}, {4069, 2, false}, {4071, 3, true},  {4072, 2, true},
    {4074, 2, true},  {4075, 2, true},  {4090, 0, true},  {4101, 1, false}, {4102, 1, false},
    {4103, 1, false}, {4120, 2, false}, {4121, 0, false}, {8061, 1, false}, {8065, 1, false},
};

// Writes the table out as message source for the assembler. The row {4071, 3, true} becomes the
// heading @4071 and the body 4071:[person0.0]/[person1.0]/[person2.0]|[text0][$], so the shown
// line carries its id, then the bound names in slot order, then the free text.
std::string MessageSource()
{
    std::string s = "@0\n[$]\n";
    for (const MessageShape& m : kMessages) {
        s += "@" + std::to_string(m.id) + "\n" + std::to_string(m.id) + ":";
        for (int i = 0; i < m.persons; ++i)
            s += (i ? "/[person" : "[person") + std::to_string(i) + ".0]";
        if (m.text)
            s += "|[text0]";
        s += "[$]\n";
    }
    return s;
}

// What a message of that file reads with these records bound.
inline void AppendNames(std::string&) {}
// Takes the records one at a time: it adds the name of the first, then calls itself with the rest
// until the empty overload above ends the chain. Being a template over the handle type, it accepts
// generals and princesses mixed in one call, as message 4011 needs.
template <class H, class... Rest>
void AppendNames(std::string& s, H first, Rest... rest)
{
    s += first.Get()->GetAttrText(0);
    // The slash goes in only while records remain, which matches MessageSource, where each slot
    // but the first starts with one.
    if (sizeof...(Rest) > 0)
        s += "/";
    AppendNames(s, rest...);
}
// Builds the expected line from the same parts as MessageSource: id, colon, names. With no records
// it is just the id and colon, so Text(4010) gives "4010:". The argument order matters, as swapped
// records give a different string whenever the names differ.
template <class... H>
std::string Text(uint32_t id, H... records)
{
    std::string s = std::to_string(id) + ":";
    AppendNames(s, records...);
    return s;
}
// Matches the rows marked with text: the bar and the text follow the names, and follow the colon
// directly when there are none, as in "4090:|" and a given name.
template <class... H>
std::string TextWith(const char* text, uint32_t id, H... records)
{
    return Text(id, records...) + "|" + text;
}
// The prefixes here and in Face must stay the same as those LogSink writes, for the expected lines
// are compared with its log as whole strings.
std::string Plain(const std::string& text) { return "plain " + text; }
std::string Face(CBushouHandle g, const std::string& text) { return "face " + std::to_string(g->GetId()) + " " + text; }

// Every popup, face message, picture message and question, in the order shown.
class LogSink : public RecordingSink {
public:
    // One list for all kinds of output, so that comparing it checks the order between popups,
    // faces, pictures and questions as well as their texts.
    std::vector<std::string> log;
    std::function<void()> onPopup;  // run once, at the next popup
    void ShowPopup(const char* text, int displayType, bool notice) override
    {
        if (onPopup) {
            // The hook is copied out and cleared before it runs, so a popup that the hook itself
            // causes does not start it again.
            std::function<void()> once = onPopup;
            onPopup = nullptr;
            // Runs before this popup is logged, while the update that shows it is still in the
            // middle of its pass; a case uses this to change the world under the update's hands.
            once();
        }
        log.push_back(Plain(text));
        // The base class keeps its own record with the display type, which the log line leaves
        // out; the betrayal cases read it from there.
        RecordingSink::ShowPopup(text, displayType, notice);
    }
    void ShowPortraitMessage(int kind, int id, const char* text, int displayType) override
    {
        // Kind 0 is a general and gives the same prefix as Face; other kinds are princesses,
        // expected as "hime 16 ..." for slot 16.
        log.push_back(std::string(kind ? "hime " : "face ") + std::to_string(id) + " " + text);
        RecordingSink::ShowPortraitMessage(kind, id, text, displayType);
    }
    void ShowPictureMessage(int pictureId, const char* text, int displayType) override
    {
        // Unlike the lines for popups and faces, this one includes the display type, as in
        // "picture 2129/15 8061:...", so the court cases can tell their two pictures apart from
        // the log alone.
        log.push_back("picture " + std::to_string(pictureId) + "/" + std::to_string(displayType) + " " + text);
        RecordingSink::ShowPictureMessage(pictureId, text, displayType);
    }
    bool AskYesNo(const char* text, bool fallback) override
    {
        // Logged before the answer is fetched, so a question appears in the log whether its answer
        // is scripted or left to the fallback.
        log.push_back(std::string("ask ") + text);
        return RecordingSink::AskYesNo(text, fallback);
    }
};

// The standard two houses with the month change in hand, in March 1561 a
// year into the campaign. Nobody betrays unless a case makes him: full
// righteousness takes every general's chance to 0.
struct MonthWorld {
    // Members are constructed in this order and destroyed in reverse. scope takes sink, issuer
    // takes steps and month is given the address of issuer, so each must stay below what it refers
    // to.
    WorldBuilder b;
    LogSink sink;
    ScopedSink scope{sink};
    CMessageManager messages{"MESSAGE.VRD"};
    std::vector<std::string> steps;
    TestIssuer issuer{steps};
    CMonthChangeProcess month{&issuer};

    MonthWorld()
    {
        b.BuildStandard();
        CMessageAsmLimits limits;
        MessageBlocks blocks;
        std::string error;
        // The source is assembled in memory into blocks, and the manager then reads those instead
        // of a message file. A mistake in the table shows up here with the assembler's own error
        // text.
        EXPECT_TRUE(AssembleMessages(MessageSource().c_str(), limits, &blocks, &error)) << error;
        messages.SetBlockSource(std::unique_ptr<CMessageBlockSource>(new CMemoryBlockSource(blocks)));
        EXPECT_EQ(1, messages.Open(15, 3095, 32768));
        SetMessageManagers(&messages, nullptr);
        Date(1561, 3, 12);
        // Covers the generals valid at this moment, ids 0 to 930. Those a case adds later are not
        // reached, which is why SecondMainCastle sets the value for its own general.
        for (int id = 0; id < 931; ++id) {
            CBushouHandle g(id);
            if (IsValidBushou(g))
                g->SetMaxRighteousnessBase(100);
        }
    }
    // The body of a destructor runs before the members are destroyed, so the global pointer is
    // cleared while messages still exists and never points at a dead manager.
    ~MonthWorld() { SetMessageManagers(nullptr, nullptr); }

    // Sets the date in both places that hold one, the game state and the month process, so that
    // they agree whichever one an update reads. Note that the two setters take year and month in
    // opposite order.
    void Date(int year, int monthNo, int played)
    {
        CGameStateHandle state(0);
        state->SetDate(year, monthNo);
        month.SetCalendar(played, monthNo, year);
    }
    CBushouHandle G(int id) { return CBushouHandle(id); }
    // A province of oda's with a second main castle, castle 10 under general 17.
    CShiroHandle SecondMainCastle()
    {
        b.AddProvince(2, "美濃");
        CShiroHandle castle = b.AddCastle(10, "稻葉山", 30, 30, b.oda);
        b.AddGeneral(17, "齋藤", "龍興", 3, castle)->SetMaxRighteousnessBase(100);
        return castle;
    }
};

// The first seed from which the draws the script makes come out as it wants;
// `after` receives the generator's state once they are made. The generator is
// left at the seed found.
uint32_t SeedWhere(const std::function<bool()>& script, uint32_t* after = nullptr)
{
    // Each seed starts the script afresh, so a script may give up at its first unwanted draw.
    // Variables it captures are overwritten on each try and end with the values of the seed that
    // fitted.
    for (uint32_t seed = 1; seed < 50000000u; ++seed) {
        SetRandomSeed(seed);
        if (script()) {
            // Read before the generator is put back. An update that then leaves the generator in
            // this same state has made as many draws as the script, no more and no fewer.
            if (after)
                *after = GetRandomSeed();
            // Back to the start, so the update called next meets the very draws the script has
            // just looked at.
            SetRandomSeed(seed);
            return seed;
        }
    }
    // The failure is not fatal: the test runs on with the generator not reset and with after
    // untouched, so later failures in the same case may only follow from this one.
    ADD_FAILURE() << "no seed gives the draws wanted";
    return 0;
}

// --- betrayal

TEST(MonthBetrayal, KindFollowsThePromiseAndThePlace)
{
    // Oda and Takeda are the daimyo ids of the two standard houses. None is not an id; it stands
    // for a null house handle, a general without a promise.
    enum { None = -1, Oda = 3, Takeda = 7 };
    struct Case {
        const char* what;
        int general;
        int linked;
        bool secondMain;
        // What ClassifyBetrayal answers: 0 stays, 1 takes his castle over, 2 takes his corps over,
        // 3 goes over alone, 4 revolts with his castle, 5 deserts. The first three betrayals need
        // a promise to another house, the last two come without one.
        int kind;
    } cases[] = {
        {"castle lord of a house with two main castles takes his castle", 13, Takeda, true, 1},
        {"castle lord of a house with one main castle goes alone", 13, Takeda, false, 3},
        {"corps commander takes his corps", 15, Takeda, false, 2},
        {"corps member who does not command stays", 16, Takeda, false, 0},
        {"retainer in his castle goes alone", 11, Takeda, false, 3},
        {"promised to his own house stays", 11, Oda, false, 0},
        {"castle lord without a promise revolts", 13, None, true, 4},
        {"retainer without a promise deserts", 11, None, false, 5},
    };
    for (const Case& c : cases) {
        MonthWorld w;
        if (c.secondMain)
            w.SecondMainCastle();
        CBushouHandle g = w.G(c.general);
        // A turned general has already made up his mind, so the two chance rolls fall away and
        // only the promise and the place decide the kind.
        g->SetTurned();
        g->SetLinkedDaimyou(c.linked == None ? NullDaimyouHandle : CDaimyouHandle(c.linked));
        const uint32_t seed = GetRandomSeed();
        EXPECT_EQ(c.kind, w.month.ClassifyBetrayal(g)) << c.what;
        EXPECT_EQ(seed, GetRandomSeed()) << c.what << ": a turned general draws nothing in March";
    }
}

TEST(MonthBetrayal, ATurnedGeneralHoldsBackHalfTheTimeInTheMonthsAfterAQuarter)
{
    // A held back general gives kind 0 for this month, one who acts gives 5, because he is a
    // retainer without a promise. Months 1 and 3 are to pass without a draw; 2, 5 and 11 make one,
    // where 0 lets him go and 1 holds him back.
    struct Case {
        int month;
        int draw;  // what RandomBelow(2) gives, -1 for no draw
        int kind;
    } cases[] = {{1, -1, 5}, {3, -1, 5}, {2, 0, 5}, {2, 1, 0}, {11, 1, 0}, {5, 0, 5}};
    for (const Case& c : cases) {
        MonthWorld w;
        w.Date(1561, c.month, 12);
        CBushouHandle g = w.b.odaRetainer;
        g->SetTurned();
        uint32_t after = 0;
        // With draw -1 the script is true at once without drawing, so seed 1 is taken and after is
        // the state at that seed. The comparison below then demands that the update draws nothing
        // at all.
        SeedWhere([&] { return c.draw < 0 || RandomBelow(2) == c.draw; }, &after);
        EXPECT_EQ(c.kind, w.month.ClassifyBetrayal(g)) << "month " << c.month << ", draw " << c.draw;
        EXPECT_EQ(after, GetRandomSeed()) << "month " << c.month;
    }
}

TEST(MonthBetrayal, AnUnpromisedGeneralNeedsBothRollsAndHighValuesNeverBetray)
{
    MonthWorld w;
    CBushouHandle g = w.b.odaRetainer;
    // The world's constructor has set this to 100, which rules a betrayal out, so the case has to
    // bring it down again before the rolls can pass.
    g->SetMaxRighteousnessBase(0);
    g->SetRighteousness(0);
    g->SetAffinity(60);  // as far from his lord as can be
    g->SetServiceYear(1561);
    // Service and kin keep a retainer's loyalty at 5 at least: 7 % and 6 %.
    ASSERT_EQ(5, g->GetLoyalty());
    ASSERT_EQ(0, g->GetMaxRighteousness());

    // Each chance is (70 - value) / 10 in whole numbers. Righteousness 0 gives 70 / 10 = 7, so a
    // roll of 6 passes and 7 fails; loyalty 5 gives 65 / 10 = 6, so 5 passes and 6 fails. The
    // scripts sit on these edges.
    struct Case {
        const char* what;
        // The && stops after a failed first roll, and so must the update: after a 7 the expected
        // state is one draw on, not two.
        std::function<bool()> draws;
        int kind;
    } cases[] = {
        {"both rolls pass", [] { return RandomBelow(100) == 6 && RandomBelow(100) == 5; }, 5},
        {"the first fails: no second roll", [] { return RandomBelow(100) == 7; }, 0},
        {"the second fails", [] { return RandomBelow(100) == 0 && RandomBelow(100) == 6; }, 0},
    };
    for (const Case& c : cases) {
        uint32_t after = 0;
        SeedWhere(c.draws, &after);
        EXPECT_EQ(c.kind, w.month.ClassifyBetrayal(g)) << c.what;
        EXPECT_EQ(after, GetRandomSeed()) << c.what;
    }

    // (70 - 61) / 10 is already 0: whatever the other value, no roll passes.
    for (int which = 0; which < 2; ++which) {
        // First righteousness 61; then righteousness 60 (1 %) and loyalty past 60.
        g->SetMaxRighteousnessBase(which == 0 ? 61 : 60);
        // The lord's affinity is 10, so 60 lies far from him and 10 matches him exactly. In the
        // second case the match and the righteousness of 200 lift loyalty above 60, which makes
        // its own chance 0.
        g->SetAffinity(which == 0 ? 60 : 10);
        g->SetRighteousness(which == 0 ? 0 : 200);
        // A guard on the set-up: at a loyalty of 60 or less the second chance would be 1 % or
        // more, and the loop below would no longer show what it claims.
        if (which == 1) {
            ASSERT_GT(g->GetLoyalty(), 60);
        }
        // In the second case the first roll still passes at 1 %, so about three of the 300 seeds
        // can be expected to reach the second roll, the one that has to stop them.
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            SetRandomSeed(seed);
            ASSERT_EQ(0, w.month.ClassifyBetrayal(g)) << "seed " << seed << ", case " << which;
        }
    }
}

TEST(MonthBetrayal, EachKindIsReportedToTheSidesThePlayerHoldsAndCarriedOut)
{
    enum { None = -1, Takeda = 7 };
    // Builds the lines a case wants from the world before the betrayal. It may also finish the
    // set-up: the case with a speaker raises general 12's politics here.
    typedef std::function<std::vector<std::string>(MonthWorld&)> Expected;
    // Looks at the world after the pass, to see that the betrayal was carried out and not just
    // reported.
    typedef std::function<void(MonthWorld&, const char*)> Check;
    struct Case {
        const char* what;
        int general;
        int linked;
        bool secondMain, odaPlayer, takedaPlayer;
        Expected expected;
        Check check;
    };
    // g the betrayer, v his lord (10), w the receiving head (20); the ablest
    // speakers are 11 in oda's main castle (12 when 11 is the betrayer) and 21
    // in takeda's.
    const Check toTakeda = [](MonthWorld& w, const char* what) {
        EXPECT_TRUE(w.b.odaBranch->GetOwner().IsEqual(w.b.takeda)) << what;
    };
    // Only the corps is looked at: its house must change as one unit, with the commander who
    // betrayed.
    const Check corpsToTakeda = [](MonthWorld& w, const char* what) {
        EXPECT_TRUE(w.b.odaCorps->GetDaimyou().IsEqual(w.b.takeda)) << what;
    };
    const Check joinsTakeda = [](MonthWorld& w, const char* what) {
        EXPECT_TRUE(w.b.odaRetainer->GetDaimyou().IsEqual(w.b.takeda)) << what;
        EXPECT_TRUE(w.b.takedaMain->HasGeneral(w.b.odaRetainer)) << what;
    };
    // A deserter becomes a ronin who serves no lord but stays linked to the house he left. That
    // link is the old tie which the monthly upkeep later lets fade.
    const Check roninOfOda = [](MonthWorld& w, const char* what) {
        CBushouHandle g = w.G(13);
        EXPECT_TRUE(g->IsRonin()) << what;
        EXPECT_TRUE(g->GetLinkedDaimyou().IsEqual(w.b.oda)) << what;
        EXPECT_TRUE(IsValidBushou(g->GetServedLord()) == 0) << what;
    };
    // Who is the player decides the reports. If neither house is his, one plain popup tells the
    // news. Otherwise faces speak: the receiving side when takeda is his, the losing side when oda
    // is, and the receiving side first when both are.
    const Case cases[] = {
        {"castle, to the player", 13, Takeda, true, false, true,
         [](MonthWorld& w) {
             CBushouHandle g = w.G(13), v = w.G(10), x = w.G(20), c = w.G(21);
             return std::vector<std::string>{Face(g, Text(4044, g, v, x)), Face(c, Text(4045, c, x, g)),
                                             Face(x, Text(4046, x, g, v))};
         },
         toTakeda},
        {"castle, from the player", 13, Takeda, true, true, false,
         [](MonthWorld& w) {
             CBushouHandle g = w.G(13), v = w.G(10), x = w.G(20), c = w.G(11);
             return std::vector<std::string>{Face(g, Text(4044, g, v, x)), Face(c, Text(4047, c, v, x, g)),
                                             Face(v, Text(4048, v, g, x))};
         },
         toTakeda},
        {"castle, between two houses of the player", 13, Takeda, true, true, true,
         [](MonthWorld& w) {
             CBushouHandle g = w.G(13), v = w.G(10), x = w.G(20);
             return std::vector<std::string>{Face(g, Text(4044, g, v, x)),
                                             Face(w.G(21), Text(4045, w.G(21), x, g)),
                                             Face(x, Text(4046, x, g, v)),
                                             Face(w.G(11), Text(4047, w.G(11), v, x, g)),
                                             Face(v, Text(4048, v, g, x))};
         },
         toTakeda},
        {"castle, news", 13, Takeda, true, false, false,
         [](MonthWorld& w) {
             return std::vector<std::string>{Plain(Text(4049, w.G(13), w.G(10), w.G(20)))};
         },
         toTakeda},
        {"corps, to the player", 15, Takeda, false, false, true,
         [](MonthWorld& w) {
             CBushouHandle g = w.G(15), v = w.G(10), x = w.G(20), c = w.G(11);
             return std::vector<std::string>{Face(g, Text(4050, g, x, v)), Face(c, Text(4051, c, x, g)),
                                             Face(x, Text(4052, x, g, v))};
         },
         corpsToTakeda},
        {"corps, from the player", 15, Takeda, false, true, false,
         [](MonthWorld& w) {
             CBushouHandle g = w.G(15), v = w.G(10), x = w.G(20), c = w.G(11);
             return std::vector<std::string>{Face(g, Text(4050, g, x, v)), Face(c, Text(4053, c, v, g, x)),
                                             Face(v, Text(4054, v, g, x))};
         },
         corpsToTakeda},
        {"corps, news", 15, Takeda, false, false, false,
         [](MonthWorld& w) {
             return std::vector<std::string>{Plain(Text(4056, w.G(15), w.G(10), w.G(20)))};
         },
         corpsToTakeda},
        {"alone, to the player", 11, Takeda, false, false, true,
         [](MonthWorld& w) {
             CBushouHandle g = w.G(11), v = w.G(10), x = w.G(20);
             return std::vector<std::string>{Face(g, Text(4057, g, x, v)), Face(x, Text(4058, x, g, v))};
         },
         joinsTakeda},
        {"alone, from the player: the ablest is the betrayer, so no speaker", 11, Takeda, false, true, false,
         [](MonthWorld& w) {
             // General 11 is both the betrayer and the ablest of the castle. He is not to speak
             // about himself, so message 4059 drops out and only his lord is heard.
             CBushouHandle g = w.G(11), v = w.G(10), x = w.G(20);
             return std::vector<std::string>{Face(v, Text(4060, v, g, x))};
         },
         joinsTakeda},
        {"alone, from the player, with a speaker", 11, Takeda, false, true, false,
         [](MonthWorld& w) {
             CBushouHandle g = w.G(11), v = w.G(10), x = w.G(20), c = w.G(12);
             // 11 and 12 otherwise score alike and the earlier one is chosen; one point more of
             // politics makes 12 the ablest, and he is not the betrayer.
             c->SetPolitics(61);
             return std::vector<std::string>{Face(c, Text(4059, c, v, g, x)), Face(v, Text(4060, v, g, x))};
         },
         joinsTakeda},
        {"alone, news", 11, Takeda, false, false, false,
         [](MonthWorld& w) {
             return std::vector<std::string>{Plain(Text(4061, w.G(11), w.G(10), w.G(20)))};
         },
         joinsTakeda},
        {"revolt, from the player", 13, None, true, true, false,
         [](MonthWorld& w) {
             CBushouHandle g = w.G(13), v = w.G(10), c = w.G(11);
             return std::vector<std::string>{Face(g, Text(4062, g)), Face(c, Text(4063, c, v, g)),
                                             Face(v, Text(4064, v, g))};
         },
         [](MonthWorld& w, const char* what) {
             EXPECT_FALSE(w.G(13)->GetDaimyou().IsEqual(w.b.oda)) << what;
             EXPECT_FALSE(CShiroHandle(10)->GetOwner().IsEqual(w.b.oda)) << what;
         }},
        {"revolt, news", 13, None, true, false, false,
         [](MonthWorld& w) { return std::vector<std::string>{Plain(Text(4065, w.G(13)))}; },
         [](MonthWorld& w, const char* what) { EXPECT_FALSE(w.G(13)->GetDaimyou().IsEqual(w.b.oda)) << what; }},
        {"revolt in a house of one main castle is desertion", 13, None, false, true, false,
         [](MonthWorld& w) {
             // The castle lord has no promise, but with only one main castle in the house kind 4
             // is not open to him. The messages are those of desertion, 4066 to 4068, and he ends
             // as a ronin without the castle.
             CBushouHandle g = w.G(13), v = w.G(10), c = w.G(11);
             return std::vector<std::string>{Face(g, Text(4066, g, v)), Face(c, Text(4067, c, v, g)),
                                             Face(v, Text(4068, v, g))};
         },
         roninOfOda},
        {"desertion, news", 13, None, false, false, false,
         [](MonthWorld& w) { return std::vector<std::string>{Plain(Text(4069, w.G(13), w.G(10)))}; },
         roninOfOda},
    };
    for (const Case& c : cases) {
        // A new world for each case, because a betrayal moves castles, corps and generals between
        // the houses.
        MonthWorld w;
        if (c.secondMain)
            w.SecondMainCastle();
        if (c.odaPlayer)
            w.b.oda->SetPlayer();
        if (c.takedaPlayer)
            w.b.takeda->SetPlayer();
        CBushouHandle g = w.G(c.general);
        // Turned, and in March, so he betrays for certain and without a roll of his own. The other
        // generals stay loyal through their full righteousness, which keeps the log down to one
        // betrayal.
        g->SetTurned();
        g->SetLinkedDaimyou(c.linked == None ? NullDaimyouHandle : CDaimyouHandle(c.linked));
        // The speakers are chosen before anything changes hands.
        const std::vector<std::string> expected = c.expected(w);
        w.month.BetrayBushou();
        EXPECT_EQ(expected, w.sink.log) << c.what;
        c.check(w, c.what);
        // The log has no display types for faces and popups, so they are checked here from the
        // base sink's records: -1 for the faces, 58 for the plain news.
        for (const RecordingSink::Portrait& p : w.sink.portraits)
            EXPECT_EQ(-1, p.displayType) << c.what;
        for (const RecordingSink::Popup& p : w.sink.popups)
            EXPECT_EQ(58, p.displayType) << c.what;
    }
}

TEST(MonthBetrayal, LaterGeneralsAreJudgedAfterTheEarlierBetrayals)
{
    MonthWorld w;
    w.SecondMainCastle();
    CBushouHandle lord = w.G(13);
    // He sits in the branch castle of general 13 with the same promise. Judged by where he stood
    // at the start of the pass, he would go over alone and add a second news line, 4061.
    CBushouHandle follower = w.b.AddGeneral(18, "丹羽", "長重", 5, w.b.odaBranch);
    for (CBushouHandle g : {lord, follower}) {
        g->SetTurned();
        g->SetLinkedDaimyou(w.b.takeda);
    }
    w.month.BetrayBushou();
    // The castle went over with him inside it: the follower is already takeda's.
    EXPECT_EQ(std::vector<std::string>{Plain(Text(4049, lord, w.b.odaHead, w.b.takedaHead))}, w.sink.log);
    EXPECT_TRUE(follower->GetDaimyou().IsEqual(w.b.takeda));
    EXPECT_TRUE(w.b.odaBranch->HasGeneral(follower));
}

// A general who no longer serves when his place in the pass comes is passed
// over (he cannot betray a house he has left): he makes no draws, exactly as
// if he had left before the pass collected its generals.
TEST(MonthBetrayal, AGeneralWhoLeftDuringThePassIsPassedOverWithoutADraw)
{
    // The generator's end state of each run. The other generals draw the same in both runs, so a
    // difference can only come from the general who left.
    uint32_t after[2] = {};
    for (int leaves = 0; leaves < 2; ++leaves) {  // 0 during the pass, 1 before it
        MonthWorld w;
        w.SecondMainCastle();
        CBushouHandle lord = w.G(13);
        lord->SetTurned();
        lord->SetLinkedDaimyou(w.b.takeda);
        // Ready to betray if he were asked: no righteousness, no loyalty.
        CBushouHandle late = w.b.AddGeneral(18, "丹羽", "長重", 5, w.b.odaMain);
        // The world's loop over the generals ran before he was added, so his values are set here.
        // Low as they are, he would roll if the pass asked him, and the end states would part.
        late->SetMaxRighteousnessBase(0);
        late->SetRighteousness(0);
        late->SetAffinity(0);
        // Captures by reference, which is fine because the popup that calls it comes during
        // BetrayBushou, in the same turn of the loop, while the world and late still exist.
        auto leave = [&] { late->BecomeRonin(NullBushouHandle, w.b.oda); };
        if (leaves == 1)
            leave();
        else
            w.sink.onPopup = leave;  // as the castle's news is shown
        // Set after the whole set-up, so both runs enter the pass from the same state whatever
        // building the world may have drawn.
        SetRandomSeed(777);
        w.month.BetrayBushou();
        after[leaves] = GetRandomSeed();
        EXPECT_TRUE(late->IsRonin()) << leaves;
        EXPECT_TRUE(w.b.odaBranch->GetOwner().IsEqual(w.b.takeda)) << leaves;
        EXPECT_EQ(1u, w.sink.log.size()) << leaves << ": only the castle's news";
    }
    EXPECT_EQ(after[1], after[0]) << "the pass drew for a general no longer serving";
}

TEST(MonthBetrayal, TheShareOperationsPickTheSpeakerAndCountMainCastles)
{
    MonthWorld w;
    // The lord is the daimyo himself: 11 and 12 score alike, the earlier one speaks.
    EXPECT_TRUE(w.month.FindAblestBushou(w.b.odaMain).IsEqual(w.b.odaRetainer));
    w.b.odaOfficer->SetPolitics(61);
    EXPECT_TRUE(w.month.FindAblestBushou(w.b.odaMain).IsEqual(w.b.odaOfficer));
    // A daimyo is never put forward as his own speaker. With the retainer gone nobody is left, and
    // the answer is an invalid handle that callers have to test for.
    w.b.takedaMain->RemoveGeneral(w.b.takedaRetainer);
    EXPECT_FALSE(IsValidBushou(w.month.FindAblestBushou(w.b.takedaMain))) << "only the daimyo is there";

    EXPECT_EQ(1, CMonthChangeProcess::HasOneMainCastle(w.b.oda)) << "a main and a branch castle";
    w.SecondMainCastle();
    EXPECT_EQ(0, CMonthChangeProcess::HasOneMainCastle(w.b.oda));
    // No house gives 0, just as a house with two main castles does, so a 0 alone does not prove
    // that there are several.
    EXPECT_EQ(0, CMonthChangeProcess::HasOneMainCastle(NullDaimyouHandle));
}

// --- coming of age

TEST(MonthComingOfAge, TheFirstRuleThatHoldsPlacesTheMinor)
{
    struct Expect {
        // The ranks as the promotion cases name them: 0 daimyo, 1 宿老, 2 家老, 3 部將, 4 侍大將, 5 步兵頭; 7
        // is a ronin.
        int status;
        int merit;
        int house;  // daimyo id, -1 none
        int castle;
    };
    struct Case {
        const char* what;
        std::function<void(MonthWorld&, CBushouHandle)> setUp;
        Expect expect;
        bool announced;  // to oda, the player, under its head
    };
    // The order of the cases follows the order of the rules: linked house, adoptive father,
    // father, a brother who heads a house, and last the life of a ronin. The third case proves the
    // first step, since its minor goes to the linked takeda although his father heads oda.
    const Case cases[] = {
        {"linked house with his father its daimyo: stays, 部將 with 100",
         [](MonthWorld& w, CBushouHandle m) {
             m->SetLinkedDaimyou(w.b.oda);
             m->SetFather(w.b.odaHead);
         },
         {3, 100, 3, 0}, true},
        {"the same, living nowhere: joins his father's castle",
         [](MonthWorld& w, CBushouHandle m) {
             m->SetLinkedDaimyou(w.b.oda);
             m->SetFather(w.b.odaHead);
             m->SetCastle(NullShiroHandle);
         },
         {3, 100, 3, 0}, true},
        {"linked house without a parent in it: joins its head",
         [](MonthWorld& w, CBushouHandle m) {
             m->SetLinkedDaimyou(w.b.takeda);
             m->SetFather(w.b.odaHead);
         },
         {5, 0, 7, 5}, false},
        {"adopted by the daimyo: 部將 with 300, without a word",
         [](MonthWorld& w, CBushouHandle m) { m->SetAdoptiveFather(w.b.odaHead); }, {3, 300, 3, 0}, false},
        {"follows his father, a retainer",
         [](MonthWorld& w, CBushouHandle m) { m->SetFather(w.b.odaRetainer); }, {5, 0, 3, 0}, true},
        {"follows his father, the daimyo: 部將 with 300",
         [](MonthWorld& w, CBushouHandle m) { m->SetFather(w.b.odaHead); }, {3, 300, 3, 0}, true},
        {"father dead: the brother heading a house",
         [](MonthWorld& w, CBushouHandle m) {
             // Brothers are found through a common father, so the dead man has to exist as a
             // general whom both sons can name.
             CBushouHandle dead = w.b.AddGeneral(40, "武田", "信虎", BUSHOU_DEAD);
             m->SetFather(dead);
             w.b.takedaHead->SetFather(dead);
         },
         {3, 300, 7, 5}, false},
        {"two brothers heading houses: the lower house",
         [](MonthWorld& w, CBushouHandle m) {
             // Both heads are made sons of the same dead man, so both are brothers of the minor;
             // of houses 3 and 7 he goes to 3.
             CBushouHandle dead = w.b.AddGeneral(40, "武田", "信虎", BUSHOU_DEAD);
             m->SetFather(dead);
             w.b.takedaHead->SetFather(dead);
             w.b.odaHead->SetFather(dead);
         },
         {3, 300, 3, 0}, true},
        {"nobody to go to: a ronin where he is", [](MonthWorld&, CBushouHandle) {}, {7, 0, -1, 0}, false},
    };
    for (const Case& c : cases) {
        MonthWorld w;
        w.Date(1561, 1, 12);
        w.b.oda->SetPlayer();
        CBushouHandle m = w.b.AddGeneral(30, "織田", "信忠", BUSHOU_MINOR);
        // He lives in oda's main castle without belonging to its house yet. That is where the last
        // case leaves him as a ronin.
        m->SetCastle(w.b.odaMain);
        m->SetBirthYear(1546);
        m->SetAppearanceYear(1561);
        // Called after the common values are in place, so a case can take one back, as the one
        // that clears his castle does.
        c.setUp(w, m);
        w.month.ComeOfAge();
        EXPECT_EQ(c.expect.status, m->GetStatus()) << c.what;
        EXPECT_EQ(c.expect.merit, m->GetMerit()) << c.what;
        EXPECT_EQ(c.expect.house, IsValidDaimyou(m->GetDaimyou()) ? m->GetDaimyou()->GetId() : -1) << c.what;
        EXPECT_EQ(c.expect.castle, m->GetCastle()->GetId()) << c.what;
        // The general's castle and the castle's list of generals are two records of one fact. A
        // minor who is given only the first would be missing from the castle itself.
        if (m->IsInClan()) {
            EXPECT_TRUE(m->GetCastle()->HasGeneral(m)) << c.what << ": counted among his castle's generals";
        }
        if (m->IsRonin()) {
            EXPECT_TRUE(m->GetCastle()->HasRonin(m)) << c.what;
        }
        // The link has done its work once he is placed and must be gone whichever rule placed him,
        // even when it never pointed to a house.
        EXPECT_FALSE(IsValidDaimyou(m->GetLinkedDaimyou())) << c.what;
        std::vector<std::string> expected;
        // Two lines in this order: the plain news with the minor and the head, then the minor's
        // own greeting with the same two records.
        if (c.announced)
            expected = {Plain(Text(4006, m, w.b.odaHead)), Face(m, Text(4008, m, w.b.odaHead))};
        EXPECT_EQ(expected, w.sink.log) << c.what;
    }
}

TEST(MonthComingOfAge, OnlyMinorsWhoseYearHasComeAndNoOneElse)
{
    MonthWorld w;
    w.Date(1561, 1, 12);
    // Both have the same father, so only the year can part them: 1562 lies past the current 1561
    // and waits, 1555 is overdue and is taken.
    CBushouHandle early = w.b.AddGeneral(30, "織田", "信忠", BUSHOU_MINOR);
    early->SetAppearanceYear(1562);
    early->SetFather(w.b.odaHead);
    CBushouHandle late = w.b.AddGeneral(31, "織田", "信雄", BUSHOU_MINOR);
    late->SetAppearanceYear(1555);
    late->SetFather(w.b.odaHead);
    w.month.ComeOfAge();
    EXPECT_TRUE(early->IsMinor()) << "his year is still ahead";
    EXPECT_TRUE(late->GetDaimyou().IsEqual(w.b.oda)) << "a year already past counts";
}

// --- births

TEST(MonthBirths, ChildrenOfThisYearAreBornAndThePlayersAreAnnounced)
{
    struct Case {
        const char* what;
        int father;
        std::function<void(MonthWorld&, CBushouHandle)> setUp;
        std::function<std::vector<std::string>(MonthWorld&, CBushouHandle)> expected;
        // 9 is a child now born and a minor, 10 one still unborn.
        int status;
    };
    // The announcement depends on the father. For the player's daimyo the ablest retainer brings
    // the news, or a plain popup if he has none there, and then the daimyo answers; for the
    // player's retainer one popup does. A computer house, or a child with an adoptive father,
    // brings no message, yet the child is born.
    const Case cases[] = {
        {"the player's daimyo: the ablest retainer speaks", 10, [](MonthWorld&, CBushouHandle) {},
         [](MonthWorld& w, CBushouHandle c) {
             return std::vector<std::string>{Face(w.G(11), Text(4000, w.G(11), w.G(10), c)),
                                             Face(w.G(10), Text(4004, w.G(10), c))};
         },
         9},
        {"the player's daimyo alone in his castle", 20,
         [](MonthWorld& w, CBushouHandle) {
             w.b.takeda->SetPlayer();
             w.b.takedaMain->RemoveGeneral(w.b.takedaRetainer);
         },
         [](MonthWorld& w, CBushouHandle c) {
             return std::vector<std::string>{Plain(Text(4001, w.G(20), c)), Face(w.G(20), Text(4004, w.G(20), c))};
         },
         9},
        {"the player's retainer", 11, [](MonthWorld&, CBushouHandle) {},
         [](MonthWorld& w, CBushouHandle c) { return std::vector<std::string>{Plain(Text(4005, w.G(11), c))}; }, 9},
        {"a computer house", 21, [](MonthWorld&, CBushouHandle) {},
         [](MonthWorld&, CBushouHandle) { return std::vector<std::string>{}; }, 9},
        {"with an adoptive father", 10,
         [](MonthWorld& w, CBushouHandle c) { c->SetAdoptiveFather(w.b.odaRetainer); },
         [](MonthWorld&, CBushouHandle) { return std::vector<std::string>{}; }, 9},
        {"born in a year already past", 10, [](MonthWorld&, CBushouHandle c) { c->SetBirthYear(1560); },
         [](MonthWorld&, CBushouHandle) { return std::vector<std::string>{}; }, 10},
    };
    for (const Case& c : cases) {
        MonthWorld w;
        w.Date(1561, 1, 12);
        w.b.oda->SetPlayer();
        CBushouHandle child = w.b.AddGeneral(30, "織田", "信忠", BUSHOU_UNBORN);
        child->SetBirthYear(1561);
        child->SetFather(w.G(c.father));
        // Runs after the common values, so the last case can move the birth year to 1560. That
        // child stays unborn: here the year must be the current one, whereas coming of age also
        // accepts a year gone by.
        c.setUp(w, child);
        w.month.BearChildren();
        EXPECT_EQ(c.status, child->GetStatus()) << c.what;
        EXPECT_EQ(c.expected(w, child), w.sink.log) << c.what;
    }
}

// --- the princesses' year

struct PrincessWorld : MonthWorld {
    // Status 14 marks a free slot. Slot 16 is the lowest one the constructor frees, so the cases
    // look there for a newborn princess.
    CHimeHandle Slot(int id) { return CHimeHandle(id); }
    PrincessWorld()
    {
        // The base constructor has set March; the princesses' cases start in January, still twelve
        // months into the campaign.
        Date(1561, 1, 12);
        // Only oda's head may have a daughter: takeda's is too young.
        b.takedaHead->SetBirthYear(1545);
        // Every slot from 16 up is free.
        for (int id = 16; id < 64; ++id)
            Slot(id)->SetStatus(14);
    }
};

TEST(MonthPrincesses, ADaughterIsBornAMinorOfElevenAndComesOfAgeTheNextJanuary)
{
    PrincessWorld w;
    // oda rolls 13 % and wins; a computer house of 7 generals in 2 castles
    // rolls 0 % for a general; then her face, her name and her lifespan.
    int face = 0, name = 0, lifespan = 0;
    uint32_t after = 0;
    SeedWhere(
        [&] {
            // PercentChance(0) can never win, yet it uses up a draw, so it must stay in the
            // script. The || also keeps the order right: the house's roll first, the roll for a
            // general only after a win.
            if (!PercentChance(13) || PercentChance(0))
                return false;
            // The draws have to be made in the order of the update: face 16 to 39, name 16 to 115,
            // then two rolls of 0 to 7 whose sum gives a lifespan of 0 to 14.
            face = 16 + RandomBelow(24);
            name = 16 + RandomBelow(100);
            const int a = RandomBelow(8);
            lifespan = a + RandomBelow(8);
            return true;
        },
        &after);
    w.month.PrincessesYear();
    EXPECT_EQ(after, GetRandomSeed()) << "one roll per house that may have a daughter, then hers";

    CHimeHandle p = w.Slot(16);
    EXPECT_EQ(9, p->GetStatus());
    // She enters play as a girl of eleven and not as a newborn: 1561 - 11 = 1550, with the current
    // year as the year of her appearance.
    EXPECT_EQ(1550, p->GetBirthYear());
    EXPECT_EQ(1561, p->GetAppearanceYear());
    EXPECT_EQ(face, p->GetFaceIndex());
    EXPECT_EQ(name, p->GetGivenNameIndex());
    EXPECT_EQ(lifespan, p->GetLifespan());
    EXPECT_EQ(10u, p->GetFatherId());
    EXPECT_TRUE(p->GetDaimyou().IsEqual(w.b.oda));
    EXPECT_TRUE(w.sink.log.empty()) << "a computer house's daughter comes silently";
    // The next free slot is untouched, so a win brought one daughter and not two.
    EXPECT_EQ(14, w.Slot(17)->GetStatus());

    // A year on she is of age, and her house gets no second daughter that year.
    w.Date(1562, 1, 24);
    // The house becomes the player's only now. The birth above was to pass silently, while the
    // coming of age is to show message 4009.
    w.b.oda->SetPlayer();
    SetRandomSeed(5);
    w.month.PrincessesYear();
    EXPECT_EQ(8, p->GetStatus());
    EXPECT_TRUE(IsValidHime(p));
    EXPECT_TRUE(p->GetDaimyou().IsEqual(w.b.oda));
    EXPECT_EQ(std::vector<std::string>{Plain(Text(4009, w.b.odaHead))}, w.sink.log);
    // takeda's head, born in 1545, is 17 in 1562 and still too young, and oda is passed over, so
    // the seed stays at 5.
    EXPECT_EQ(5u, GetRandomSeed()) << "the only house old enough gained a princess: no roll";
}

TEST(MonthPrincesses, FewerUnmarriedDaughtersMakeANewOneLikelier)
{
    struct Case {
        int daughters;
        // The chance starts at 13 and loses 3 for each unmarried daughter, but never falls below
        // 1: one daughter gives 10, three give 4, four give 13 - 12 = 1, and six stay at 1.
        int chance;
    } cases[] = {{0, 13}, {1, 10}, {3, 4}, {4, 1}, {6, 1}};
    for (const Case& c : cases) {
        // The last roll that wins and the first that fails; with a chance of 1 these are 0 and 1.
        for (int roll : {c.chance - 1, c.chance}) {
            PrincessWorld w;
            for (int i = 0; i < c.daughters; ++i) {
                uint8_t record[6] = {static_cast<uint8_t>(i), 0, 95, 110, 5, static_cast<uint8_t>(i)};
                // The daughters take slots 0 to 5 at most, so slot 16 is still the first free one
                // and shows whether another was born.
                CHimeHandle(i)->Create(record, w.b.odaHead, w.b.oda);
            }
            CHimeList unmarried;
            ASSERT_EQ(c.daughters, w.b.odaHead->GetUnmarriedDaughters(unmarried));
            uint32_t after = 0;
            SeedWhere([&] { return RandomBelow(100) == roll; }, &after);
            w.month.PrincessesYear();
            const bool born = w.Slot(16)->GetStatus() == 9;
            EXPECT_EQ(roll < c.chance, born) << c.daughters << " daughters, roll " << roll;
            // A birth goes on to draw the face, name and lifespan, so the state after one roll can
            // be compared only when the roll failed.
            if (!born) {
                EXPECT_EQ(after, GetRandomSeed()) << c.daughters << " daughters: one roll only";
            }
        }
    }
}

TEST(MonthPrincesses, MinorsComeOfAgeIntoTheirHouseOrLeavePlayWithIt)
{
    PrincessWorld w;
    // takeda's head is already too young in this world. With oda's head born in 1545 too, no house
    // rolls, and the seed must come out unchanged.
    w.b.odaHead->SetBirthYear(1545);  // nobody may have a daughter this year
    struct Case {
        int id;
        int born;
        int house;
        int status;
        // -1 for a princess who leaves play; her house is then not looked at.
        int houseAfter;
    } cases[] = {
        {0, 1550, 3, 8, 3},   // eleven this year
        {1, 1551, 3, 9, 3},   // a year to wait
        {2, 1540, 9, 14, -1}, // her house is gone
    };
    for (const Case& c : cases) {
        CHimeHandle p = w.Slot(c.id);
        // The third byte holds the birth year counted from 1450, so 1550 is stored as 100. The
        // cast is needed because a braced list does not allow narrowing from int.
        uint8_t record[6] = {static_cast<uint8_t>(c.id), 0, static_cast<uint8_t>(c.born - 1450), 100, 5,
                             static_cast<uint8_t>(30 + c.id)};
        p->Init(record, w.b.odaHead, CDaimyouHandle(c.house));
    }
    w.b.oda->SetPlayer();
    const uint32_t seed = GetRandomSeed();
    w.month.PrincessesYear();
    for (const Case& c : cases) {
        CHimeHandle p = w.Slot(c.id);
        EXPECT_EQ(c.status, p->GetStatus()) << "princess " << c.id;
        if (c.houseAfter >= 0) {
            EXPECT_EQ(c.houseAfter, p->GetDaimyou()->GetId()) << "princess " << c.id;
        }
    }
    // One line only: princess 0 comes of age, princess 1 waits, and princess 2 goes without a word
    // because house 9 does not exist.
    EXPECT_EQ(std::vector<std::string>{Plain(Text(4009, w.b.odaHead))}, w.sink.log);
    EXPECT_EQ(seed, GetRandomSeed());
}

TEST(MonthPrincesses, NoDaughterWithoutAFreeSlot)
{
    PrincessWorld w;
    // Fills again each slot the constructor had freed, 16 to 63. oda's head is old enough for a
    // daughter, so the missing slot is the only thing that stops his roll.
    for (int id = 16; id < 64; ++id) {
        uint8_t record[6] = {static_cast<uint8_t>(id), 0, 80, 100, 5, static_cast<uint8_t>(id + 50)};
        w.Slot(id)->Create(record, w.b.takedaHead, w.b.takeda);
    }
    const uint32_t seed = GetRandomSeed();
    w.month.PrincessesYear();
    EXPECT_EQ(seed, GetRandomSeed()) << "no house rolls";
    EXPECT_TRUE(w.sink.log.empty());
}

TEST(MonthPrincesses, ThePlayersHouseNamesHerOrMakesHerAGeneral)
{
    struct Case {
        const char* what;
        // Answers are taken from the front. The first settles whether she becomes a general; later
        // ones answer 4090, whether to accept the name a cancelled dialog left standing.
        std::deque<bool> yesNo;                              // the general question, then 4090
        // Each entry gives the result, the name index and the typed name. Result 1 confirms the
        // dialog, 0 cancels it and leads to question 4090.
        std::deque<RecordingSink::NamingAnswer> names;       // the dialogs' answers
        bool general;
        size_t defaults;  // the questions left to their defaults: no window
    };
    // The third case runs: no general; the dialog is cancelled at name 40, which is refused; the
    // dialog comes again, is cancelled at 41, and that is accepted. She ends with 41.
    const Case cases[] = {
        {"no window: a princess keeping her name", {}, {}, false, 2},
        {"the name chosen in the dialog", {false}, {{1, 77, ""}}, false, 0},
        {"cancelled, the proposal refused, then cancelled and taken",
         {false, false, true}, {{0, 40, ""}, {0, 41, ""}}, false, 0},
        {"made a general and named in the dialog", {true}, {{1, 0, "阿市"}}, true, 0},
        {"made a general, no window for her name", {true}, {}, true, 1},
    };
    for (const Case& c : cases) {
        PrincessWorld w;
        w.b.oda->SetPlayer();
        w.sink.yesNoAnswers = c.yesNo;
        w.sink.namingAnswers = c.names;
        int face = 0, name = 0;
        // For the player's house no draw for a general stands between the house's roll and the
        // face, since the player is asked instead. The lifespan is drawn after these three and is
        // not needed here.
        SeedWhere([&] {
            if (!PercentChance(13))
                return false;
            face = 16 + RandomBelow(24);
            name = 16 + RandomBelow(100);
            return true;
        });
        w.month.PrincessesYear();
        EXPECT_EQ(c.defaults, w.sink.unscripted.size()) << c.what;
        w.sink.unscripted.clear();
        CHimeHandle p = w.Slot(16);
        CBushouHandle h = w.b.odaHead;
        std::vector<std::string> expected = {Plain(Text(4009, h)), "ask " + Text(4010)};
        if (!c.general) {
            ASSERT_EQ(9, p->GetStatus()) << c.what;
            // The last dialog decides, confirmed or cancelled and accepted; without a window she
            // keeps the name that was drawn.
            const int chosen = c.names.empty() ? name : c.names.back().index;
            EXPECT_EQ(chosen, p->GetGivenNameIndex()) << c.what;
            // Runs at least once, because 4121 is shown before the naming even when no window
            // answers. Each cancelled dialog adds one 4090 question that offers its name.
            for (size_t i = 0; i < (c.names.empty() ? 1 : c.names.size()); ++i) {
                expected.push_back(Plain(Text(4121)));
                if (!c.names.empty() && c.names[i].result == 0)
                    expected.push_back("ask " + TextWith(CHime::GetGivenNameText(c.names[i].index), 4090));
            }
            expected.push_back(Face(h, Text(4011, h, p)));
            expected.push_back("hime 16 " + Text(4012, p, h));
            EXPECT_EQ(expected, w.sink.log) << c.what;
            continue;
        }
        // Her general's id comes from her face; her slot is free again.
        EXPECT_EQ(14, p->GetStatus()) << c.what;
        CBushouList made;
        made.CollectIf(CMonthChangeProcess::IsExtraPoolBushou, 0);
        ASSERT_EQ(1u, made.GetCount()) << c.what;
        CBushouHandle g = made.GetHead();
        // Faces run from 16 to 39, so her id lies between 866 and 889. That she is the only
        // general collected from the extra pool also shows that none was made twice.
        EXPECT_EQ(850 + face, g->GetId()) << c.what;
        EXPECT_EQ(5, g->GetStatus()) << c.what;
        EXPECT_EQ(0, g->GetMerit()) << c.what;
        EXPECT_TRUE(g->IsFemale()) << c.what;
        EXPECT_EQ(10u, g->GetFatherId()) << c.what;
        EXPECT_TRUE(g->GetServedLord().IsEqual(h)) << c.what;
        EXPECT_TRUE(w.b.odaMain->HasGeneral(g)) << c.what;
        EXPECT_TRUE(g->GetDaimyou().IsEqual(w.b.oda)) << c.what;
        EXPECT_EQ(1561, g->GetServiceYear()) << c.what;
        EXPECT_GE(g->GetMaxRighteousness(), 50) << c.what;
        // A name typed in the dialog is taken as text. Without a window she keeps the drawn name,
        // looked up by the index she had as a princess.
        if (!c.names.empty()) {
            EXPECT_STREQ(c.names[0].name.c_str(), g->GetGivenName()) << c.what;
        } else {
            EXPECT_STREQ(CHime::GetGivenNameText(name), g->GetGivenName()) << c.what;
        }
        expected.push_back(Plain(Text(4121)));
        expected.push_back(Face(g, Text(4013, g, h)));
        expected.push_back(Face(h, Text(4014, h, g)));
        expected.push_back(Face(g, Text(4015, g, h)));
        EXPECT_EQ(expected, w.sink.log) << c.what;
    }
}

TEST(MonthPrincesses, DefaultsWithoutAWindowDrawNothing)
{
    PrincessWorld w;
    SetUiSink(nullptr);  // the silent default: no window at all
    CHimeHandle p = w.Slot(16);
    uint8_t record[6] = {20, 0, 100, 111, 3, 55};
    p->Init(record, w.b.odaHead, w.b.oda);
    SetRandomSeed(321);
    // With no window the answer is no, so she stays a princess. The naming then returns the index
    // she already has, 55, and for a general it returns 1 and leaves his given name alone.
    EXPECT_EQ(0, w.month.AskPrincessGeneral());
    EXPECT_EQ(55, w.month.NamePrincess(NullBushouHandle, p));
    EXPECT_EQ(1, w.month.NamePrincess(w.b.odaRetainer, NullHimeHandle));
    EXPECT_STREQ("勝家", w.b.odaRetainer->GetGivenName());
    EXPECT_EQ(321u, GetRandomSeed());
    SetUiSink(&w.sink);
}

TEST(MonthPrincesses, AbilitiesAndSkillsFollowTheFatherOrBothGrandfathers)
{
    MonthWorld w;
    CBushouHandle f = w.b.odaHead;  // politics 60, battle 70
    f->SetPolitics(60);
    // The bounds start far outside what can come up, so the first value added sets both of them.
    struct Range {
        int low = 1000, high = -1000;
        void Add(int v)
        {
            low = v < low ? v : low;
            high = v > high ? v : high;
        }
    };
    Range alone, withGrandfather, righteous, aptitude;
    // The checks below demand that both ends of each range are really reached, not just kept to,
    // so the number of seeds must be large enough to hit the rare values.
    for (uint32_t seed = 1; seed <= 3000; ++seed) {
        SetRandomSeed(seed);
        alone.Add(CMonthChangeProcess::InheritAbility(f, 13) - 60);
    }
    // A wife whose father has politics 40: the mean is 50.
    CBushouHandle g = w.b.AddGeneral(40, "齋藤", "道三", 1, w.b.odaMain);
    g->SetPolitics(40);
    CHimeHandle wife(0);
    uint8_t record[6] = {1, 0, 80, 90, 5, 20};
    wife->Create(record, g, w.b.oda);
    // The husband is what links the two men: the wife's father is found through the princess
    // married to f, and his values count only from here on. The loop above therefore had to come
    // first.
    wife->SetHusband(f);
    ASSERT_TRUE(CMonthChangeProcess::FindWifesFather(f).IsEqual(g));
    f->SetMaxRighteousnessBase(70);
    g->SetMaxRighteousnessBase(40);
    // Both men stand at 5, so the mean is 5 and one step up would be 6; the result is held at the
    // top, which leaves only 4 and 5.
    f->SetInfantryAptitude(5);
    g->SetInfantryAptitude(5);
    for (uint32_t seed = 1; seed <= 3000; ++seed) {
        SetRandomSeed(seed);
        // Measured from the mean, (60 + 40) / 2 = 50. A known grandfather also narrows the spread:
        // politics runs from 46 to 55 here, against 51 to 70 for the father alone.
        withGrandfather.Add(CMonthChangeProcess::InheritAbility(f, 13) - 50);
        righteous.Add(CMonthChangeProcess::InheritRighteousness(f, 89));
        aptitude.Add(CMonthChangeProcess::InheritAptitude(f, 17));
    }
    EXPECT_EQ(-9, alone.low);
    EXPECT_EQ(10, alone.high);
    EXPECT_EQ(-4, withGrandfather.low);
    EXPECT_EQ(5, withGrandfather.high);
    // His treasures count: the values are read as the record shows them.
    const int mean = (f->GetAttrValue(89) + g->GetAttrValue(89)) / 2;
    EXPECT_EQ(mean, righteous.low);
    EXPECT_EQ(mean + 10, righteous.high);
    EXPECT_EQ(4, aptitude.low);
    EXPECT_EQ(5, aptitude.high) << "6 is past the top";

    // Skills: both grandfathers' certainly, one's half the time, else a tenth.
    struct Case {
        bool father, grandfather;
        int chance;
    } cases[] = {{true, true, 100}, {true, false, 50}, {false, true, 50}, {false, false, 10}};
    for (const Case& c : cases) {
        if (c.father)
            f->SetAgricultureSkill();
        else
            f->ClearAgricultureSkill();
        if (c.grandfather)
            g->SetAgricultureSkill();
        else
            g->ClearAgricultureSkill();
        for (int roll : {c.chance - 1, c.chance}) {
            // At a chance of 100 the failing roll would be 100, which RandomBelow(100) cannot
            // give, and the search for a seed would run to its end in vain.
            if (roll > 99)
                continue;
            uint32_t after = 0;
            SeedWhere([&] { return RandomBelow(100) == roll; }, &after);
            EXPECT_EQ(roll < c.chance ? 1 : 0, CMonthChangeProcess::InheritSkill(f, 94))
                << c.father << c.grandfather << " roll " << roll;
            EXPECT_EQ(after, GetRandomSeed()) << "one roll, even a certain one";
        }
    }
}

// --- court standing

TEST(MonthCourt, NothingBetweenTheQuarters)
{
    // The eight months other than 3, 6, 9 and 12. takeda is given a rebel mark, an edict and a
    // high standing, which in a quarter month would all lead to rolls.
    for (int m : {1, 2, 4, 5, 7, 8, 10, 11}) {
        MonthWorld w;
        w.Date(1561, m, 12);
        w.b.takeda->SetRebel();
        w.b.takeda->SetEdict();
        w.b.takeda->SetCourtValue(200);
        SetRandomSeed(9);
        w.month.ReviewCourtStanding();
        EXPECT_EQ(9u, GetRandomSeed()) << "month " << m;
        EXPECT_TRUE(w.b.takeda->IsRebel() && w.b.takeda->HasEdict()) << "month " << m;
    }
}

TEST(MonthCourt, TheStandingDecidesPardonsLiftedOrdersAndLapsedEdicts)
{
    enum : unsigned { Rebel = CDaimyou::FlagRebel, Edict = CDaimyou::FlagEdict, Subject = CDaimyou::FlagSubjugation };
    struct Case {
        const char* what;
        unsigned flags;
        int standing;
        bool player;
        // The rolls the review has to make, in its order: pardon, then standing won if the pardon
        // failed, then the order or the edict. The script of the player's rebel makes none.
        std::function<bool()> draws;
        unsigned flagsAfter;
        int standingAfter;
        int pictures;  // 1 lifted order, 2 lapsed edict
    };
    // The pardon figures agree with the square of the standing over 500: 200 gives 80, 100 gives
    // 20, 22 gives 0. Those for an order agree with the square over 1100: 200 gives 36, 150 gives
    // 20, 33 gives 0. An unpardoned rebel wins 10 plus a roll below 50, so 100 with a 7 becomes
    // 117 and 200 with a 30 stops at 200; a pardon costs 50.
    const Case cases[] = {
        {"200 pardons below 80", Rebel, 200, false, [] { return RandomBelow(100) == 79; }, 0, 150, 0},
        {"200 at 80 wins standing, capped", Rebel, 200, false,
         [] { return RandomBelow(100) == 80 && RandomBelow(50) == 30; }, Rebel, 200, 0},
        {"100 wins 10 to 59", Rebel, 100, false, [] { return !PercentChance(20) && RandomBelow(50) == 7; }, Rebel,
         117, 0},
        {"22 is never pardoned", Rebel, 22, false, [] { return RandomBelow(100) == 0 && RandomBelow(50) == 0; },
         Rebel, 32, 0},
        {"the player's rebel is left alone", Rebel, 200, true, [] { return true; }, Rebel, 200, 0},
        {"an order lifted below 36 at 200", Subject, 200, false, [] { return RandomBelow(100) == 35; }, 0, 200, 1},
        {"an order kept at 36", Subject, 200, false, [] { return RandomBelow(100) == 36; }, Subject, 200, 0},
        {"33 never lifts an order", Subject, 33, false, [] { return RandomBelow(100) == 0; }, Subject, 33, 0},
        {"the pardon's fall counts for the order: 150 gives 20", Rebel | Subject, 200, false,
         [] { return RandomBelow(100) == 0 && RandomBelow(100) == 19; }, 0, 150, 1},
        {"and 20 keeps it", Rebel | Subject, 200, false,
         [] { return RandomBelow(100) == 0 && RandomBelow(100) == 20; }, Subject, 150, 0},
        {"an edict at 200 lapses below 5", Edict, 200, false, [] { return RandomBelow(100) == 4; }, 0, 200, 2},
        {"and stands at 5", Edict, 200, false, [] { return RandomBelow(100) == 5; }, Edict, 200, 0},
        {"an edict at 0 lapses below 30", Edict, 0, true, [] { return RandomBelow(100) == 29; }, 0, 0, 2},
        {"and stands at 30", Edict, 0, false, [] { return RandomBelow(100) == 30; }, Edict, 0, 0},
    };
    for (const Case& c : cases) {
        MonthWorld w;
        CDaimyouHandle d = w.b.takeda;
        if (c.flags & Rebel)
            d->SetRebel();
        if (c.flags & Edict)
            d->SetEdict();
        if (c.flags & Subject)
            d->SetSubjugationTarget();
        if (c.player)
            d->SetPlayer();
        d->SetCourtValue(c.standing);
        uint32_t after = 0;
        SeedWhere(c.draws, &after);
        w.month.ReviewCourtStanding();
        EXPECT_EQ(after, GetRandomSeed()) << c.what;
        // Only the three marks under test are compared, so the player mark of some cases does not
        // get in the way.
        EXPECT_EQ(c.flagsAfter, d->GetFlags() & (Rebel | Edict | Subject)) << c.what;
        EXPECT_EQ(c.standingAfter, d->GetCourtValue()) << c.what;
        std::vector<std::string> expected;
        if (c.pictures == 1)
            expected.push_back("picture 2129/15 " + Text(8061, w.b.takedaHead));
        if (c.pictures == 2)
            expected.push_back("picture 2129/16 " + Text(8065, w.b.takedaHead));
        EXPECT_EQ(expected, w.sink.log) << c.what;
        // The screen is redrawn exactly when the rebel mark has gone. A lifted order or a lapsed
        // edict alone shows its picture but asks for no redraw.
        EXPECT_EQ((c.flags & Rebel) && !(c.flagsAfter & Rebel), !w.sink.redraws.empty()) << c.what;
    }
}

// --- promotions

TEST(MonthPromotions, TheRankFollowsTheMeritAndAPromotionRaisesRighteousness)
{
    struct Case {
        const char* what;
        int status;
        int merit;
        int distance;
        int statusAfter;
        // The new rank after a promotion, 255 for anything else. A drop also gives 255, so the
        // caller cannot learn of it from the result; only the status shows it.
        int result;
        int gain;
    } cases[] = {
        {"999 from 步兵頭 to 宿老 at distance 0", 5, 999, 0, 1, 1, 14},
        {"100 from 步兵頭 to 侍大將 at distance 50", 5, 100, 50, 4, 4, 3},
        {"600 from 部將 to 家老 at distance 25", 3, 600, 25, 2, 2, 9},
        {"250 drops 部將 to 侍大將 silently", 3, 250, 0, 4, 255, 0},
        {"450 keeps 部將", 3, 450, 0, 3, 255, 0},
        {"a daimyo keeps his status", 0, 10, 0, 0, 255, 0},
        {"a ronin is no retainer", 7, 999, 0, 7, 255, 0},
    };
    for (const Case& c : cases) {
        MonthWorld w;
        CBushouHandle g = w.b.odaOfficer;
        g->SetStatus(c.status);
        g->SetMerit(c.merit);
        g->SetAffinity(10 + c.distance);  // his lord's affinity is 10
        // Starting from 0, the righteousness read afterwards is the gain itself.
        g->SetRighteousness(0);
        EXPECT_EQ(c.result, CMonthChangeProcess::RankByMerit(g)) << c.what;
        EXPECT_EQ(c.statusAfter, g->GetStatus()) << c.what;
        EXPECT_EQ(c.gain, g->GetRighteousness()) << c.what;
    }
}

TEST(MonthPromotions, ThePlayersPromotionsAreReported)
{
    MonthWorld w;
    w.b.oda->SetPlayer();
    CBushouHandle officer = w.b.odaOfficer, retainer = w.b.odaRetainer, lord = w.b.odaHead;
    officer->SetMerit(999);
    // The merit is needed although he is at the top: rank follows merit both ways, and a low one
    // would move him down. He then speaks for the officer as the ablest of the castle.
    retainer->SetMerit(999);  // already 宿老
    w.b.takedaRetainer->SetMerit(999);  // promoted, but not the player's
    w.month.PromoteBushou();
    const char* rank = CBushou::GetStatusNameByIndex(1);
    // Three voices in order: the ablest retainer proposes, the lord grants, and the promoted man
    // answers. The name of the new rank is bound as the text in each.
    const std::vector<std::string> expected = {
        Face(retainer, TextWith(rank, 4071, retainer, lord, officer)),
        Face(lord, TextWith(rank, 4074, lord, officer)),
        Face(officer, TextWith(rank, 4075, officer, lord)),
    };
    EXPECT_EQ(expected, w.sink.log);
    EXPECT_EQ(1, w.b.takedaRetainer->GetStatus());

    // The ablest of the lord's castle being the promoted man himself, the news is plain.
    MonthWorld v;
    // v's constructor has put its own message manager and sink in place of those of w, so w is not
    // to be updated from here on.
    v.b.oda->SetPlayer();
    v.b.odaRetainer->SetMerit(999);
    // One rank below the top, so that a merit of 999 promotes him to 1; at his usual rank nothing
    // would be reported.
    v.b.odaRetainer->SetStatus(2);
    v.month.PromoteBushou();
    // Fatal on purpose: with an empty log the access to its first line below would be out of
    // bounds.
    ASSERT_FALSE(v.sink.log.empty());
    EXPECT_EQ(Plain(TextWith(rank, 4072, v.b.odaRetainer, v.b.odaHead)), v.sink.log[0]);
}

// --- monthly upkeep

TEST(MonthUpkeep, ActedMarksClearAndStancesAndOldTiesDriftOnTheirRolls)
{
    struct Case {
        int month;
        bool roll;  // the 5 % roll of the first serving general
        // The adjustment of 2 goes back to 0 only in March and only when the 5 % roll passes. In
        // April the roll is still made, but the value stays.
        int adjustAfter;
    } cases[] = {{3, true, 0}, {3, false, 2}, {4, true, 2}};
    for (const Case& c : cases) {
        MonthWorld w;
        w.Date(1561, c.month, 12);
        // The first serving general in id order rolls first, every other
        // serving general after him, then the ronin.
        CBushouList serving;
        serving.CollectIf(FilterBushouByHouseAndCastle, -1);
        CBushouHandle first = serving.GetHead();
        first->SetPrestigeAdjust(2);
        first->SetActed();
        // The tie gives the ronin a roll of his own. In the corps test, where he has none, he
        // makes no draw.
        w.b.odaRonin->SetLinkedDaimyou(w.b.oda);
        w.b.odaRonin->SetActed();
        const int others = static_cast<int>(serving.GetCount()) - 1;
        uint32_t after = 0;
        SeedWhere(
            [&] {
                if (PercentChance(5) != c.roll)
                    return false;
                // The results do not matter, but the draws must be made, or the ronin's roll below
                // would be looked for in the wrong place.
                for (int i = 0; i < others; ++i)
                    PercentChance(5);
                return PercentChance(5);  // the ronin forgets his house
            },
            &after);
        w.month.KeepUpBushou();
        EXPECT_EQ(after, GetRandomSeed()) << "month " << c.month;
        EXPECT_EQ(c.adjustAfter, first->GetPrestigeAdjust()) << "month " << c.month;
        // The acted marks are cleared whichever way the rolls fall, for serving generals and ronin
        // alike.
        EXPECT_FALSE(first->HasActed());
        EXPECT_FALSE(w.b.odaRonin->HasActed());
        EXPECT_FALSE(IsValidDaimyou(w.b.odaRonin->GetLinkedDaimyou()));
    }
}

TEST(MonthUpkeep, ConfusedCorpsRecoverOrLoseTheirTurn)
{
    // Members of command 0 recover on a roll below RandomBelow(10); the
    // commander of command 110 always does.
    struct Case {
        const char* what;
        int members;
        // Everyone else in the corps recovers. Index 0 is the commander, so it appears here just
        // when commanderConfused is set.
        std::vector<int> confused;  // member indexes still confused after their rolls
        bool commanderConfused;
        int finalRoll;  // RandomBelow(100) of the lost-turn roll, -1 none
        bool losesTurn;
    };
    // The final roll is tested on both sides of each chance. A lone confused commander gives 50,
    // two of five members without him 25, and the commander with one more 62, so his own confusion
    // weighs heavier than a member's.
    const Case cases[] = {
        {"a lone confused commander loses his turn below 50", 1, {0}, true, 49, true},
        {"and keeps it at 50", 1, {0}, true, 50, false},
        {"five, two members confused: 25 %", 5, {2, 4}, false, 24, true},
        {"five, two members confused: not at 25", 5, {2, 4}, false, 25, false},
        {"five, the commander and one more: 62 %", 5, {0, 3}, true, 61, true},
        {"five, the commander and one more: not at 62", 5, {0, 3}, true, 62, false},
        {"everyone recovers", 3, {}, false, -1, false},
    };
    for (const Case& c : cases) {
        MonthWorld w;
        w.b.oda->SetPlayer();
        std::vector<CBushouHandle> members;
        for (int i = 0; i < c.members; ++i) {
            CBushouHandle g = w.b.AddGeneral(40 + i, "佐久間", "信盛", 4, w.b.odaMain);
            w.b.odaMain->RemoveGeneral(g);
            // 110 makes the commander's recovery certain: (110 + 2 * 110) / 3 = 110. It helps his
            // members too, who with command 0 then stand at 110 / 3 = 36 plus a roll of 0 to 9.
            g->SetCommand(i == 0 && !c.commanderConfused ? 110 : 0);
            members.push_back(g);
        }
        CGundanUnitHandle corps;
        // The first general in each list commands. The corps stands at cell 66, 77, where the map
        // has to be centred when it recovers.
        switch (c.members) {
        case 1: corps = w.b.AddCorps(w.b.odaMain, {members[0]}, 66, 77); break;
        case 3: corps = w.b.AddCorps(w.b.odaMain, {members[0], members[1], members[2]}, 66, 77); break;
        default:
            corps = w.b.AddCorps(w.b.odaMain, {members[0], members[1], members[2], members[3], members[4]}, 66, 77);
        }
        // The standard corps is calm; this one is confused to a man.
        members[0]->SetConfusion();
        for (CBushouHandle g : members)
            g->SetConfusion();
        ASSERT_TRUE(corps->IsCommanderFlagged());
        // Without a house to forget he makes no roll, so the confusion rolls come directly after
        // those of the serving generals.
        w.b.odaRonin->SetLinkedDaimyou(NullDaimyouHandle);

        CBushouList serving;
        // Counted once the corps is set up, so its members are included; each of them makes the 5
        // % roll before any confusion is looked at.
        const int rollers = serving.CollectIf(FilterBushouByHouseAndCastle, -1);
        uint32_t after = 0;
        SeedWhere(
            [&] {
                for (int i = 0; i < rollers; ++i)
                    PercentChance(5);
                for (int i = 0; i < c.members; ++i) {
                    const bool stays =
                        std::find(c.confused.begin(), c.confused.end(), i) != c.confused.end();
                    const int command = members[i]->GetCommand(0);
                    // Draws the roll of 0 to 9 first and the percent roll second. The commander's
                    // command counts once and the member's own twice; for the commander himself
                    // both are the same value.
                    const int chance = (members[0]->GetCommand(0) + 2 * command) / 3 + RandomBelow(10);
                    // A chance that passes means recovery, so a pass for someone meant to stay
                    // confused, or a miss for someone meant to recover, rejects the seed.
                    if (PercentChance(chance) == stays)
                        return false;
                }
                // The lost-turn roll exists only when somebody is still confused, so the case in
                // which all recover ends without it.
                return c.finalRoll < 0 || RandomBelow(100) == c.finalRoll;
            },
            &after);
        w.month.KeepUpBushou();
        EXPECT_EQ(after, GetRandomSeed()) << c.what;

        std::vector<std::string> expected;
        CBushouHandle commander = members[0];
        // A full recovery centres the map on the corps, lets the commander speak and clears the
        // marks of the corps and of each member. A corps that stays confused but keeps its turn
        // leaves the log empty.
        if (c.confused.empty()) {
            expected = {Face(commander, Text(4101, commander))};
            ASSERT_EQ(1u, w.sink.centredCells.size()) << c.what;
            EXPECT_EQ(std::make_pair(66, 77), w.sink.centredCells[0]) << c.what;
            EXPECT_FALSE(corps->IsCommanderFlagged()) << c.what;
            for (CBushouHandle g : members)
                EXPECT_FALSE(g->IsConfused() || g->IsUnitConfused()) << c.what;
        } else if (c.losesTurn) {
            expected = {Face(commander, Text(4102, commander)), Plain(Text(4103, commander))};
        }
        EXPECT_EQ(expected, w.sink.log) << c.what;
        // A lost turn marks all the members as having acted, the recovered ones included. The mark
        // has to outlast the clearing of acted marks in the same update, so it must be set after
        // that step.
        for (CBushouHandle g : members)
            EXPECT_EQ(c.losesTurn, g->HasActed() != 0) << c.what << ": acted marks after the upkeep";
        if (!c.confused.empty()) {
            EXPECT_TRUE(corps->IsCommanderFlagged()) << c.what << ": still a confused corps";
        }
        // The other corps, which was never confused, keeps its turn even when this one loses it.
        EXPECT_FALSE(w.b.odaCorps->GetCommander()->HasActed()) << c.what;
        EXPECT_EQ(std::vector<bool>{false}, w.sink.refreshedAllUnits) << c.what << ": the units' marks once, no bodies";
    }
}

}  // namespace
