// What follows a house's head: its crest and colour, and the generals who may
// succeed him.

#include "framework/GamePalette.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "runtime/GraphicManager.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

namespace {
// Indexed by a clan's colour number, each entry as 0xRRGGBB. ChooseColour names entries by
// position, so moving one changes the colour of the bloodlines tied to it.
const uint32_t kColours[CDaimyou::Clans] = {
    0xA0B070, 0xA0D0D0, 0xB8A040, 0x9870A0, 0xD80040, 0x888880, 0xC09058, 0x5898C8, 0xE0D038, 0x7068A0,
    0xF8B878, 0x680070, 0x906000, 0x889880, 0x006088, 0x809018, 0x2080C8, 0xA098C0, 0x385870, 0xE0E0B8,
    0x20A818, 0xE8B878, 0x788040, 0x58C0C0, 0x208838, 0x00C0E8, 0xF8E000, 0x884008, 0xD0A060, 0x383020,
    0xB8A888, 0x506848, 0xB0B890, 0x685840, 0x989078, 0x608088, 0x3868F8, 0x907848, 0x980078, 0xE0C090,
    0xA0C888, 0xB8B090, 0x889858, 0x98A8C8, 0xF8B0A8, 0xF07820, 0xD8E0E0, 0xF080A8, 0x408070, 0x606038,
    0xC8A0C0, 0x009860, 0x4810A0, 0xB0A088, 0xF8A800, 0x80A8A8, 0xC8D888, 0x90D8F0, 0xA8D0B0, 0xB87800,
    0x00B8E0, 0xD0C0A8, 0xA00028, 0xF0B0C8,
};
const uint32_t kNoClanColour = 0xFFFFFF;

// Splits the colour into its three bytes and looks up the closest palette entry: 0xA0B070 is asked
// for as 160, 176, 112. The result depends on the current graphic palette.
int NearestEntry(uint32_t rgb)
{
    return NearestPaletteIndex(GetGraphicPalette(), static_cast<int>((rgb >> 16) & 0xFF),
                               static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
}

// List filters carry a single 32-bit argument, so the house travels as its id and becomes a handle
// again here. SuccessorKeyOf does the same for the sort.
int IsHeirOfHouseFilter(CBushouHandle g, int32_t houseId)
{
    return CDaimyou::IsHeirOfHouse(g, CDaimyouHandle(houseId));
}

int32_t SuccessorKeyOf(CBushouHandle g, int32_t houseId)
{
    return CDaimyou::SuccessorKey(g, CDaimyouHandle(houseId));
}
} // namespace

// The validity test comes first because the colour is read through the handle. A missing clan or a
// number beyond the table falls back to white.
uint32_t CDaimyou::GetColourRGB(CDaimyouHandle d)
{
    return IsValidDaimyou(d) && d->GetColour() < Clans ? kColours[d->GetColour()] : kNoClanColour;
}

int CDaimyou::GetColourPaletteIndex() const { return NearestEntry(GetColourRGB(CDaimyouHandle(const_cast<CDaimyou*>(this)))); }

int CDaimyou::GetColourPaletteIndexOf(CDaimyouHandle d) { return NearestEntry(GetColourRGB(d)); }

// The order of the tests is the priority: a rebel that is also a subjugation target gets the rebel
// marker. Colour 5 gives picture 2192; colours 0-63 fill 2187-2250, directly below the three
// special pictures.
int CDaimyou::GetMarkerPicture(CDaimyouHandle d)
{
    if (!IsValidDaimyou(d))
        return 2251;
    if (d->IsRebel())
        return 2252;
    if (d->IsSubjugationTarget())
        return 2253;
    return 2187 + d->GetColour();
}

int CDaimyou::HasCrest(CDaimyouHandle d, int32_t crest) { return IsValidDaimyou(d) && d->GetCrest() == crest; }

int CDaimyou::HasColour(CDaimyouHandle d, int32_t colour) { return IsValidDaimyou(d) && d->GetColour() == colour; }

// The clan itself is taken out of the holders, so a crest that only it bears counts as free and
// can be chosen again.
int CDaimyou::IsCrestTaken(int crest) const
{
    CDaimyouList holders;
    holders.CollectIf(HasCrest, crest);
    holders.RemoveHandle(CDaimyouHandle(const_cast<CDaimyou*>(this)));
    return holders.GetCount() > 0;
}

int CDaimyou::IsColourTaken(int colour) const
{
    CDaimyouList holders;
    return holders.CollectIf(HasColour, colour) > 0;
}

// Prefers the crest with the number of the head's bloodline and draws a random one when that is
// out of range or borne by another clan. The head must be set, as he is read without a test.
void CDaimyou::ChooseCrest()
{
    int crest = m_head->GetBloodline();
    // Bloodline 33 takes crest 17 instead of 33, but only while this clan holds post 2 and no
    // other clan bears 17.
    if (crest == 33 && !IsCrestTaken(17)) {
        CYakushokuHandle post(2);
        if (IsValidYakushoku(post) && post->GetDaimyou().IsPointer(this))
            crest = 17;
    }
    // Bounded: with every crest from 100 to 159 taken the last draw stands.
    for (int tries = 0; (crest < 0 || crest > 159 || IsCrestTaken(crest)) && tries < 1000; ++tries)
        crest = 100 + RandomBelow(60);
    // The number is within 0-159 here, whether kept or drawn, so it fits the byte.
    m_crest = static_cast<uint8_t>(crest);
}

// Starts from the present colour, lets the head's bloodline override it, and falls back to the
// lowest free number when that choice is taken. The head must be set.
void CDaimyou::ChooseColour()
{
    // Pairs of bloodline and preferred colour: a head of bloodline 58 asks for colour 11.
    static const int kBloodlineColours[][2] = {{5, 19}, {18, 44}, {20, 40}, {21, 20}, {29, 4},
                                               {58, 11}, {62, 62}, {74, 53}};
    const int bloodline = m_head->GetBloodline();
    int colour = m_colour;
    if (bloodline == 33)
        colour = 12;
    for (const auto& entry : kBloodlineColours)
        if (entry[0] == bloodline)
            colour = entry[1];
    // The clan's own colour counts as taken.
    if (colour >= 0 && colour < Clans && !IsColourTaken(colour)) {
        m_colour = static_cast<uint8_t>(colour);
        return;
    }
    // When every colour is taken the loop ends without a choice and the clan keeps the number it
    // had.
    for (int c = 0; c < Clans; ++c) {
        if (!IsColourTaken(c)) {
            m_colour = static_cast<uint8_t>(c);
            return;
        }
    }
}

// Minors qualify as named heir or adopted child, adults only when retired from this very house.
// Adults in service fail here; GetSuccessorCandidates gets them from the clan's generals.
int CDaimyou::IsHeirOfHouse(CBushouHandle g, CDaimyouHandle house)
{
    if (!IsValidBushou(g) || !IsValidDaimyou(house))
        return 0;
    if (g->IsMinor())
        return g->GetHeirDaimyou().IsEqual(house) || g->IsAdoptedChildOf(house->GetGeneral());
    return g->IsRetired() && g->GetRetiredHouse().IsEqual(house);
}

// Standing decides and age only breaks ties: standing 6 at age 20 gives 6020 and beats standing 5
// at age 60 with 5060.
int32_t CDaimyou::SuccessorKey(CBushouHandle g, CDaimyouHandle house)
{
    return g->GetClanStanding(house->GetGeneral(), house) * 1000 + g->GetAge();
}

// Joins the clan's generals with its heirs, sorts them into close kin and everyone eligible, and
// answers the first group that can supply a successor, best key first.
int CDaimyou::GetSuccessorCandidates(CBushouList& out, int excludeRetired)
{
    CBushouHandle head = m_head;
    CBushouList all;
    GetGenerals(all);
    CBushouList kin;
    kin.CollectIf(IsHeirOfHouseFilter, m_id);
    if (excludeRetired) {
        CBushouList kept;
        for (POSITION pos = kin.GetHeadPosition(); pos;) {
            CBushouHandle g = kin.GetNext(pos);
            if (!g->IsRetired())
                kept.AddTail(g);
        }
        kin.Copy(kept);
    }
    all.Union(kin);
    all.RemoveHandle(head);
    // With nobody left, out is not touched and its present count is returned. Pass an empty list
    // if 0 is to mean no candidates.
    if (all.GetCount() < 1)
        return static_cast<int>(out.GetCount());

    CBushouList close;
    CBushouList rest;
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CBushouHandle g = all.GetNext(pos);
        // The retired are tested again because the earlier pass went through the kin only, not the
        // clan's generals.
        if (g.IsEqual(head) || (excludeRetired && g->IsRetired()))
            continue;
        const int standing = g->GetClanStanding(head, NullDaimyouHandle);
        // A minor needs standing 6 or more, while an adult counts as close from 5. A minor of
        // standing 5 is dropped altogether.
        if (g->IsMinor() && standing < 6)
            continue;
        if (standing > 4)
            close.AddTail(g);
        // Close kin are entered here as well, so they stay eligible if the close list is emptied
        // below.
        rest.AddTail(g);
    }
    int adultClose = 0;
    for (POSITION pos = close.GetHeadPosition(); pos;)
        adultClose |= !close.GetNext(pos)->IsMinor();
    // Close kin who are all minors do not take precedence; they then compete with the others in
    // rest.
    if (!adultClose)
        close.RemoveAll();
    int activeRest = 0;
    for (POSITION pos = rest.GetHeadPosition(); pos;)
        activeRest |= !rest.GetNext(pos)->IsNotYetActive();
    // If nobody in rest is active yet, it is emptied too. With no close adult either, the result
    // is an empty list and 0.
    if (!activeRest)
        rest.RemoveAll();
    CBushouList& chosen = close.GetCount() > 0 ? close : rest;
    // The order of rank uses the standing towards the head and the house, while the selection
    // above passed no house. Direction 1 puts the largest key first.
    chosen.Sort(SuccessorKeyOf, m_id, 1);
    out.Copy(chosen);
    return static_cast<int>(out.GetCount());
}

// Hands the house to the heir and keeps the old head as a retired man. Answers 0 and changes
// nothing if either is missing, both are the same man or the heir is dead.
int CDaimyou::RetireHead(CBushouHandle heir, int quiet)
{
    // Held in a local handle, so the later calls still reach the old head even if m_head changes
    // during RemoveFromPlay.
    CBushouHandle head = m_head;
    if (!IsValidBushou(head) || !IsValidBushou(heir) || heir.IsEqual(head) || heir->IsDead())
        return 0;
    CDaimyouHandle self(m_id);
    head->RemoveFromPlay(self, heir, quiet);
    head->SetStatus(BUSHOU_RETIRED);
    // The link ties the retired man to the fate of the house: Dissolve finds him through it and
    // marks him dead when the house falls.
    head->SetLinkedDaimyou(self);
    return 1;
}
