/*
 * Builds a small world for tests and turns worlds into bytes that can be compared. The constructor
 * makes a new world the current one, and the Add methods then fill in records by id and link them
 * to each other, so a record has to exist before another is given it. BuildStandard runs them in
 * such an order to set up two rival clans. The snapshot functions write the records into one
 * buffer in a fixed order, and DescribeWorldOffset walks that same order to turn a byte offset
 * back into a record.
 */
#include "tests/support/WorldBuilder.h"

#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "records/Yakushoku.h"
#include <cstring>

WorldBuilder::WorldBuilder() : m_world(new CWorld)
{
    // The handles below are made from an id alone, with no world named, so the current world is
    // set before them.
    SetCurrentWorld(m_world.get());
    m_world->AssignIds();
    CGameStateHandle state(0);
    state->SetDate(1560, 5);
    // Plain land everywhere, so units can stand anywhere.
    for (int i = 0; i < CWorld::MapCellCount; ++i) {
        CMapCellHandle cell;
        m_world->GetMapCellByIndex(i, cell);
        cell->SetTerrainFeature(139);
        cell->SetEdges(0x0F);
    }
}

WorldBuilder::~WorldBuilder()
{
    // This runs before the members are destroyed, so the current world never points at a deleted
    // one.
    SetCurrentWorld(nullptr);
}

CCountryHandle WorldBuilder::AddProvince(int id, const char* name)
{
    CCountryHandle country(id);
    country->SetName(name);
    return country;
}

CShiroHandle WorldBuilder::AddCastle(int id, const char* name, int x, int y, CDaimyouHandle owner)
{
    CShiroHandle castle(id);
    castle->SetName(name);
    castle->SetPosition(x, y);
    castle->SetDefenseRaw(50);
    CMapCellHandle cell(CMapPoint(x, y));
    // Castle ids come in fives per province, the first being the main castle. Castle 5 gets site
    // 1, its province number, while castle 7 also lies in province 1 but gets site 129, from 127
    // plus 2.
    const int province = id / 5;
    cell->SetCountryId(province);
    if (id % 5 == 0) {
        cell->SetCastleSite(province);
        cell->SetKensetsu(15);
    } else {
        cell->SetCastleSite(127 + id % 5);
        cell->SetKensetsu(19);
    }
    // Without a valid owner the castle joins no clan. With one, the clan must have been added
    // earlier, since AddClan clears its record.
    if (IsValidDaimyou(owner))
        owner->AddCastle(castle);
    return castle;
}

CBushouHandle WorldBuilder::AddGeneral(int id, const char* surname, const char* givenName, int status,
                                       CShiroHandle castle)
{
    CBushouHandle g;
    // Only a regular general sits in the slot of his own id. Others take whichever captain or
    // extra slot is free, so callers must keep the returned handle rather than make one from the
    // id, and a free slot has to remain.
    if (id < CWorld::RegularBushou) {
        g = CBushouHandle(id);
    } else if (id >= CWorld::FirstCaptainId) {
        g = m_world->FindFreeCaptain0to31();
    } else {
        g = m_world->FindFreeExtraBushou0to7();
    }
    g->Clear();
    g->SetRawId(static_cast<unsigned>(id));
    g->SetSurname(surname);
    g->SetGivenName(givenName);
    g->SetStatus(status);
    g->SetBirthYear(1530);
    g->SetServiceYear(1550);
    // General 115 gets affinity 15, so generals with different ids mostly differ here while the
    // abilities below are the same for all.
    g->SetAffinity(id % 100);
    g->SetPolitics(60);
    g->SetBattle(70);
    g->SetIntelligence(50);
    g->SetCommand(40);
    if (IsValidShiro(castle)) {
        g->SetCastle(castle);
        if (g->IsRonin())
            castle->AddRonin(g);
        else
            castle->AddGeneral(g);
        // Set again after joining the list, so the general ends up with this castle whatever the
        // joining did to the link.
        g->SetCastle(castle);
    }
    return g;
}

// Only the clan's link to its head is made here. The head must exist already, and lodging him in a
// castle is left to the caller.
CDaimyouHandle WorldBuilder::AddClan(int id, CBushouHandle head)
{
    CDaimyouHandle clan(id);
    clan->Clear();
    clan->SetGeneral(head);
    return clan;
}

namespace {
// The first member becomes the commander, so the list must not be empty. Members are not taken off
// the castle's own list of generals here; a caller who lodged them there removes them first.
void Muster(CUnitHandle unit, CShiroHandle castle, std::initializer_list<CBushouHandle> members, int x, int y)
{
    for (CBushouHandle g : members)
        unit->AddMember(g);
    unit->SetCommander(*members.begin());
    unit->AssignMembersCastle(castle);
    unit->SetMapPosition(x, y);
    castle->AddUnit(unit);
}
} // namespace

CGundanUnitHandle WorldBuilder::AddCorps(CShiroHandle castle, std::initializer_list<CBushouHandle> members, int x,
                                         int y)
{
    CGundanUnitHandle corps = m_world->CreateGundanUnit();
    Muster(ToUnitHandle(corps), castle, members, x, y);
    return corps;
}

CNaiseiUnitHandle WorldBuilder::AddWorkUnit(CShiroHandle castle, std::initializer_list<CBushouHandle> members, int x,
                                            int y)
{
    CNaiseiUnitHandle work = m_world->CreateNaiseiUnit();
    Muster(ToUnitHandle(work), castle, members, x, y);
    return work;
}

CItemHandle WorldBuilder::AddTreasure(int id, const char* name, int kind, int grade, CBushouHandle owner)
{
    CItemHandle item(id);
    item->Clear();
    item->SetName(name);
    item->SetEffectKind(kind);
    item->SetGrade(grade);
    item->SetAmounts(5, 1);
    // Without a valid owner the treasure is set up but given to nobody.
    if (IsValidBushou(owner))
        owner->GiveTreasure(item);
    return item;
}

CYakushokuHandle WorldBuilder::AddPost(int id, const char* name, int level, CDaimyouHandle holder)
{
    CYakushokuHandle post(id);
    post->SetName(name);
    post->SetLevel(level);
    post->SetDaimyou(holder);
    return post;
}

void WorldBuilder::SetConstruction(int x, int y, int kind)
{
    CMapCellHandle cell(CMapPoint(x, y));
    cell->SetKensetsu(kind);
}

void WorldBuilder::SetMonthsPlayed(int months, int year, int month)
{
    CGameStateHandle state(0);
    // The count is only ever raised: with 5 months already played, asking for 3 advances nothing
    // and just sets the date. The date comes last so that it holds whatever the advancing did to
    // it.
    while (state->GetMonthCount() < months)
        state->AdvanceMonth();
    state->SetDate(year, month);
}

void WorldBuilder::BuildStandard()
{
    AddProvince(0, "尾張");
    AddProvince(1, "甲斐");
    // Clans need their heads and castles need their owners, so the heads are made first, with no
    // castle yet.
    odaHead = AddGeneral(10, "織田", "信長", BUSHOU_DAIMYOU);
    takedaHead = AddGeneral(20, "武田", "信玄", BUSHOU_DAIMYOU);
    oda = AddClan(3, odaHead);
    takeda = AddClan(7, takedaHead);
    odaMain = AddCastle(0, "清洲", 50, 60, oda);
    odaBranch = AddCastle(1, "那古野", 54, 64, oda);
    takedaMain = AddCastle(5, "躑躅崎", 80, 40, takeda);

    // The heads were made before the castles, so they are lodged by hand, on the castle's list and
    // in their own link.
    odaMain->AddGeneral(odaHead);
    odaHead->SetCastle(odaMain);
    takedaMain->AddGeneral(takedaHead);
    takedaHead->SetCastle(takedaMain);

    odaRetainer = AddGeneral(11, "柴田", "勝家", 1, odaMain);
    odaOfficer = AddGeneral(12, "木下", "秀吉", 4, odaMain);
    CBushouHandle branchLord = AddGeneral(13, "丹羽", "長秀", 2, odaBranch);
    (void)branchLord;
    odaRonin = AddGeneral(14, "瀧川", "一益", BUSHOU_RONIN, odaMain);
    takedaRetainer = AddGeneral(21, "山縣", "昌景", 2, takedaMain);

    CBushouHandle corpsLeader = AddGeneral(15, "前田", "利家", 3, odaMain);
    CBushouHandle corpsMember = AddGeneral(16, "佐佐", "成政", 5, odaMain);
    // AddGeneral put both men on the castle's list. They leave it before the corps is formed, so
    // that they are not counted in the castle and in the corps at once.
    odaMain->RemoveGeneral(corpsLeader);
    odaMain->RemoveGeneral(corpsMember);
    odaCorps = AddCorps(odaMain, {corpsLeader, corpsMember}, 60, 70);
    corpsLeader->SetOrder(1);
    corpsMember->SetOrder(1);

    odaSword = AddTreasure(0, "長船", 1, 3, odaHead);
    odaTeaSet = AddTreasure(1, "九十九髮", 0, 2, odaHead);
}

std::vector<uint8_t> SnapshotWorld(CWorld& w)
{
    // The size is the exact sum of the blocks written below. The order of the blocks is also
    // relied on by SnapshotWorldValues and DescribeWorldOffset, so a change here must be made
    // there too.
    std::vector<uint8_t> bytes((CWorld::RegularBushou + CWorld::ExtraBushou) * CBushou::SavedSize
                                   + CWorld::ShiroCount * CShiro::SavedSize + CWorld::DaimyouCount * CDaimyou::SavedSize
                                   + CWorld::HimeCount * CHime::SavedSize + CWorld::ItemCount * CItem::SavedSize
                                   + CWorld::KaniCount * CKani::SavedSize,
                               0);
    // Each record is written in place, one after the other.
    uint8_t* at = bytes.data();
    for (int i = 0; i < CWorld::RegularBushou; ++i, at += CBushou::SavedSize)
        w.SaveRecordBushou(at, i);
    for (int i = 0; i < CWorld::ExtraBushou; ++i, at += CBushou::SavedSize)
        w.SaveRecordExtraBushou(at, i);
    for (int i = 0; i < CWorld::ShiroCount; ++i, at += CShiro::SavedSize)
        w.SaveRecordShiro(at, i);
    for (int i = 0; i < CWorld::DaimyouCount; ++i, at += CDaimyou::SavedSize)
        w.SaveRecordDaimyou(at, i);
    for (int i = 0; i < CWorld::HimeCount; ++i, at += CHime::SavedSize)
        w.SaveRecordHime(at, i);
    for (int i = 0; i < CWorld::ItemCount; ++i, at += CItem::SavedSize)
        w.SaveRecordItem(at, i);
    for (int i = 0; i < CWorld::KaniCount; ++i, at += CKani::SavedSize)
        w.SaveRecordKani(at, i);
    return bytes;
}

// Worlds that differ only in which prestige caches are filled compare equal in this form, because
// the caches and the checksum that depends on them are blanked in the copy. The world itself is
// not touched.
std::vector<uint8_t> SnapshotWorldValues(CWorld& w)
{
    std::vector<uint8_t> bytes = SnapshotWorld(w);
    // The clan records start after both blocks of generals and the castles.
    const size_t clans = (CWorld::RegularBushou + CWorld::ExtraBushou) * CBushou::SavedSize
                         + CWorld::ShiroCount * CShiro::SavedSize;
    for (int i = 0; i < CWorld::DaimyouCount; ++i) {
        uint8_t* record = bytes.data() + clans + static_cast<size_t>(i) * CDaimyou::SavedSize;
        std::memset(record + 101, 0, 4);  // the two caches
        std::memset(record + 116, 0, 2);  // and the checksum over them
    }
    return bytes;
}

// Returns the offset of the first byte the walk changed, or -1 for none. The world keeps the
// changes, so a second call starts from the repaired state.
long ConsistencyWalkRepairs(CWorld& world)
{
    const std::vector<uint8_t> before = SnapshotWorld(world);
    world.CheckConsistency();
    const std::vector<uint8_t> after = SnapshotWorld(world);
    const size_t n = before.size() < after.size() ? before.size() : after.size();
    for (size_t i = 0; i < n; ++i)
        if (before[i] != after[i])
            return static_cast<long>(i);
    return before.size() == after.size() ? -1 : static_cast<long>(n);
}

std::string DescribeWorldOffset(long offset)
{
    if (offset < 0)
        return "nothing";
    const struct {
        const char* kind;
        long count, size;
    } blocks[] = {
        {"general", CWorld::RegularBushou, CBushou::SavedSize}, {"extra general", CWorld::ExtraBushou, CBushou::SavedSize},
        {"castle", CWorld::ShiroCount, CShiro::SavedSize},      {"clan", CWorld::DaimyouCount, CDaimyou::SavedSize},
        {"princess", CWorld::HimeCount, CHime::SavedSize},      {"treasure", CWorld::ItemCount, CItem::SavedSize},
        {"court rank", CWorld::KaniCount, CKani::SavedSize},
    };
    // The offset loses the size of each block it lies beyond. If the first block were 2 records of
    // 10 bytes and the next had records of 4, offset 26 would leave 6, which is record 1, byte 2.
    // Record numbers therefore start at 0 in each block, extra generals included.
    long at = offset;
    for (const auto& block : blocks) {
        if (at < block.count * block.size)
            return std::string(block.kind) + " " + std::to_string(at / block.size) + " byte "
                   + std::to_string(at % block.size);
        at -= block.count * block.size;
    }
    return "past the end";
}
