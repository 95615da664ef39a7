// The revolt at castle 145: general 3 rises, general 0 falls with his wife
// and three of his generals, and his house splits into four by province.
#include "events/EventGroup5.h"

#include "messages/MessageManager.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"

namespace {

// The general serves house L and lives in the castle.
bool StandsIn(int generalId, int castleId, CDaimyouHandle house)
{
    CBushouHandle g(generalId);
    return IsValidBushou(g) && g->GetDaimyou().IsEqual(house) && g->GetCastle() == CShiroHandle(castleId);
}

bool IsValidAndDead(int generalId)
{
    CBushouHandle g(generalId);
    return IsValidBushou(g) && g->IsDead();
}

CDaimyouHandle MuhonLordHouse()
{
    // Returns an empty handle when general 0 has no valid record, so callers compare against no
    // house instead of reading a bad one.
    CBushouHandle lord(kGeneralLord);
    return IsValidBushou(lord) ? lord->GetDaimyou() : CDaimyouHandle();
}

// Generals 3, 5 and 1 each found a house at a castle; its crest is their line.
CDaimyouHandle Found(int generalId, CDaimyouHandle old, CShiroHandle castle)
{
    CBushouHandle g(generalId);
    if (!IsValidBushou(g) || !IsValidShiro(castle))
        return CDaimyouHandle();
    // Founding can fail, so the crest is set only on a valid house. The caller gets the handle
    // either way and must test it before use.
    CDaimyouHandle house = g->FoundHouse(old, castle, 1);
    if (IsValidDaimyou(house))
        house->SetCrest(g->GetBloodline());
    return house;
}

}  // namespace

CEventMuhon::CEventMuhon(CProcess* parent) : CEventProcess(parent) {}

bool CEventMuhon::CanStart()
{
    if (TestFlag(kFlag) || !IsMonthFromYear(GameState(), 1582, 6))
        return false;
    CBushouHandle lord(kGeneralLord);
    if (!IsValidBushou(lord) || !lord->IsDaimyou())
        return false;
    CDaimyouHandle house = lord->GetDaimyou();
    if (house->GetHeadquarters() != CShiroHandle(kCapitalSeat))
        return false;
    // These three must stand beside general 0 in his own house, because OnEnd removes the same
    // three from play.
    for (int id : {167, 176, 174})
        if (!StandsIn(id, kCapitalSeat, house))
            return false;
    CHimeHandle wife(kPrincessBride);
    if (!IsValidHime(wife) || !wife->IsMarriedTo(lord))
        return false;
    if (!StandsIn(kHeir, kLordSeat, house) || !StandsIn(kFounderWest, 90, house) || !StandsIn(kRebel, kRebelCastle, house))
        return false;
    // For these two only the castle counts; their house isn't compared.
    for (int id : {501, 456})
        if (CBushouHandle(id)->GetCastle() != CShiroHandle(kRebelCastle))
            return false;
    if (!StandsIn(kFounderEast, 165, house) || !TestFlag(kFlagWorksBegun) || !TestFlag(kFlagWorksClosed))
        return false;
    CDaimyouList houses;
    houses.CollectAll();
    // The split founds three houses, for generals 3, 5 and 1, so at least three of the house slots
    // must be unused. With two left the revolt doesn't start.
    return CDaimyou::Clans - static_cast<int>(houses.GetCount()) >= 3;
}

bool CEventMuhon::PlaysPassageX() { return IsValidAndDead(267); }
bool CEventMuhon::PlaysPassageY() { return CBushouHandle(8)->IsDaimyou() != 0; }
bool CEventMuhon::PlaysPassageW() { return IsValidAndDead(20); }

// A single match refuses the passage: the old house may own neither of the two castles, and none
// of the three generals may serve it.
bool CEventMuhon::PlaysPassageZ()
{
    CDaimyouHandle house = MuhonLordHouse();
    for (int castle : {100, 95})
        if (CShiroHandle(castle)->GetOwner().IsEqual(house))
            return false;
    for (int id : {172, 173, 191})
        if (CBushouHandle(id)->GetDaimyou().IsEqual(house))
            return false;
    return true;
}

// The result is an index into m_houses as OnEnd fills it: 0 the old house, 1 general 5's, 2
// general 1's, 3 general 3's. Province 40 gives 0, province 35 gives 2, and 30 and 60 both give 3.
// Anything outside the listed ranges, such as 22 or 64, falls to general 5's house.
int CEventMuhon::ReceiverOfProvince(int p)
{
    if (p >= 23 && p <= 32)
        return 3;
    if (p >= 33 && p <= 38)
        return 2;
    if (p >= 39 && p <= 55)
        return 0;
    if (p >= 56 && p <= 63)
        return 3;
    return 1;
}

void CEventMuhon::RunScene()
{
    CBushouHandle rebel(kRebel);
    // The soldier carries general 3's surname, and he must exist before the scene is played with
    // this event as its source.
    m_soldier = MakeTemporarySpeaker(rebel->GetSurname(), "足輕", 927);
    PlayEventScene(kSceneMuhon, this);
}

void CEventMuhon::OnEnd()
{
    CBushouHandle lord(kGeneralLord);
    CDaimyouHandle old = lord->GetDaimyou();
    // With no valid old house there is nothing to divide, so only the flag is set to keep the
    // event from starting again.
    if (!IsValidDaimyou(old)) {
        SetFlag(kFlag);
        return;
    }
    // Player mark, merit and court value are read before the house is changed. The mark is lifted
    // now and given at the end to the house the player picks.
    const bool player = old->IsPlayer() != 0;
    const int merit = old->GetMerit();
    const int court = old->GetCourtValue();
    if (player)
        old->ClearPlayer();
    SetFlag(kFlag);

    CHimeHandle wife(kPrincessBride);
    if (IsValidHime(wife))
        wife->SetDead();
    for (int id : {167, 176, 174}) {
        CBushouHandle g(id);
        if (IsValidBushou(g))
            g->RemoveFromPlay(CDaimyouHandle(), CBushouHandle(), 1);
    }
    // General 0 dies; general 168 is his named heir.
    lord->RemoveFromPlayByDeath(old, CBushouHandle(kHeir), 1);

    CBushouHandle rebel(kRebel);
    CShiroHandle capital(kCapitalSeat);
    // The move has three parts: out of the old castle's places, into the capital's list, and the
    // general's own castle field. All three are needed to keep castle and general in agreement,
    // and they come before the founding because the capital is to be his seat.
    if (IsValidBushou(rebel) && IsValidShiro(capital)) {
        if (IsValidShiro(CShiroHandle(kRebelCastle)))
            CShiroHandle(kRebelCastle)->RemoveGeneralFromPlaces(rebel);
        capital->AddGeneral(rebel);
        rebel->SetCastle(capital);
    }
    CDaimyouHandle house3 = Found(kRebel, old, capital);
    // Generals 5 and 1 found their houses in the castles where they already live, so they need no
    // move.
    CDaimyouHandle house5 = Found(kFounderWest, old, CBushouHandle(kFounderWest)->GetCastle());
    CDaimyouHandle house1 = Found(kFounderEast, old, CBushouHandle(kFounderEast)->GetCastle());
    // This order must match the indices that ReceiverOfProvince returns; swapping two entries
    // would hand whole provinces to the wrong house.
    m_houses[0] = old;
    m_houses[1] = house5;
    m_houses[2] = house1;
    m_houses[3] = house3;

    // The castles are gathered into a local list first, so changing owners during the walk doesn't
    // disturb it.
    CShiroList castles;
    old->GetCastles(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        CDaimyouHandle to = m_houses[ReceiverOfProvince(c->GetCountry()->GetId())];
        // When the receiving house could not be founded, the castle stays with the old house. A
        // castle in province 35, for example, is kept if general 1 has no house.
        if (IsValidDaimyou(to) && !to.IsEqual(old)) {
            to->AddCastle(c);
            c->SetOwner(to);
        }
    }

    // Princess 1 marries general 1 only if she is still unmarried and belongs to the old house.
    CHimeHandle first(1);
    if (IsValidHime(first) && !first->IsMarried() && first->GetDaimyou().IsEqual(old)
        && IsValidBushou(CBushouHandle(kFounderEast)))
        first->SetHusband(CBushouHandle(kFounderEast));
    // Princesses 3-5 go with general 1.
    for (int id : {3, 4, 5}) {
        CHimeHandle h(id);
        if (IsValidHime(h) && IsValidDaimyou(house1))
            h->SetDaimyou(house1);
    }

    // The old house and those of generals 5 and 1 carry on with the merit held before the revolt,
    // while general 3's starts from 0. The court value below goes to all four alike.
    for (CDaimyouHandle d : {old, house5, house1})
        if (IsValidDaimyou(d))
            d->SetMerit(merit);
    if (IsValidDaimyou(house3))
        house3->SetMerit(0);
    for (CDaimyouHandle d : {old, house3, house5, house1})
        if (IsValidDaimyou(d))
            d->SetCourtValue(court);

    // Every other house starts anew with the four: friendship 50, no alliance.
    const CDaimyouHandle four[4] = {old, house5, house1, house3};
    // Compares by house, so the loop below leaves the four alone; their mutual relations come from
    // the table further down.
    auto isFour = [&four](CDaimyouHandle d) {
        for (CDaimyouHandle f : four)
            if (f.IsEqual(d))
                return true;
        return false;
    };
    CDaimyouList others;
    others.CollectAll();
    for (POSITION pos = others.GetHeadPosition(); pos;) {
        CDaimyouHandle o = others.GetNext(pos);
        if (isFour(o))
            continue;
        // Friendship is written in both directions, by one loop from the four toward the other
        // house and by the next one back.
        for (CDaimyouHandle f : four)
            if (IsValidDaimyou(f))
                f->SetFriendship(o, 50);
        for (CDaimyouHandle f : four)
            if (IsValidDaimyou(f))
                o->SetFriendship(f, 50);
        for (CDaimyouHandle f : four)
            if (IsValidDaimyou(f))
                f->BreakAlliance(o);
    }

    // Among the four, in the order L, 5, 1, 3: friendships toward L, 5, 1, 3.
    static const int kFriendship[4][4] = {{-1, 75, 100, 0}, {75, -1, 25, 0}, {100, 25, -1, 0}, {0, 0, 0, -1}};
    // Row i is the house that feels, column j the one it feels toward. Row 1, general 5's house,
    // gives 75 to the old house, 25 to general 1's and 0 to general 3's. The -1 entries are never
    // written, because j equals i there.
    for (int i = 0; i < 4; ++i) {
        CDaimyouHandle d = four[i];
        if (!IsValidDaimyou(d))
            continue;
        for (int j = 0; j < 4; ++j)
            if (j != i && IsValidDaimyou(four[j]))
                d->SetFriendship(four[j], kFriendship[i][j]);
        // Only the old house and general 1's stay allied and tied.
        const bool pair = i == 0 || i == 2;
        for (int j = 0; j < 4; ++j) {
            if (j == i || !IsValidDaimyou(four[j]))
                continue;
            // True only for i 0 with j 2 and the reverse, as j equal to i was skipped above. Every
            // other pairing has its alliance broken.
            const bool tied = pair && (j == 0 || j == 2);
            if (tied)
                d->SetAlliance(four[j]);
            else
                d->BreakAlliance(four[j]);
        }
        // The old house's ties are rebuilt before the loop below, so that loop has the last word
        // among the four: a tie the rebuild makes to general 5's or general 3's house is cleared
        // again.
        if (i == 0)
            d->RebuildMarriages();
        for (int j = 0; j < 4; ++j) {
            if (j == i || !IsValidDaimyou(four[j]))
                continue;
            if (pair && (j == 0 || j == 2))
                d->SetMarriage(four[j]);
            else
                d->ClearMarriage(four[j]);
        }
    }

    // The choice is offered only if the old house was the player's before the split.
    if (player) {
        ShowMessage(GetMessageText(12312, 0), 58);
        int ids[4];
        int count = 0;
        // Only valid houses are packed into ids, so the picker's answer is an index into ids and
        // not into four. If general 5's house is missing, index 1 means general 1's.
        for (CDaimyouHandle d : four)
            if (IsValidDaimyou(d))
                ids[count++] = d->GetId();
        CDaimyouHandle chosen;
        // Answering no leaves chosen invalid, so the picker comes up again until a house is
        // confirmed.
        while (!IsValidDaimyou(chosen) && count > 0) {
            const int index = GetUiSink().ChooseDaimyou(ids, count);
            // Without a picker the old house stays the player's, unasked.
            if (index < 0 || index >= count) {
                chosen = CDaimyouHandle(ids[0]);
                break;
            }
            CDaimyouHandle picked(ids[index]);
            const char* text = GetMessageText(12313, 6, lord, lord, lord, lord, lord, picked->GetGeneral());
            if (GetUiSink().AskYesNo(text, true))
                chosen = picked;
        }
        if (IsValidDaimyou(chosen))
            chosen->SetPlayer();
    }

    // This runs whether or not a player was involved, and it resets the aim of general 8 only
    // while he lives.
    CBushouHandle eight(8);
    if (IsValidBushou(eight) && !eight->IsDead())
        eight->SetAim(0);
}
