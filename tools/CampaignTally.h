#pragma once
// What a headless campaign did each month, as vkcampaign prints it and the
// whole-game tests bound it. Nothing here is part of the game: the tally
// reads the world between months and watches what the game shows through
// its own sink.
//
// - Castles that changed hands: castles standing at both ends of the month
//   whose owner differs (a castle taken and retaken within the month does
//   not count).
// - Battles: the sink sees one call per battle, whether it is settled at
//   once (the clash effect of the quick battle) or fought in the battle
//   controller (which asks for the battle view).
// - Events: the once-only event flags of the game state newly set, clans
//   newly given an event's mark (Christian house, gun right, market right,
//   the capital mark of a refused post 0), and shogunate posts newly held
//   (only events grant them). The foreign guest's audience and visit set
//   their flag and the Christian mark together: they count once.
#include "runtime/UiSink.h"
#include "shell/EndTest.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CCampaignRun;
class CWorld;

// The province distances and extents, as the game builds them on loading
// a campaign (without writing its cache file).
void BuildCampaignTables();

// The game's monthly consistency walk run on the world between months, as
// the month change runs it: answers what it mended ("" for nothing) beside
// the place of corps that ended the month on the cell of a castle not their
// own, which the walk moves to a free cell beside it; `parked` counts the
// generals of such corps. A game saved then whose links a load would refuse
// is answered as such, before the walk.
std::string RunConsistencyWalk(CWorld& world, int& parked);

struct CampaignMonth {
    int year = 0, month = 0;
    int clans = 0;
    int castlesTaken = 0;
    int battles = 0;
    int events = 0;
    uint64_t hash = 0;
    uint32_t seed = 0;
};

// Who is in the land and how many castles may send a corps: the generals
// by status (in a clan, independent, ronin, minor, unborn), the castles an
// independent lord holds, and the castles with two generals or more (the
// fewest the computer's attack step lets march). A tally adds what its
// months since the last census saw: ronin hired by the castles' recruitment
// in the turns, ronin who entered service at the month change, independent
// lords absorbed, castles that changed hands in a month they were fought over.
struct CampaignCensus {
    int inClan = 0, independent = 0, ronin = 0, minors = 0, unborn = 0;
    int castles = 0, independentCastles = 0, twoGenerals = 0;
    int hired = 0, joined = 0, absorbed = 0, takenInBattle = 0;
};
CampaignCensus TakeCensus(CWorld& world);
std::string FormatCampaignCensus(int year, const CampaignCensus& c);

// The line vkcampaign prints for a month.
std::string FormatCampaignMonth(const CampaignMonth& m);
// "unified", "hegemony", "no clan", "year 1700" or "goes on".
const char* GameEndName(GameEndKind kind);

class CCampaignTally : public CUiSink {
public:
    // Installs itself as the sink (the previous one comes back with its end)
    // and reads the world as it stands.
    explicit CCampaignTally(CWorld& world);
    ~CCampaignTally() override;
    CCampaignTally(const CCampaignTally&) = delete;
    CCampaignTally& operator=(const CCampaignTally&) = delete;

    // The month just played, compared with the world as the last call (or
    // the start) left it.
    CampaignMonth EndMonth(const CCampaignRun& run);
    // What the months since the last call (or the start) added to the
    // census's counts of the year.
    void FillCensusYear(CampaignCensus& census);

    int TotalBattles() const { return m_totalBattles; }
    int TotalCastlesTaken() const { return m_totalTaken; }
    int TotalEvents() const { return m_totalEvents; }
    int TotalRoninHired() const { return m_total.hired; }
    int TotalRoninJoined() const { return m_total.joined; }
    int TotalLordsAbsorbed() const { return m_total.absorbed; }
    int TotalTakenInBattle() const { return m_total.takenInBattle; }
    int MonthsTallied() const { return m_months; }
    // The order codes that generals and units carried at the end of some
    // month: the commands with an order lasting past the turn (corps, works,
    // plots, diplomacy, court, moves). A command carried out within the
    // turn it was given leaves none to see.
    const std::set<int>& OrdersSeen() const { return m_orders; }
    // The families of those orders, by name, in the order-code numbering's order.
    std::string DescribeOrderFamilies() const;
    // The generals who stood still on a plot, a negotiation or a petition:
    // the same order, target and journey at three month ends in a row. An
    // envoy on his way goes a month's pace further every month.
    const std::set<int>& StalledEnvoys() const { return m_stalledEnvoys; }

    // What the game asks of its sink; the answers are the silent default's.
    bool PlayClashEffect(int ax, int ay, int bx, int by) override;
    CWarBattleView* ShowBattleView() override;
    // A month plays its month change and events first, then the clans'
    // turns: the bar shown at the first turn tells them apart.
    void UpdateInfoBar(int flags) override;
    // Counts the news of an independent lord absorbed.
    void ShowPopup(const char* text, int displayType, bool notice) override;

private:
    struct Snapshot {
        std::vector<int> owners;     // per castle; -1 for no castle
        std::vector<unsigned> marks; // per clan; event marks only
        std::vector<int> posts;      // per post: the holder's id, -1 for none
        std::vector<bool> flags;     // the game state's event flags
        std::vector<int> status;     // per general: his status, -1 for no record
        std::vector<int> house;      // per general: his clan's id, -1 for none
    };
    Snapshot Take() const;
    // The castles' owners, the generals' status and clans.
    void TakePlaces(Snapshot& s) const;
    // Ronin (status 7) of `from` who serve a clan in `to`.
    static int CountRoninServing(const Snapshot& from, const Snapshot& to);

    void NoteBattleCastles();

    CWorld& m_world;
    CUiSink* m_previous;
    Snapshot m_last;
    int m_battles = 0;
    // Ronin hired in the turns (the castles' recruitment), ronin who entered
    // service at the month change (recruiters, former lords, risings),
    // independent lords absorbed, castles fought over whose owner changed.
    struct Gains {
        int hired = 0, joined = 0, absorbed = 0, takenInBattle = 0;
    };
    Gains m_total, m_censused;
    Snapshot m_beforeTurns;
    bool m_turnsSeen = false;
    std::set<int> m_battleCastles;
    int m_totalBattles = 0, m_totalTaken = 0, m_totalEvents = 0, m_months = 0;
    std::set<int> m_orders;
    struct Journey {
        int order = 0;
        unsigned target = 0;
        unsigned counter = 0;
        int still = 0;  // month ends in a row without a step
    };
    std::vector<Journey> m_journeys;
    std::set<int> m_stalledEnvoys;
};
