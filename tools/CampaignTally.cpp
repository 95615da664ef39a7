/*
 * Measures a campaign from outside by comparing snapshots of the world and listening to the calls
 * the game makes to its UI sink. While a month is played, the sink calls count battles, note the
 * castles fought over, and catch the moment the turns begin. EndMonth then compares a new snapshot
 * with the last one, adds the differences to the running totals and clears the month's counters,
 * so it has to be called once after each month. FillCensusYear reads those totals and therefore
 * belongs after EndMonth. The consistency walk stands apart: it compares the saved bytes of the
 * world before and after the game's own check.
 */
#include "tools/CampaignTally.h"

#include "commands/OrderCodes.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "map/MapCell.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/SaveFormat.h"
#include "records/SavedLinks.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "runtime/Random.h"
#include "shell/CampaignRun.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"
#include "world/World.h"
#include "world/WorldFile.h"

#include <cinttypes>
#include <cstdio>
#include <set>

namespace {

// Snapshots keep only these bits of a clan's flags, so a change in another flag is not taken for
// an event.
const unsigned kEventMarks =
    CDaimyou::FlagWestern | CDaimyou::FlagFoundryGrant | CDaimyou::FlagHadMarketGrant | CDaimyou::FlagCapital;
// The guest's audience and visit: their flag comes with the Christian mark.
const int kGuestFlags[] = {12, 13};

}  // namespace

void BuildCampaignTables() { GetCountryTables().Build(); }

namespace {

// The generals of corps standing on the cell of a castle not their own.
std::set<int> CorpsParkedOnCastles(CWorld& world)
{
    std::set<int> generals;
    CGundanUnitList corps;
    corps.CollectAll();
    for (POSITION pos = corps.GetHeadPosition(); pos;) {
        CUnitHandle u = ToUnitHandle(corps.GetNext(pos));
        // Skipped are corps off the map, on a cell without a castle, or at the castle they belong
        // to.
        CMapCellHandle cell;
        world.GetMapCell(u->GetPosition(), cell);
        if (!IsValidMapCell(cell) || !cell->IsCastle() || cell->GetCastle().IsEqual(u->GetShiro()))
            continue;
        CBushouList members;
        u->GetMembers(members);
        for (POSITION at = members.GetHeadPosition(); at;)
            generals.insert(members.GetNext(at)->GetId());
    }
    return generals;
}

std::string DescribeBodyOffset(uint32_t offset)
{
    // The search runs backwards, so the first block that starts at or before the offset is the one
    // holding it; this needs blocks in rising order of offset. An offset two records and 5 bytes
    // into a block gives its name followed by "2 byte 5".
    for (int k = savefile::BlockCount - 1; k >= 0; --k) {
        const savefile::BlockLayout& b = savefile::kBlocks[k];
        if (offset >= b.bodyOffset)
            return std::string(b.name) + " " + std::to_string((offset - b.bodyOffset) / b.size) + " byte "
                   + std::to_string((offset - b.bodyOffset) % b.size);
    }
    return "?";
}

}  // namespace

std::string RunConsistencyWalk(CWorld& world, int& parked)
{
    // The corps must be listed before the walk, which moves them off those cells.
    const std::set<int> generals = CorpsParkedOnCastles(world);
    // The count is added to the caller's number, so one variable can gather a whole campaign.
    parked += static_cast<int>(generals.size());
    // Both buffers start as zeros, so bytes the save leaves unwritten compare as equal.
    std::vector<uint8_t> before(savefile::BodySize, 0), after(savefile::BodySize, 0);
    SaveWorldBody(world, before.data());
    if (!SavedLinksAgree(before.data()))
        return "the links of the saved records";
    world.CheckConsistency();
    SaveWorldBody(world, after.data());
    const savefile::BlockLayout& records = savefile::kBlocks[savefile::Generals];
    for (uint32_t i = 0; i < savefile::BodySize; ++i) {
        // Dividing the body offset by the record size works because the generals' block is taken
        // to start at offset 0. Byte 80 of the fourth record gives general 3, place 80.
        if (before[i] == after[i])
            continue;
        // A general's record keeps his unit's place (79-81) under its checksum.
        const uint32_t general = i / records.size, at = i % records.size;
        const bool place = (at >= 79 && at <= 81) || at == uint32_t(records.checksumAt) || at == uint32_t(records.checksumAt + 1);
        // A changed byte is excused only if it lies in the generals' block, is one of the place or
        // checksum bytes, and belongs to a general of a parked corps. The first other change ends
        // the comparison and is named.
        if (i >= records.records * uint32_t(records.size) || !place || !generals.count(static_cast<int>(general)))
            return DescribeBodyOffset(i);
    }
    return "";
}

CampaignCensus TakeCensus(CWorld& world)
{
    // The yearly gains stay 0 here; FillCensusYear fills them in from the tally.
    CampaignCensus c;
    for (int id = 0; id < CWorld::RegularBushou; ++id) {
        CBushouHandle g;
        world.GetBushou(id, g);
        if (!IsValidBushou(g))
            continue;
        const int status = g->GetStatus();
        // Statuses not tested here, such as 8, fall in no group, so the five counts need not add
        // up to the number of valid generals.
        c.inClan += status <= 5 ? 1 : 0;
        c.independent += status == 6 ? 1 : 0;
        c.ronin += status == 7 ? 1 : 0;
        c.minors += status == 9 ? 1 : 0;
        c.unborn += status == 10 ? 1 : 0;
    }
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        CShiroHandle castle;
        world.GetShiro(id, castle);
        if (!IsValidShiro(castle))
            continue;
        ++c.castles;
        c.independentCastles += castle->HasIndependentLord() ? 1 : 0;
        c.twoGenerals += castle->CountGenerals() >= 2 ? 1 : 0;
    }
    return c;
}

std::string FormatCampaignCensus(int year, const CampaignCensus& c)
{
    char line[200];
    std::snprintf(line, sizeof line,
                  "census %04d in-clan %d independent %d ronin %d minors %d unborn %d castles %d independent-castles %d "
                  "two-generals %d hired %d joined %d absorbed %d battle-taken %d",
                  year, c.inClan, c.independent, c.ronin, c.minors, c.unborn, c.castles, c.independentCastles,
                  c.twoGenerals, c.hired, c.joined, c.absorbed, c.takenInBattle);
    return line;
}

std::string FormatCampaignMonth(const CampaignMonth& m)
{
    char line[160];
    // The hash is padded to 16 hex digits, so equal hashes print alike even with leading zeros.
    std::snprintf(line, sizeof line, "%04d-%02d clans %d taken %d battles %d events %d %016" PRIx64 " seed %" PRIu32,
                  m.year, m.month, m.clans, m.castlesTaken, m.battles, m.events, m.hash, m.seed);
    return line;
}

const char* GameEndName(GameEndKind kind)
{
    switch (kind) {
    case kGameUnified: return "unified";
    case kGameHegemony: return "hegemony";
    case kGameNoClan: return "no clan";
    case kGameTimeLimit: return "year 1700";
    default: return "goes on";
    }
}

std::string CCampaignTally::DescribeOrderFamilies() const
{
    const struct {
        const char* name;
        bool (*test)(int);
    } families[] = {
        {"corps", [](int c) { return IsGundanOrder(c); }},
        {"development", [](int c) { return IsNaiseiDevelopOrder(c); }},
        {"works", [](int c) { return IsNaiseiWorkOrder(c); }},
        {"plots", [](int c) { return IsBouryakuOrder(c); }},
        {"diplomacy", [](int c) { return IsGaikouOrder(c); }},
        {"court", [](int c) { return IsChouteiOrder(c); }},
        {"moves", [](int c) { return c == ORDER_MOVE || c == ORDER_RETURN; }},
    };
    std::string out;
    for (const auto& f : families) {
        // This counts different codes, not orders given: m_orders is a set, so a code seen in
        // fifty months adds 1. A family with none is still listed with 0.
        int codes = 0;
        for (int c : m_orders)
            codes += f.test(c) ? 1 : 0;
        out += (out.empty() ? "" : ", ") + std::string(f.name) + " " + std::to_string(codes);
    }
    return out;
}

CCampaignTally::CCampaignTally(CWorld& world) : m_world(world), m_previous(&GetUiSink())
{
    // The previous sink is saved in the initialiser list, before this call replaces it. The other
    // way round, the tally would store itself as its predecessor.
    SetUiSink(this);
    m_last = Take();
}

// Tallies nested in one another have to end in reverse order, or an ended one would be put back as
// the sink.
CCampaignTally::~CCampaignTally() { SetUiSink(m_previous); }

// Both calls come when the battle's armies are set up: a castle army
// names the castle fought over.
void CCampaignTally::NoteBattleCastles()
{
    if (!CWarManager::Exists())
        return;
    for (int side = 0; side < 2; ++side) {
        const CWarGundan* army = CWarManager::Get()->GetGundan(side);
        // Ids go into a set, so a castle fought over several times in a month is noted once.
        if (army && army->HasCastle())
            m_battleCastles.insert(army->GetCastleHandle()->GetId());
    }
}

bool CCampaignTally::PlayClashEffect(int, int, int, int)
{
    // The battle is counted before the castles are looked up, so it counts even when no war
    // manager exists.
    ++m_battles;
    NoteBattleCastles();
    return false;
}

CWarBattleView* CCampaignTally::ShowBattleView()
{
    ++m_battles;
    NoteBattleCastles();
    return nullptr;
}

void CCampaignTally::UpdateInfoBar(int)
{
    // Only the first call of a month takes the picture. A later one would already include ronin
    // hired in the turns and book them as joined.
    if (m_turnsSeen)
        return;
    TakePlaces(m_beforeTurns);
    m_turnsSeen = true;
}

// The news of a lord absorbed is the one message the game shows without a
// display type (a run without the message files has no text to read).
void CCampaignTally::ShowPopup(const char*, int displayType, bool notice)
{
    // Both conditions are needed: a popup with display type -1 that is flagged as a notice is not
    // counted.
    if (displayType == -1 && !notice)
        ++m_total.absorbed;
}

void CCampaignTally::TakePlaces(Snapshot& s) const
{
    s.owners.assign(CWorld::ShiroCount, -1);
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        CShiroHandle castle;
        m_world.GetShiro(id, castle);
        if (!IsValidShiro(castle))
            continue;
        // -2 stands for a castle with no valid clan as owner and differs from -1, no castle. A
        // castle that passes from clan 3 to an independent lord thus still counts as changing
        // hands.
        s.owners[id] = IsValidDaimyou(castle->GetOwner()) ? castle->GetOwner()->GetId() : -2;
    }
    s.status.assign(CWorld::RegularBushou, -1);
    s.house.assign(CWorld::RegularBushou, -1);
    for (int id = 0; id < CWorld::RegularBushou; ++id) {
        CBushouHandle g;
        m_world.GetBushou(id, g);
        if (!IsValidBushou(g))
            continue;
        s.status[id] = g->GetStatus();
        s.house[id] = IsValidDaimyou(g->GetDaimyou()) ? g->GetDaimyou()->GetId() : -1;
    }
}

int CCampaignTally::CountRoninServing(const Snapshot& from, const Snapshot& to)
{
    int n = 0;
    // Stopping at the shorter list makes an unfilled snapshot count as 0. Only 7 turning into 0 to
    // 5 counts, so a ronin who becomes independent (6) or whose record is gone (-1) does not.
    for (size_t id = 0; id < from.status.size() && id < to.status.size(); ++id)
        n += from.status[id] == 7 && to.status[id] >= 0 && to.status[id] <= 5 ? 1 : 0;
    return n;
}

void CCampaignTally::FillCensusYear(CampaignCensus& census)
{
    census.hired = m_total.hired - m_censused.hired;
    census.joined = m_total.joined - m_censused.joined;
    census.absorbed = m_total.absorbed - m_censused.absorbed;
    census.takenInBattle = m_total.takenInBattle - m_censused.takenInBattle;
    // Moving the mark up to the totals makes the next call start from here. With 12 hired in all
    // and 7 already reported, this call gives 5, and a second one straight after gives 0.
    m_censused = m_total;
}

CCampaignTally::Snapshot CCampaignTally::Take() const
{
    Snapshot s;
    s.marks.assign(CWorld::DaimyouCount, 0);
    for (int id = 0; id < CWorld::DaimyouCount; ++id) {
        CDaimyouHandle clan;
        m_world.GetDaimyou(id, clan);
        if (IsValidDaimyou(clan))
            s.marks[id] = clan->GetFlags() & kEventMarks;
    }
    s.posts.assign(CWorld::YakushokuCount, -1);
    for (int id = 0; id < CWorld::YakushokuCount; ++id) {
        CYakushokuHandle post;
        m_world.GetYakushoku(id, post);
        if (IsValidYakushoku(post) && IsValidDaimyou(post->GetDaimyou()))
            s.posts[id] = post->GetDaimyou()->GetId();
    }
    TakePlaces(s);
    // Without a valid game state all flags stay false, and the list keeps its full length for the
    // comparison in EndMonth.
    s.flags.assign(CGameState::FlagCount, false);
    CGameStateHandle state;
    m_world.GetGameState(0, state);
    if (IsValidGameState(state))
        for (int n = 0; n < CGameState::FlagCount; ++n)
            s.flags[n] = state->TestFlag(n) != 0;
    return s;
}

CampaignMonth CCampaignTally::EndMonth(const CCampaignRun& run)
{
    // One snapshot serves all the comparisons below and becomes m_last at the end.
    const Snapshot now = Take();
    CampaignMonth m;
    m.year = run.GetYear();
    m.month = run.GetMonth();
    m.hash = run.HashBody();
    m.seed = GetRandomSeed();
    for (int id = 0; id < CWorld::DaimyouCount; ++id) {
        CDaimyouHandle clan;
        m_world.GetDaimyou(id, clan);
        if (IsValidDaimyou(clan))
            ++m.clans;
    }
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        // A castle missing at either end is left out: -1 to 3 does not count, while 3 to 5 and 3
        // to -2 do.
        if (m_last.owners[id] == -1 || now.owners[id] == -1 || m_last.owners[id] == now.owners[id])
            continue;
        ++m.castlesTaken;
        // A castle that changed hands without a battle noted for it adds to castlesTaken but not
        // to this total.
        m_total.takenInBattle += m_battleCastles.count(id) != 0 ? 1 : 0;
    }
    // The picture from the first turn splits the month: ronin in service by then joined at the
    // month change, those who follow were hired in the turns. If no turn was seen, the whole month
    // counts as joined.
    if (m_turnsSeen) {
        m_total.joined += CountRoninServing(m_last, m_beforeTurns);
        m_total.hired += CountRoninServing(m_beforeTurns, now);
    } else {
        m_total.joined += CountRoninServing(m_last, now);
    }
    m_turnsSeen = false;
    m_battleCastles.clear();
    int newFlags = 0, guests = 0, marked = 0, marks = 0, posts = 0;
    // Only flags going from unset to set count. Those of the guest are counted a second time in
    // guests, for the sum below.
    for (int n = 0; n < CGameState::FlagCount; ++n)
        if (now.flags[n] && !m_last.flags[n]) {
            ++newFlags;
            for (int g : kGuestFlags)
                guests += n == g ? 1 : 0;
        }
    for (int id = 0; id < CWorld::DaimyouCount; ++id) {
        // Keeps the bits set now that were not set before: from 01 to 11 leaves 10. A lost mark
        // gives nothing.
        const unsigned gained = now.marks[id] & ~m_last.marks[id];
        if (!gained)
            continue;
        if (gained & CDaimyou::FlagWestern)
            ++marked;
        for (unsigned bit : {unsigned(CDaimyou::FlagFoundryGrant), unsigned(CDaimyou::FlagHadMarketGrant),
                             unsigned(CDaimyou::FlagCapital)})
            marks += (gained & bit) ? 1 : 0;
    }
    // A post counts when a clan holds it that did not hold it last month. A post that falls vacant
    // does not.
    for (int id = 0; id < CWorld::YakushokuCount; ++id)
        if (now.posts[id] >= 0 && now.posts[id] != m_last.posts[id])
            ++posts;
    // A guest's flag is already in newFlags, so one Western mark is dropped for each. Two new
    // flags, one of them a guest's, and two new marks give 2 + 1 = 3. The comparison keeps the
    // last term from going below 0.
    m.events = newFlags + marks + posts + (marked > guests ? marked - guests : 0);
    m_journeys.resize(CWorld::RegularBushou);
    for (int id = 0; id < CWorld::RegularBushou; ++id) {
        CBushouHandle g;
        m_world.GetBushou(id, g);
        Journey& j = m_journeys[static_cast<size_t>(id)];
        const int order = IsValidBushou(g) ? g->GetOrder() : 0;
        if (order > 0)
            m_orders.insert(order);
        // Any order outside this range wipes the record, so the months of standing still must
        // follow one another without a break.
        if (order < ORDER_BETRAYAL || order > ORDER_SLANDER) {
            j = Journey();
            continue;
        }
        // The target's kind goes above the low 16 bits and its id into them, so kind 2 with id 5
        // becomes 0x20005 and one comparison covers both.
        const unsigned target = (static_cast<unsigned>(g->GetOrderTargetKind()) << 16) | g->GetOrderTargetId();
        const unsigned counter = g->GetOrderCounter();
        const bool still = j.order == order && j.target == target && j.counter == counter;
        // The first month end with an order gives 0, the second without change 1 and the third 2,
        // which marks the envoy as stalled. He stays in that set even if he moves on later.
        j.still = still ? j.still + 1 : 0;
        j.order = order;
        j.target = target;
        j.counter = counter;
        if (j.still >= 2)
            m_stalledEnvoys.insert(id);
    }
    // Units carry order codes of their own, so they are read as well as the generals.
    CUnitList units;
    units.CollectAll();
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        const int code = units.GetNext(pos)->GetOrderCode();
        if (code > 0)
            m_orders.insert(code);
    }
    m.battles = m_battles;
    // The month's battles go into the total before the counter is cleared for the next month.
    m_totalBattles += m_battles;
    m_totalTaken += m.castlesTaken;
    m_totalEvents += m.events;
    ++m_months;
    m_battles = 0;
    // This must follow all comparisons, since it overwrites the state they are measured against.
    m_last = now;
    return m;
}
