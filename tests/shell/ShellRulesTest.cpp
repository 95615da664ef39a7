// The system check, the movie search, the work-area fit, the movie size, a
// choice the player cannot refuse, and the help topics.
#include <gtest/gtest.h>

#include "shell/GameHelp.h"
#include "map/MapPoint.h"
#include "map/RouteFinder.h"
#include "shell/ShellRules.h"
#include "tests/support/WorldBuilder.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The checks run in a fixed order of platform, colours and desktop size. Without a palette a depth
// of 16 is refused while 24 and -1 pass. The desktop limit of 800 by 600 is inclusive, and one
// pixel less in either direction fails.
TEST(ShellRulesTest, SystemCheck)
{
    EXPECT_EQ(CheckSystemValues(false, 256, 8, 1024, 768), kSystemBadPlatform);
    EXPECT_EQ(CheckSystemValues(true, 0, 16, 1024, 768), kSystemBadColours) << "16 bits without a palette";
    EXPECT_EQ(CheckSystemValues(true, 0, 24, 1024, 768), kSystemOk);
    EXPECT_EQ(CheckSystemValues(true, 0, -1, 1024, 768), kSystemOk);
    EXPECT_EQ(CheckSystemValues(true, 256, 8, 800, 600), kSystemOk);
    EXPECT_EQ(CheckSystemValues(true, 256, 8, 800, 599), kSystemSmallDesktop);
    EXPECT_EQ(CheckSystemValues(true, 256, 8, 799, 600), kSystemSmallDesktop);
}

// The probe has no argument for a context, so the paths it was asked for and the one it should
// find live in globals. Each part of the test has to clear the list before it searches.
std::vector<std::string> g_tried;
std::string g_present;
bool Probe(const std::string& path)
{
    g_tried.push_back(path);
    return path == g_present;
}

TEST(ShellRulesTest, MovieSearchOrder)
{
    g_present.clear();
    g_tried.clear();
    EXPECT_EQ(FindMovieFile("opening.avi", 0, Probe), "");
    // No probe succeeds here, so the list shows the complete order. A drive letter adds a third
    // place after these two, the Movie directory on that drive.
    EXPECT_EQ(g_tried, (std::vector<std::string>{"Movie\\opening.avi", "opening.avi"})) << "no disc, no third place";
    g_tried.clear();
    g_present = "Q:\\Movie\\opening.avi";
    EXPECT_EQ(FindMovieFile("opening.avi", 'Q', Probe), g_present);
    EXPECT_EQ(g_tried.size(), 3u);
    g_tried.clear();
    g_present = "opening.avi";
    EXPECT_EQ(FindMovieFile("opening.avi", 'Q', Probe), g_present);
    EXPECT_EQ(g_tried.size(), 2u) << "the first that opens wins";
}

TEST(ShellRulesTest, RectanglesAreFittedIntoTheWorkArea)
{
    const RECT work = {0, 0, 1024, 740};
    // A rectangle is moved first and cut only if it is larger than the area. The first case is 600
    // high and ends 60 below 740, so its top goes from 200 to 140. The last case is 1990 wide, so
    // it starts at 0 and is cut to 1024, while its top and height stay.
    struct Case {
        RECT in, out;
    } cases[] = {
        {{100, 200, 900, 800}, {100, 140, 900, 740}},      // below the bottom
        {{-3000, -50, -2200, 550}, {0, 0, 800, 600}},      // far off to the left and above
        {{5000, 200, 5800, 800}, {224, 140, 1024, 740}},   // far off to the right
        {{10, 10, 2000, 300}, {0, 10, 1024, 300}},         // wider than the area
    };
    for (const Case& c : cases) {
        const RECT r = FitRectIntoArea(c.in, work);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

TEST(ShellRulesTest, MovieSizeScalesWithTheClientArea)
{
    // The movie takes six tenths of each side, rounded down: 1024 gives 614.4 and so 614, and 768
    // gives 460.8 and so 460.
    EXPECT_EQ(MovieSize(800, 600).cx, 480);
    EXPECT_EQ(MovieSize(800, 600).cy, 360);
    EXPECT_EQ(MovieSize(1024, 768).cx, 614);
    EXPECT_EQ(MovieSize(1024, 768).cy, 460);
}

// Answers by script: the first closes picks return nobody, later ones return choice, and the first
// refusals confirmations say no. The counters let a test check how often each prompt was used.
class ScriptedPrompts : public COfferPrompts {
public:
    CBushouHandle Pick(const CBushouList&) override
    {
        ++picks;
        // ChooseFromOffer repeats until it has an answer. The limit turns an endless loop into a
        // failed test instead of a hanging one.
        if (picks > 10)
            throw std::runtime_error("the list keeps coming back");
        return picks <= closes || broken ? CBushouHandle() : choice;
    }
    bool ListFailed() override { return broken; }
    // With refusals at 1 the first call compares 1 > 1 and refuses, and the second compares 2 > 1
    // and accepts.
    bool Confirm(CBushouHandle) override { return ++confirms > refusals; }
    void NoChoice() override { ++notices; }
    CBushouHandle choice;
    bool broken = false;  // the list cannot be shown
    int closes = 0, refusals = 0, picks = 0, confirms = 0, notices = 0;
};

TEST(ShellRulesTest, AChoiceWithoutAnyoneToChooseEndsAtOnce)
{
    WorldBuilder w;
    ScriptedPrompts prompts;
    CBushouList offer;
    EXPECT_FALSE(IsValidBushou(ChooseFromOffer(offer, true, prompts)));
    // A list holding nothing but an invalid handle counts as empty. In both cases the choice ends
    // before any prompt, because no answer could ever end the loop.
    offer.AddTail(CBushouHandle());
    EXPECT_FALSE(IsValidBushou(ChooseFromOffer(offer, false, prompts)));
    EXPECT_EQ(prompts.picks, 0);
}

TEST(ShellRulesTest, AListThatCannotBeShownEndsTheChoiceWithoutANotice)
{
    WorldBuilder w;
    w.BuildStandard();
    ScriptedPrompts prompts;
    prompts.choice = w.odaRetainer;
    prompts.broken = true;
    CBushouList offer;
    offer.AddTail(w.odaRetainer);
    // A broken list and a closed one both return an invalid handle, and only ListFailed tells them
    // apart. A broken list ends the choice after one pick, which makes two picks over the two
    // rounds.
    for (bool confirm : {true, false})
        EXPECT_FALSE(IsValidBushou(ChooseFromOffer(offer, confirm, prompts)));
    EXPECT_EQ(prompts.picks, 2);
    EXPECT_EQ(prompts.notices, 0);
}

TEST(ShellRulesTest, AChoiceRepeatsAfterACloseOrARefusal)
{
    WorldBuilder w;
    w.BuildStandard();
    ScriptedPrompts prompts;
    prompts.choice = w.odaRetainer;
    prompts.closes = 1;
    prompts.refusals = 1;
    CBushouList offer;
    offer.AddTail(w.odaRetainer);
    EXPECT_EQ(ChooseFromOffer(offer, true, prompts), w.odaRetainer);
    EXPECT_EQ(prompts.notices, 1);
    // The first pick is closed and brings the notice, the second is refused at the confirmation
    // without a notice, and the third is accepted.
    EXPECT_EQ(prompts.picks, 3);
}

TEST(ShellRulesTest, TravelTimeLeftNeverBelowZero)
{
    const CMapPoint a(10, 10), b(17, 10), c(20, 10);
    const int ab = CRouteFinder::GetDistanceCost(a, b), ac = CRouteFinder::GetDistanceCost(a, c),
              bc = CRouteFinder::GetDistanceCost(b, c);
    // The cost has to exceed 10, or the subtraction below would run into the limit at zero and
    // test something else.
    ASSERT_GT(ab, 10);
    EXPECT_EQ(ab, TravelTimeLeft(a, b, 0));
    EXPECT_EQ(ab - 10, TravelTimeLeft(a, b, 10));
    EXPECT_EQ(0, TravelTimeLeft(a, b, ab + 5));
    EXPECT_EQ(0, TravelTimeLeft(CMapPoint(-1, -1), b, 0)) << "no cell, no cost";
    // A step towards the target takes its gain off what remains; a step back adds.
    EXPECT_EQ(bc, AdjustTravelTimeLeft(a, b, c, ac));
    // The arguments are the old cell, the new cell, the target and the time left. The result is
    // the time left minus the old cell's cost to the target plus the new cell's, never below zero.
    // Here that is bc + 2 - bc + ac.
    EXPECT_EQ(ac + 2, AdjustTravelTimeLeft(b, a, c, bc + 2));
    EXPECT_EQ(0, AdjustTravelTimeLeft(a, b, c, 1));
}

struct HelpCall {
    std::string file;
    HelpCommand command;
    int data;
};
std::vector<HelpCall> g_help;
// Records the request and answers 1, which the help object passes on. A result of 0 from its
// methods therefore means that the engine was not asked.
int Engine(void*, const char* file, HelpCommand command, int data)
{
    g_help.push_back({file, command, data});
    return 1;
}

TEST(GameHelpTest, TopicsOpenInTheirWindow)
{
    g_help.clear();
    CGameHelp help(Engine);
    int owner = 0;
    EXPECT_FALSE(help.SetHelpFile(&owner, ""));
    // A refused help file must not leave the owner set either.
    EXPECT_EQ(help.GetOwner(), nullptr);
    EXPECT_TRUE(help.SetHelpFile(&owner, "C:\\game\\Vesk5.hlp"));
    EXPECT_EQ(help.ShowDialogHelp(150), 1);
    EXPECT_EQ(help.ShowDialogHelp(-1), 0);
    EXPECT_EQ(help.ShowDialogHelp(999), 0);
    help.ShowTopic(1010);
    help.ShowTopic(-1);
    help.ShowContents();
    // Three topics and the contents reached the engine. The dialog templates -1 and 999 have no
    // topic and made no call.
    ASSERT_EQ(g_help.size(), 4u);
    // A topic with a window of its own gets the window name appended to the file name.
    EXPECT_EQ(g_help[0].file, "C:\\game\\Vesk5.hlp >2nd");
    EXPECT_EQ(g_help[0].data, 2500);
    EXPECT_EQ(g_help[1].data, 1010);
    EXPECT_EQ(g_help[1].file, "C:\\game\\Vesk5.hlp >2nd");
    EXPECT_EQ(g_help[2].data, -1);
    EXPECT_EQ(g_help[2].file, "C:\\game\\Vesk5.hlp") << "no window for the topic -1";
    EXPECT_EQ(g_help[3].command, kHelpFinder);
    int topic = 0, window = 0;
    EXPECT_TRUE(CGameHelp::FindDialogTopic(253, &topic, &window));
    EXPECT_EQ(topic, 2380);
    // A failed search overwrites both results with -1, so the topic and window of the previous
    // search cannot be mistaken for an answer.
    EXPECT_FALSE(CGameHelp::FindDialogTopic(-1, &topic, &window));
    EXPECT_EQ(topic, -1);
    EXPECT_EQ(window, -1);
}

// What F1 opens: a dialog's own topic before its template's, and without a
// dialog the view's topic or, for a view with none, the contents.
TEST(GameHelpTest, DialogsAndViewsChooseTheirTopic)
{
    CGameHelp help(Engine);
    int owner = 0;
    ASSERT_TRUE(help.SetHelpFile(&owner, "Vesk5.hlp"));
    // A dialog context of -1 means that the dialog has no topic of its own, so its template
    // decides. For views, kNoViewTopic and -1 differ: the first opens topic 1010, the second the
    // contents.
    const struct {
        const char* what;
        int dialogContext;  // -2: no dialog, the view's context is used
        int templateId;
        int viewContext;
        HelpCommand command;
        int topic;
    } cases[] = {
        {"a list dialog's own topic", 2870, 150, 0, kHelpContext, 2870},
        {"the template's first row", -1, 150, 0, kHelpContext, 2500},
        {"the main map view", -2, 0, 1020, kHelpContext, 1020},
        {"no view", -2, 0, CGameHelp::kNoViewTopic, kHelpContext, 1010},
        {"a view without a topic", -2, 0, -1, kHelpFinder, 0},
    };
    for (const auto& c : cases) {
        g_help.clear();
        if (c.dialogContext == -2)
            help.ShowForView(c.viewContext);
        else
            help.ShowForDialog(c.dialogContext, c.templateId);
        ASSERT_EQ(g_help.size(), 1u) << c.what;
        EXPECT_EQ(g_help[0].command, c.command) << c.what;
        EXPECT_EQ(g_help[0].data, c.topic) << c.what;
    }
    g_help.clear();
    EXPECT_EQ(help.ShowForDialog(-1, 999), 0) << "a template without help opens nothing";
    EXPECT_TRUE(g_help.empty());
}

}  // namespace
