// The houses' stories' scenes (groups 2, 3, 4, 6 and 7), written as tables.
// Each shows what its event decided; the questions go through the event,
// which asks them itself when no scene plays.
#include "events/EventGroup2.h"
#include "events/EventGroup3.h"
#include "events/EventGroup4.h"
#include "events/EventGroup6.h"
#include "events/EventGroup7.h"
#include "events/win/EventSceneScript.h"
#include "events/win/EventWindows.h"
#include "records/Daimyou.h"

#include <windows.h>

namespace {

using namespace eventscript;

// Phase 0 opens on the castle `seat` names with the track (-2: the castle's
// province's); phase 1 plays the story and closes. The seat is looked up only
// to open: by the story's end the house may have lost it.
template <class Seat, class Story>
int StoryPhases(CSceneDlg* s, CEventProcess* e, int& step, Seat seat, int track, Story story)
{
    // The step is only read here, never advanced: the opening call returns it as it came, so
    // moving on from 0 is left to the caller. Any value other than 0 runs the whole story in one
    // call, which means a third call would play it again.
    if (step == 0) {
        eventscene::Open(s, e, seat(), track);
        return step;
    }
    // The story is a void callable, so a table that stops early simply returns from it and Close
    // below still runs. Keep early exits inside the callable; leaving this function before Close
    // would leave the opened scene behind.
    story();
    eventscene::Close(s, e);
    return step;
}

// A story of one table of rows.
template <size_t N>
int StoryScene(CSceneDlg* s, CEventProcess* e, int& step, CShiroHandle castle, int track, const Cast& cast,
               const Row (&rows)[N])
{
    // The castle arrives as a finished value, so the caller works it out on both calls although
    // only the opening uses it. A story whose house may be gone by its end should call StoryPhases
    // with a lookup of its own, as the branching scenes below do. The lambdas may hold references
    // to the cast and rows because they run before this call returns. The rows must be passed as a
    // real array, since their count is deduced from its type.
    return StoryPhases(s, e, step, [castle] { return castle; }, track, [&] { Play(s, e, cast, rows); });
}

// ---- the second group: 0 general 5, 1 general 0 or 1, 2 general 4 or 6, 3 the temporary speaker

const Row kWinterDeedRows[] = {
    {kTell, 0, 0, 13000, "10"},  {kPicture, 0, 0, 2184, ""}, {kSay, 1, 0, 13001, ""}, {kSay, 0, 3, 13002, ""},
    {kSay, 1, 0, 13003, ""},     {kSay, 0, 3, 13004, ""},    {kSay, 1, 0, 13005, ""}, {kClear, 0, 0, 0, "03"},
    {kTell, 0, 0, 13006, ""},
};

// Slot 0 is the riser and slot 1 the lord, matching the second column of the rows: {kSay, 1, 0,
// 13001} is the lord speaking at corner 0, and {kSay, 0, 3, 13002} the riser at corner 3. The cast
// is rebuilt on each call, so nothing in it survives from the opening to the story.
int WinterDeedScene(CSceneDlg* s, CProcess* owner, int& step)
{
    // The cast is unchecked. It holds only because GetStorySceneFunction pairs each scene number
    // with the function for its event class, so a wrong pairing there would still compile and read
    // the wrong object here.
    auto* e = static_cast<CEventRetainerWinterDeed*>(owner);
    Cast cast;
    cast.G(0, e->GetRiser()).G(1, e->GetLord());
    return StoryScene(s, e, step, e->GetLord()->GetDaimyou()->GetHeadquarters(), -2, cast, kWinterDeedRows);
}

// The second column is a cast slot and the third a corner. The quoted digits match cast slots in
// kTell and kSay rows, but corners in kClear rows: after the second picture, speech uses corners
// 2, 3 and 1, and the closing kClear names "123". Sounds 1, 3 and 4 are each followed by a
// kAwaitSound row before the next sound row, so a line added between them belongs before the
// await. Slot 3 speaks from corners 3 and 1 in turn, so a corner is not tied to one speaker.
const Row kSummerDeedRows[] = {
    {kTell, 0, 0, 13007, "10"},  {kPicture, 0, 0, 2186, ""},  {kSay, 0, 3, 13008, ""},     {kSay, 1, 0, 13009, "1"},
    {kSay, 0, 3, 13010, "10"},   {kSay, 1, 0, 13011, "10"},   {kSay, 0, 3, 13012, ""},      {kSay, 1, 0, 13013, ""},
    {kSay, 0, 3, 13014, ""},     {kSay, 1, 0, 13015, ""},     {kClear, 0, 0, 0, "03"},      {kPicture, 0, 0, 2179, ""},
    {kSound, 0, 0, 1, ""},       {kSay, 0, 2, 13016, "10"},   {kSay, 3, 3, 13017, ""},      {kSay, 3, 1, 13018, ""},
    {kAwaitSound, 0, 0, 0, ""},  {kSound, 0, 0, 3, ""},       {kSay, 0, 2, 13019, ""},      {kSay, 0, 2, 13020, ""},
    {kSay, 0, 2, 13021, ""},     {kAwaitSound, 0, 0, 0, ""},  {kSound, 0, 0, 4, ""},        {kSay, 3, 3, 13022, ""},
    {kSay, 3, 1, 13023, ""},     {kAwaitSound, 0, 0, 0, ""},  {kSoundWait, 0, 0, 1, ""},    {kSoundWait, 0, 0, 3, ""},
    {kSoundWait, 0, 0, 4, ""},   {kSay, 0, 2, 13024, ""},     {kClear, 0, 0, 0, "123"},     {kTell, 0, 0, 13025, "10"},
    {kTell, 0, 0, 13026, "10"},
};

// Slot 2 is left unset, which holds only as long as no row names it: the speakers here are 0, 1
// and 3, and the digits of the spoken and told rows are 0 and 1. A row that needs a further person
// must have its slot filled here first.
int SummerDeedScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventRetainerSummerDeed*>(owner);
    Cast cast;
    cast.G(0, e->GetRiser()).G(1, e->GetLord()).G(3, e->GetSpeaker());
    return StoryScene(s, e, step, e->GetLord()->GetDaimyou()->GetHeadquarters(), -2, cast, kSummerDeedRows);
}

// Slots 1 and 2 never speak here; they appear only in the quoted digits, as in "012". The dialogue
// runs wholly between slot 0 at corner 0 and slot 3 at corner 2, which is why the kClear row names
// "02".
const Row kNewSurnameRows[] = {
    {kTell, 0, 0, 13027, "0"},  {kPicture, 0, 0, 2144, ""}, {kSay, 0, 0, 13028, ""},   {kSay, 3, 2, 13029, "012"},
    {kSay, 0, 0, 13030, ""},    {kSay, 3, 2, 13031, "012"}, {kSay, 0, 0, 13032, ""},   {kSay, 3, 2, 13033, ""},
    {kSay, 0, 0, 13034, ""},    {kSay, 0, 0, 13035, "012"}, {kSay, 3, 2, 13036, "012"}, {kSay, 0, 0, 13037, ""},
    {kSay, 3, 2, 13038, ""},    {kClear, 0, 0, 0, "02"},    {kTell, 0, 0, 13039, "0"},
};

// The scene opens at the riser's own castle rather than at the seat of the house, unlike the two
// deeds above. The two friends are fixed generals, while the riser and the speaker come from the
// event.
int NewSurnameScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventNewSurname*>(owner);
    Cast cast;
    cast.G(0, e->GetRiser()).G(1, CBushouHandle(kGeneralRiserFriendA)).G(2, CBushouHandle(kGeneralRiserFriendB));
    cast.G(3, e->GetSpeaker());
    return StoryScene(s, e, step, e->GetRiser()->GetCastle(), -2, cast, kNewSurnameRows);
}

// Message 13046 is used twice, before and after 13047, so slot 2 gives the same answer to two
// different lines. A change to that text shows in both places. Three corners are in use by the
// end, hence "023" in the last kClear row.
const Row kRoninRows[] = {
    {kTell, 0, 0, 13040, "0"}, {kPicture, 0, 0, 2175, ""}, {kSay, 3, 2, 13041, "0"}, {kSay, 0, 0, 13042, ""},
    {kSay, 3, 2, 13043, ""},   {kSay, 2, 3, 13044, ""},    {kSay, 0, 0, 13045, ""},  {kSay, 2, 3, 13046, ""},
    {kSay, 0, 0, 13047, ""},   {kSay, 2, 3, 13046, ""},    {kSay, 0, 0, 13048, ""},  {kSay, 3, 2, 13049, ""},
    {kSay, 0, 0, 13050, ""},   {kSay, 0, 0, 13051, ""},    {kSay, 0, 0, 13052, ""},  {kSay, 2, 3, 13053, ""},
    {kSay, 3, 2, 13054, ""},   {kSay, 0, 0, 13055, ""},    {kSay, 2, 3, 13056, ""},  {kClear, 0, 0, 0, "023"},
    {kTell, 0, 0, 13057, "02"},
};

// Slot 1 is skipped so that the numbering stays in step with the group's list above. No row of
// this table uses it as a speaker or as a text digit; the 0, 2 and 3 set here cover them all.
int RoninScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventRoninJoins*>(owner);
    Cast cast;
    cast.G(0, e->GetRiser()).G(2, e->GetRonin()).G(3, e->GetSpeaker());
    return StoryScene(s, e, step, e->GetRiser()->GetCastle(), -2, cast, kRoninRows);
}

// Slot 3 speaks at corner 2 and slot 0 at corner 0, so the kClear row names "02" and not the slot
// numbers. The last kTell follows it and is shown with both speakers gone.
const Row kGrandCastleRows[] = {
    {kTell, 0, 0, 13058, "0"}, {kPicture, 0, 0, 2129, ""}, {kSay, 3, 2, 13059, "0"}, {kSay, 0, 0, 13060, ""},
    {kSay, 3, 2, 13061, ""},   {kSay, 0, 0, 13062, ""},    {kSay, 3, 2, 13063, "0"}, {kSay, 0, 0, 13064, ""},
    {kSay, 0, 0, 13065, ""},   {kSay, 0, 0, 13066, ""},    {kSay, 3, 2, 13067, ""},  {kClear, 0, 0, 0, "02"},
    {kTell, 0, 0, 13068, "0"},
};

// Track 1 is given outright, so the music does not depend on the castle's province as it does with
// -2 in the other scenes of this group. The castle is the seat of the riser's house, not the
// castle the riser is in.
int GrandCastleScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventGrandCastle*>(owner);
    Cast cast;
    cast.G(0, e->GetRiser()).G(3, e->GetSpeaker());
    return StoryScene(s, e, step, e->GetRiser()->GetDaimyou()->GetHeadquarters(), 1, cast, kGrandCastleRows);
}


// ---- the third group

// 0 general 8, 1 general 30, 2 princess 6
const Row kRetainerMarriageRows[] = {
    {kTell, 0, 0, 13069, "01"},  {kPicture, 0, 0, 2186, ""}, {kSay, 1, 0, 13070, "01"},  {kSay, 0, 3, 13071, "012"},
    {kSay, 1, 0, 13072, "012"},  {kSay, 0, 3, 13073, "01"},  {kSay, 1, 0, 13074, ""},    {kSay, 0, 3, 13075, ""},
    {kClear, 0, 0, 0, "03"},     {kTell, 0, 0, 13076, "012"}, {kPicture, 0, 0, 2155, ""}, {kSay, 1, 3, 13077, "012"},
    {kSay, 2, 2, 13078, "01"},   {kSay, 0, 0, 13079, "01"},  {kClear, 0, 0, 0, "023"},   {kTell, 0, 0, 13080, "012"},
};

// The people are fixed by number, and the event object serves only to open, play and close the
// scene. The princess goes in through H but shares the numbering with the generals: slot 2 in the
// rows means her, so no general may be given slot 2 here.
int RetainerMarriageScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventRetainerMarriage*>(owner);
    Cast cast;
    // The handle is kept because it is needed twice, as slot 1 of the cast and to find the seat
    // where the scene opens.
    CBushouHandle head(kGeneralBrideFather);
    cast.G(0, CBushouHandle(kGeneralFounder)).G(1, head).H(2, CHimeHandle(kPrincessFounderWife));
    return StoryScene(s, e, step, head->GetDaimyou()->GetHeadquarters(), 23, cast, kRetainerMarriageRows);
}

// 0 general 8, 1 general 193, 2 general 0, 3 princess 2, 4 house B's seat
const Row kHeirMarriageRows[] = {
    {kTell, 0, 0, 13100, "0123"}, {kPicture, 0, 0, 2138, ""},  {kSay, 2, 0, 13101, "0123"}, {kSay, 3, 3, 13102, ""},
    {kSay, 2, 0, 13103, "0"},     {kSay, 2, 0, 13104, "01"},   {kSay, 3, 3, 13105, ""},     {kSay, 2, 0, 13106, "0123"},
    {kClear, 0, 0, 0, "03"},      {kMove, 4, 0, 0, ""},        {kTell, 0, 0, 13107, "0123"}, {kPicture, 0, 0, 2155, ""},
    {kSay, 0, 3, 13108, ""},      {kSay, 3, 2, 13109, "0123"}, {kSay, 1, 0, 13110, ""},     {kSay, 3, 2, 13111, ""},
    {kSay, 1, 0, 13112, ""},      {kSay, 0, 3, 13113, ""},     {kClear, 0, 0, 0, "0123"},   {kTell, 0, 0, 13114, "01"},
};

// The scene opens at the overlord's seat and later moves to the founder's. The opening castle is
// passed to StoryScene, while the second one has to be in the cast, because the row {kMove, 4, 0,
// 0} can reach it only by its slot.
int HeirMarriageScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventHeirMarriage*>(owner);
    Cast cast;
    CBushouHandle founder(kGeneralFounder), overlord(kGeneralOverlord);
    cast.G(0, founder).G(1, CBushouHandle(kGeneralFounderHeir)).G(2, overlord).H(3, CHimeHandle(kPrincessHeirWife));
    // Castle slots continue after the people's, 0 to 3 here and then 4, so one digit never means
    // both a person and a castle within a scene.
    cast.C(4, founder->GetDaimyou()->GetHeadquarters());
    return StoryScene(s, e, step, overlord->GetDaimyou()->GetHeadquarters(), 23, cast, kHeirMarriageRows);
}

// 0 general 0, 1 general 8, 2 general 124
const Row kIndependenceOpening[] = {
    {kTell, 0, 0, 13081, "012"}, {kTell, 0, 0, 13082, "012"}, {kPicture, 0, 0, 2174, ""}, {kSay, 1, 2, 13083, "01"},
    {kSay, 2, 3, 13084, "01"},   {kClear, 0, 0, 0, "23"},     {kTell, 0, 0, 13085, "012"},
};
// The picture goes from 2130 to 2164 and back by kFadeTo rows, with the speakers kept in their
// corners, and only the kClear near the end names "02". The opening table stops at message 13085
// and this one starts at 13087; no row shows 13086, which falls where the event puts its question.
const Row kIndependenceAccepted[] = {
    {kPicture, 0, 0, 2130, ""}, {kSay, 0, 0, 13087, ""},  {kSay, 1, 2, 13088, "0"},   {kSay, 0, 0, 13089, ""},
    {kSay, 1, 2, 13090, ""},    {kFadeTo, 0, 0, 2164, ""}, {kSay, 0, 0, 13091, ""},   {kSay, 1, 2, 13092, ""},
    {kFadeTo, 0, 0, 2130, ""},  {kSay, 0, 0, 13093, ""},  {kSay, 1, 2, 13094, "0"},   {kSay, 0, 0, 13095, "01"},
    {kSay, 0, 0, 13096, ""},    {kSay, 1, 2, 13097, ""},  {kClear, 0, 0, 0, "02"},    {kTell, 0, 0, 13098, "01"},
};
// A table of one row is still written as an array, because Play takes its rows the same way as
// StoryScene and a lone Row would not fit.
const Row kIndependenceRefused[] = {{kSay, 1, 2, 13099, "0"}};

// This story branches on an answer, so it hands StoryPhases a callable instead of one table. The
// opening castle is a fixed one and needs no lookup through a house. The cast is built inside the
// callable, so the opening call does not touch it.
int IndependenceScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventIndependence*>(owner);
    return StoryPhases(s, e, step, [&] { return CShiroHandle(kFounderCastle); }, 5, [&] {
        Cast cast;
        cast.G(0, CBushouHandle(kGeneralOverlord)).G(1, CBushouHandle(kGeneralFounder));
        cast.G(2, CBushouHandle(kGeneralFounderLord));
        // Play returns false when the story should go no further. The renaming and the question
        // are then skipped here, and control falls through to Close in StoryPhases.
        if (Play(s, e, cast, kIndependenceOpening)) {
            // The renaming comes after the opening table and before the question, so the question
            // and whichever table follows it run with the change made. The result is read only
            // after AskAlliance, since that call is what settles it; 0 means refused.
            e->Rename();
            e->AskAlliance();
            // The refusal ends without clearing the corners.
            if (e->GetResult() == 0)
                Play(s, e, cast, kIndependenceRefused);
            else
                Play(s, e, cast, kIndependenceAccepted);
        }
    });
}

// 0 general 8, 1 princess 6, 2 general 193, 3 princess 2, 4 general 106,
// 5 general 108, 6 general 0, 7 general 20, 8 the temporary speaker,
// 9 general 193's castle, 10 house B's seat. S3 = "012" ... S8 = "01234567".
const Row kExecutionCommon[] = {
    {kTell, 0, 0, 13115, "0123456"},  {kTell, 0, 0, 13116, "0123"},   {kSay, 4, 2, 13117, ""},
    {kSay, 3, 0, 13118, "0123456"},   {kSay, 4, 2, 13119, "01234"},   {kSay, 3, 0, 13120, ""},
    {kCorners, 0, 0, 0, "02"},        {kTell, 0, 0, 13121, "0123"},   {kPicture, 0, 0, 2145, ""},
    {kSay, 0, 0, 13122, "0123456"},   {kSay, 4, 3, 13123, "0123456"}, {kMusic, 0, 0, 22, ""},
    {kSay, 0, 0, 13124, ""},          {kSay, 4, 3, 13125, "0123456"}, {kSay, 0, 0, 13126, ""},
    {kClear, 0, 0, 0, "03"},          {kTell, 0, 0, 13127, "01234"},  {kPicture, 0, 0, 2145, ""},
    {kShow, 4, 3, 0, ""},             {kShow, 0, 0, 0, ""},           {kSay, 4, 3, 13128, "01234567"},
    {kSay, 0, 0, 13129, "0123456"},   {kSay, 4, 3, 13130, "0123456"}, {kSay, 0, 0, 13131, "0123456"},
};
// This table begins with its own kPicture row for 2145, so it needs no help from the scene
// function after a question that cleared the pictures. The rows {kSayNoWait, 2, 2, 13180} and
// {kSay, 1, 3, 13181} form a pair: the first does not wait, so both speakers, at corners 2 and 3,
// are up together. Keep them adjacent and in different corners.
const Row kExecutionRefused[] = {
    {kPicture, 0, 0, 2145, ""},      {kMusic, 0, 0, 10, ""},          {kSay, 0, 0, 13169, "0123456"},
    {kClear, 0, 0, 0, "03"},         {kMove, 9, 0, 0, ""},            {kTell, 0, 0, 13170, "012"},
    {kPicture, 0, 0, 2143, ""},      {kSay, 0, 0, 13171, "0123456"},  {kSay, 0, 0, 13172, "0123456"},
    {kSay, 2, 2, 13173, ""},         {kSay, 0, 0, 13174, ""},         {kSay, 1, 3, 13175, ""},
    {kSay, 0, 0, 13176, "0123456"},  {kSay, 2, 2, 13177, ""},         {kSay, 1, 3, 13178, ""},
    {kSay, 0, 0, 13179, "0123456"},  {kSayNoWait, 2, 2, 13180, ""},   {kSay, 1, 3, 13181, ""},
    {kClear, 0, 0, 0, "023"},        {kTell, 0, 0, 13182, "0123456"},
};
// This table starts with speech and no picture, relying on 2145 being on show already. It moves
// between the heir's castle (9) and the founder's seat (10) in the order 9, 10, 9, 10, so lines
// added to a part must suit the castle last named. The kSplit row names corner 0, where slot 1 has
// just spoken message 13157; its second column is 0 and does not name that speaker.
const Row kExecutionObeyed[] = {
    {kMusic, 0, 0, 10, ""},          {kSay, 0, 0, 13133, "012"},      {kCorners, 0, 0, 0, "03"},
    {kMove, 9, 0, 0, ""},            {kPicture, 0, 0, 2130, ""},      {kSay, 2, 2, 13134, "012"},
    {kSay, 0, 0, 13135, "012"},      {kSay, 2, 2, 13136, "012"},      {kSay, 0, 0, 13137, ""},
    {kSay, 2, 2, 13138, ""},         {kSay, 0, 0, 13139, "0123"},     {kSay, 0, 0, 13140, "01234567"},
    {kSay, 2, 2, 13141, "01234567"}, {kClear, 0, 0, 0, "02"},         {kMove, 10, 0, 0, ""},
    {kTell, 0, 0, 13142, "012"},     {kPicture, 0, 0, 2186, ""},      {kSay, 0, 2, 13143, ""},
    {kSay, 2, 1, 13144, "012"},      {kSay, 2, 1, 13145, "01234567"}, {kSay, 0, 2, 13146, "012"},
    {kSay, 2, 1, 13147, "01234567"}, {kSay, 0, 2, 13148, ""},         {kSay, 2, 1, 13149, ""},
    {kClear, 0, 0, 0, "12"},         {kMove, 9, 0, 0, ""},            {kTell, 0, 0, 13150, "012"},
    {kSay, 8, 3, 13151, ""},         {kSay, 1, 0, 13152, ""},         {kCorners, 0, 0, 0, "03"},
    {kTell, 0, 0, 13153, "01"},      {kPicture, 0, 0, 2178, ""},      {kSound, 0, 0, 48, ""},
    {kSay, 8, 2, 13154, ""},         {kSound, 0, 0, 23, ""},          {kSay, 1, 0, 13155, "0123"},
    {kSay, 8, 2, 13156, "0"},        {kSound, 0, 0, 23, ""},          {kSay, 1, 0, 13157, "0"},
    {kSplit, 0, 0, 0, ""},           {kClear, 0, 0, 0, "02"},         {kTell, 0, 0, 13158, "01"},
    {kMove, 10, 0, 0, ""},           {kMusic, 0, 0, 22, ""},          {kTell, 0, 0, 13159, "012345"},
    {kPicture, 0, 0, 2130, ""},      {kSay, 2, 0, 13160, "012345"},   {kSay, 5, 2, 13161, ""},
    {kPicture, 0, 0, 2153, ""},      {kSay, 2, 0, 13162, "01234567"}, {kSay, 5, 2, 13163, ""},
    {kSay, 2, 0, 13164, "012345"},   {kSound, 0, 0, 23, ""},          {kSay, 5, 2, 13165, ""},
    {kSound, 0, 0, 23, ""},          {kSay, 2, 0, 13166, ""},         {kDissolve, 0, 0, 0, ""},
    {kSay, 5, 2, 13167, ""},         {kClear, 0, 0, 0, "0123"},       {kTell, 0, 0, 13168, "0123456"},
};

// The house is found through the founder, and the same handle gives the opening castle, castle
// slot 10 and the test of who plays it. The seat itself is asked for inside the callables, so it
// is read when the scene opens and again when the story starts, not kept from one to the other.
int HeirExecutionScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventHeirExecution*>(owner);
    CBushouHandle founder(kGeneralFounder);
    CBushouHandle heir(kGeneralFounderHeir);
    CDaimyouHandle b = founder->GetDaimyou();
    return StoryPhases(s, e, step, [&] { return b->GetHeadquarters(); }, -2, [&] {
        Cast cast;
        cast.G(0, founder).H(1, CHimeHandle(kPrincessFounderWife)).G(2, heir).H(3, CHimeHandle(kPrincessHeirWife));
        cast.G(4, CBushouHandle(kGeneralFounderRetainerA)).G(5, CBushouHandle(kGeneralFounderRetainerB));
        cast.G(6, CBushouHandle(kGeneralOverlord)).G(7, CBushouHandle(kGeneralThirdHead)).G(8, e->GetExecutioner());
        cast.C(9, heir->GetCastle()).C(10, b->GetHeadquarters());
        if (Play(s, e, cast, kExecutionCommon)) {
            // The answer is taken once, before the question, so that clearing the picture and
            // putting it back afterwards always agree. With a player's house the picture makes way
            // for the question; otherwise it stays up and nothing needs restoring.
            const bool asks = b->IsPlayer() != 0;
            if (asks)
                s->ClearPictures();
            e->AskObedience();
            // The common table ends with slots 0 and 4 still at corners 0 and 3, and both
            // continuations rely on that: each begins with slot 0 speaking again at corner 0 and
            // removes "03" before it moves to castle 9.
            if (e->GetResult() == 0) {
                Play(s, e, cast, kExecutionRefused);
            } else {
                // Only this branch restores the picture by hand. Example: a player obeys, 2145 was
                // cleared for the question, and kExecutionObeyed opens with music and speech, so
                // without this step slot 0 would speak with no picture behind. The refused table
                // shows 2145 itself.
                if (asks)
                    s->ShowPicture(2145);
                Play(s, e, cast, kExecutionObeyed);
            }
        }
    });
}


// ---- the seventh group: 0 general 19, 1 346, 2 233, 3 21, 4 20, 5 124, 6 the temporary speaker

void Group7Cast(Cast& cast)
{
    // The position in the array is the cast slot, so the order must follow the numbers used by the
    // rows of the three stories in this group. Slot 6 is not filled here; a story that uses it
    // adds it through Group7Story.
    const int ids[] = {kGeneralMonkLord, kGeneralFallenA, kGeneralFallenB, kGeneralMonkRetainer, kGeneralBreakRetainer,
                       kGeneralBreakAllyHead};
    for (int i = 0; i < 6; ++i)
        cast.G(i, CBushouHandle(ids[i]));
}

// A story of the seventh group at the monk lord's seat, with whom `more` adds.
template <size_t N, class More>
int Group7Story(CSceneDlg* s, CEventProcess* e, int& step, const Row (&rows)[N], More more)
{
    // The shared people go in first and `more` runs after them, so a story can add a slot or
    // replace a shared one. This happens on both calls, opening included, so `more` should only
    // read from the event and change nothing in it.
    Cast cast;
    Group7Cast(cast);
    more(cast);
    const CShiroHandle seat = CBushouHandle(kGeneralMonkLord)->GetDaimyou()->GetHeadquarters();
    return StoryScene(s, e, step, seat, -2, cast, rows);
}

// Slot 0 speaks from corner 0 in the first half and from corner 2 in the second, where slot 6
// takes corner 0. The kClear "03" between the halves is what frees the corner for that change.
const Row kMonkRows[] = {
    {kTell, 0, 0, 13183, "03"},  {kPicture, 0, 0, 2186, ""}, {kSay, 3, 3, 13184, ""},   {kSay, 0, 0, 13185, "03"},
    {kSay, 3, 3, 13186, "03"},   {kSay, 0, 0, 13187, "03"},  {kSay, 3, 3, 13188, "0"},  {kSay, 0, 0, 13189, "03"},
    {kSay, 0, 0, 13190, ""},     {kSay, 0, 0, 13191, "03"},  {kClear, 0, 0, 0, "03"},   {kPicture, 0, 0, 2135, ""},
    {kSay, 6, 0, 13192, "0"},    {kSay, 0, 2, 13193, ""},    {kSay, 3, 3, 13194, ""},   {kSay, 0, 2, 13195, "03"},
    {kSay, 0, 2, 13196, "03"},   {kSay, 6, 0, 13197, "0"},   {kPicture, 0, 0, 2173, ""}, {kSay, 6, 0, 13198, "0"},
    {kSay, 0, 2, 13199, "0"},    {kClear, 0, 0, 0, "023"},   {kTell, 0, 0, 13200, "0"},
};

// The only one of the three stories in this group that needs slot 6. The lambda copies the event
// pointer and is used up within the call, so nothing outlives the scene.
int MonkScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventLordBecomesMonk*>(owner);
    return Group7Story(s, e, step, kMonkRows, [e](Cast& cast) { cast.G(6, e->GetAbbot()); });
}

// Five parts, each closed by a kClear row naming just the corners its speakers used: "03", "02",
// "03", "02" and "0". The same person changes place between parts, as slot 1 does from corner 3 in
// the first to corner 0 in the second, so the digits must be worked out from the third column and
// not from the slots. The kDissolve rows come before the kClear of their part, while the picture
// is still up.
const Row kAllianceBreakRows[] = {
    {kTell, 0, 0, 13201, "0"},       {kPicture, 0, 0, 2145, ""},     {kSay, 0, 0, 13202, "012345"},
    {kSay, 0, 0, 13203, "012345"},   {kSay, 0, 0, 13204, "012345"},  {kSay, 1, 3, 13205, "012345"},
    {kSay, 0, 0, 13206, "01"},       {kSay, 1, 3, 13207, ""},        {kSay, 1, 3, 13208, "012345"},
    {kSay, 0, 0, 13209, ""},         {kClear, 0, 0, 0, "03"},        {kTell, 0, 0, 13210, "012"},
    {kMusic, 0, 0, 22, ""},          {kPicture, 0, 0, 2130, ""},     {kSay, 1, 0, 13211, "01234"},
    {kSay, 2, 2, 13212, "01"},       {kSay, 1, 0, 13213, ""},        {kSay, 1, 0, 13214, "012"},
    {kSay, 2, 2, 13215, "01"},       {kSay, 1, 0, 13216, "012"},     {kSay, 1, 0, 13217, ""},
    {kSay, 2, 2, 13218, ""},         {kSay, 1, 0, 13219, ""},        {kSay, 2, 2, 13220, "01"},
    {kClear, 0, 0, 0, "02"},         {kTell, 0, 0, 13221, "012"},    {kPicture, 0, 0, 2186, ""},
    {kSay, 3, 3, 13222, ""},         {kSay, 0, 0, 13223, ""},        {kSay, 3, 3, 13224, "01"},
    {kSay, 0, 0, 13225, "012"},      {kSay, 3, 3, 13226, "01"},      {kClear, 0, 0, 0, "03"},
    {kTell, 0, 0, 13227, "01"},      {kPicture, 0, 0, 2139, ""},     {kSound, 0, 0, 19, ""},
    {kSay, 2, 0, 13228, ""},         {kSay, 3, 2, 13229, "0123"},    {kSound, 0, 0, 19, ""},
    {kSay, 2, 0, 13230, "01"},       {kSay, 3, 2, 13231, "01"},      {kPicture, 0, 0, 2153, ""},
    {kSay, 2, 0, 13232, ""},         {kSound, 0, 0, 23, ""},         {kSay, 3, 2, 13233, ""},
    {kSound, 0, 0, 23, ""},          {kSay, 2, 0, 13234, ""},        {kDissolve, 0, 0, 0, ""},
    {kClear, 0, 0, 0, "02"},         {kTell, 0, 0, 13235, "012"},    {kPicture, 0, 0, 2183, ""},
    {kSay, 1, 0, 13236, ""},         {kSay, 1, 0, 13237, ""},        {kDissolve, 0, 0, 0, ""},
    {kClear, 0, 0, 0, "0"},          {kTell, 0, 0, 13238, "01"},
};

// The lambda is empty because slots 0 to 3 of the shared cast supply all the speakers here, and
// the rows' text digits stop at 5.
int AllianceBreakScene(CSceneDlg* s, CProcess* owner, int& step)
{
    return Group7Story(s, static_cast<CEventAllianceBreak*>(owner), step, kAllianceBreakRows, [](Cast&) {});
}

// Only slots 0 and 3 take part, at corners 0 and 3, so here slot and corner digits happen to look
// alike. "03" in a kTell row still means people, and in the kClear row corners.
const Row kSurnameGrantRows[] = {
    {kTell, 0, 0, 13239, "03"}, {kTell, 0, 0, 13240, "0"},  {kPicture, 0, 0, 2186, ""}, {kSay, 3, 3, 13241, "03"},
    {kSay, 0, 0, 13242, "03"},  {kSay, 3, 3, 13243, "03"},  {kSay, 0, 0, 13244, "03"},  {kSay, 0, 0, 13245, "0"},
    {kSay, 3, 3, 13246, ""},    {kSay, 0, 0, 13247, "0"},   {kSay, 0, 0, 13248, ""},    {kSay, 3, 3, 13249, "03"},
    {kClear, 0, 0, 0, "03"},    {kTell, 0, 0, 13250, "03"},
};

int SurnameGrantScene(CSceneDlg* s, CProcess* owner, int& step)
{
    return Group7Story(s, static_cast<CEventSurnameGrant*>(owner), step, kSurnameGrantRows, [](Cast&) {});
}


// ---- the fourth group: 0 general 26, 1 239, 2 15, 3 the head of the house
// of value 13, 4 the retainer drawn, 5 general 20, 6 the temporary speaker,
// 7 house D's seat, 8 the seat of the house of value 13

void Group4Cast(Cast& cast)
{
    // Fills what the group's stories have in common and leaves slots 3, 4, 6 and 8 open for the
    // one that needs them. Castle slot 7 matters beyond the rows: Group4Story and
    // PostInheritanceScene read it back as the castle to open on, so this must run before either
    // does.
    CBushouHandle head(kGeneralCounselHead);
    cast.G(0, head).G(1, CBushouHandle(kGeneralCounselRetainer)).G(2, CBushouHandle(kGeneralPostCounsellor));
    cast.G(5, CBushouHandle(kGeneralNeighbourHead)).C(7, head->GetDaimyou()->GetHeadquarters());
}

// A story of the fourth group at house D's seat, with `extra` in `slot`.
template <size_t N>
int Group4Story(CSceneDlg* s, CEventProcess* e, int& step, int slot, CBushouHandle extra, int track,
                const Row (&rows)[N])
{
    // The order is fixed: the shared cast first, then the story's own person in `slot`, then the
    // seat read from castle slot 7. Passing a slot that Group4Cast fills, such as 5, would replace
    // that person in the rows.
    Cast cast;
    Group4Cast(cast);
    cast.G(slot, extra);
    return StoryScene(s, e, step, cast.castle[7], track, cast, rows);
}

// The last column of the kMove rows matches corners still occupied: slot 6 has spoken at corner 2
// before {kMove, 7, 0, 0, "2"}, and slot 0 at corner 0 before {kMove, 7, 0, 0, "0"}. In both cases
// the kClear before it, if there is one, names no corner. Both moves lead to castle slot 7, the
// one the scene opened on.
const Row kCounselRows[] = {
    {kTell, 0, 0, 13251, "0"},  {kTell, 0, 0, 13252, "0"}, {kSay, 6, 2, 13253, "0"},  {kMove, 7, 0, 0, "2"},
    {kPicture, 0, 0, 2158, ""}, {kSay, 0, 0, 13254, ""},   {kSay, 0, 0, 13255, "0"},  {kSay, 0, 0, 13256, ""},
    {kSay, 0, 0, 13257, "0"},   {kClear, 0, 0, 0, ""},     {kMove, 7, 0, 0, "0"},     {kSay, 6, 2, 13258, "0"},
    {kCorners, 0, 0, 0, "2"},   {kTell, 0, 0, 13259, "0"}, {kPicture, 0, 0, 2166, ""}, {kSay, 1, 0, 13260, "0"},
    {kSay, 6, 2, 13261, "0"},   {kSay, 1, 0, 13262, ""},   {kSay, 6, 2, 13263, "0"},  {kSay, 1, 0, 13264, ""},
    {kSay, 6, 2, 13265, "0"},   {kSay, 1, 0, 13266, "0"},  {kClear, 0, 0, 0, "02"},   {kTell, 0, 0, 13267, "01"},
    {kPicture, 0, 0, 2130, ""}, {kSay, 1, 2, 13268, ""},   {kSay, 0, 0, 13269, "01"}, {kSay, 1, 2, 13270, "0"},
    {kClear, 0, 0, 0, "02"},    {kTell, 0, 0, 13271, "01"}, {kPicture, 0, 0, 2130, ""}, {kSay, 0, 0, 13272, "01"},
    {kSay, 1, 2, 13273, "0"},   {kSay, 0, 0, 13274, ""},   {kSay, 1, 2, 13275, ""},   {kClear, 0, 0, 0, "02"},
    {kTell, 0, 0, 13276, "01"},
};

// The event's guest takes slot 6, the place the group's list keeps for the temporary speaker, and
// speaks from corner 2 throughout.
int CounselScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventRetainerCounsel*>(owner);
    return Group4Story(s, e, step, 6, e->GetGuest(), 23, kCounselRows);
}

const Row kPostOpening[] = {
    {kTell, 0, 0, 13277, "02"}, {kPicture, 0, 0, 2130, ""}, {kSay, 2, 2, 13278, "0"}, {kSay, 0, 0, 13279, ""},
    {kSay, 2, 2, 13280, "02"},  {kSay, 0, 0, 13281, ""},
};
// The visit leaves the screen as the opening table left it: back at castle 7 with picture 2130,
// slot 2 put at corner 2 by the kShow row, and slot 0 speaking at corner 0. That is what lets
// kPostEnd follow either table, so a change to the last rows here must keep those places.
const Row kPostVisit[] = {
    {kSay, 2, 2, 13282, ""},     {kClear, 0, 0, 0, ""},       {kMove, 8, 0, 0, "02"},      {kPicture, 0, 0, 2186, ""},
    {kSay, 2, 3, 13283, "023"},  {kSay, 2, 3, 13284, "02"},   {kSay, 3, 0, 13285, "023"},  {kSay, 3, 0, 13286, "023"},
    {kClear, 0, 0, 0, ""},       {kMove, 7, 0, 0, "03"},      {kPicture, 0, 0, 2130, ""},  {kShow, 2, 2, 0, ""},
    {kSay, 0, 0, 13287, ""},
};
// Starts with slot 2 speaking and no picture row, so it depends on the picture and corners left by
// the table before it, whether that was the visit or the opening.
const Row kPostEnd[] = {
    {kSay, 2, 2, 13288, "02"}, {kSay, 0, 0, 13289, ""}, {kClear, 0, 0, 0, "02"}, {kTell, 0, 0, 13290, "0"},
};

// The cast is built outside the callables because both use it: the first reads castle slot 7 to
// open, the second plays with it. Each call makes a fresh one. The adviser's slots, 3 and 8, are
// filled only when the story reaches the visit.
int PostInheritanceScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventPostInheritance*>(owner);
    Cast cast;
    Group4Cast(cast);
    return StoryPhases(s, e, step, [&] { return cast.castle[7]; }, 23, [&] {
        bool on = Play(s, e, cast, kPostOpening);
        // Without a house of value 13 the counsel goes on at home.
        CDaimyouHandle adviser = CEventProcess::FindDaimyouByValue(kPostAdviserLine);
        // The check must come before the handle is used for the seat and the head. When it fails,
        // `on` keeps the true it got from the opening table, so the ending still plays and only
        // the visit drops out.
        if (on && IsValidDaimyou(adviser)) {
            cast.C(8, adviser->GetHeadquarters()).G(3, adviser->GetGeneral());
            on = Play(s, e, cast, kPostVisit);
        }
        if (on)
            Play(s, e, cast, kPostEnd);
    });
}

// Slot 5 never speaks here but is named in the text digits "045" of message 13297, so the shared
// cast has to supply it even though the dialogue is only between slots 0 and 4.
const Row kAfterDeathRows[] = {
    {kTell, 0, 0, 13291, "0"}, {kPicture, 0, 0, 2186, ""}, {kSay, 4, 3, 13292, ""},    {kSay, 0, 0, 13293, ""},
    {kSay, 0, 0, 13294, "04"}, {kSay, 0, 0, 13295, ""},    {kSay, 0, 0, 13296, ""},    {kSay, 4, 3, 13297, "045"},
    {kSay, 0, 0, 13298, ""},   {kSay, 0, 0, 13299, ""},    {kSay, 4, 3, 13300, ""},    {kClear, 0, 0, 0, "03"},
    {kTell, 0, 0, 13301, "0"},
};

// The drawn retainer goes in slot 4, where the rows place him at corner 3. Slot 6, which the
// counsel story fills, stays open here.
int AfterDeathScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventAllianceAfterDeath*>(owner);
    return Group4Story(s, e, step, 4, e->GetRetainer(), 22, kAfterDeathRows);
}


// ---- the sixth group

// 0 general 799, 1 45, 2 808, 3 and 4 the visitors of the pair
const Row kLordDeathFirst[] = {
    {kTell, 0, 0, 14000, "01"}, {kTell, 0, 0, 14001, "0"},  {kPicture, 0, 0, 2186, ""}, {kSay, 0, 0, 14002, "01"},
    {kSay, 2, 2, 14003, "01"},  {kSay, 0, 0, 14004, "01"},  {kSay, 2, 2, 14005, ""},    {kSay, 0, 0, 14006, ""},
    {kClear, 0, 0, 0, "2"},
};
// The first table clears only corner 2, so slot 0 is still at corner 0 when this one begins. This
// one clears nothing at its end: the first pair of visitors stays at corners 2 and 3 for the third
// table to deal with.
const Row kLordDeathSecond[] = {
    {kPicture, 0, 0, 2145, ""}, {kSay, 0, 0, 14007, "01"}, {kSay, 3, 2, 14008, ""}, {kSay, 0, 0, 14009, "01"},
    {kSay, 4, 3, 14010, "01"},
};
// Slots 3 and 4 now mean the second pair. The new slot 3 speaks from corner 1, which is free;
// corner 3 is emptied by {kCorners, 0, 0, 0, "3"} before the new slot 4 speaks there; and "123"
// then removes the rest, including the earlier visitor left at corner 2.
const Row kLordDeathThird[] = {
    {kSay, 3, 1, 14011, "0"},   {kSay, 0, 0, 14012, "0"},    {kCorners, 0, 0, 0, "3"},   {kSay, 4, 3, 14013, ""},
    {kCorners, 0, 0, 0, "123"}, {kSay, 0, 0, 14014, "012"},  {kClear, 0, 0, 0, "0"},     {kTell, 0, 0, 14015, "0"},
    {kPicture, 0, 0, 2130, ""}, {kSay, 4, 3, 14016, ""},     {kSay, 3, 1, 14017, ""},    {kClear, 0, 0, 0, "13"},
    {kTell, 0, 0, 14018, ""},   {kPicture, 0, 0, 2161, ""},  {kSay, 0, 0, 14019, ""},    {kSay, 3, 1, 14020, ""},
    {kSay, 0, 0, 14021, ""},    {kSay, 4, 3, 14022, ""},     {kSound, 0, 0, 23, ""},     {kSay, 0, 0, 14023, ""},
    {kClear, 0, 0, 0, "013"},   {kTell, 0, 0, 14024, "0"},   {kTell, 0, 0, 14025, "01"}, {kPicture, 0, 0, 2170, ""},
    {kSay, 1, 2, 14026, ""},    {kSay, 0, 0, 14027, "01"},   {kSay, 0, 0, 14028, "0"},   {kSay, 1, 2, 14029, "0"},
    {kSay, 0, 0, 14030, "01"},  {kSay, 1, 2, 14031, ""},     {kClear, 0, 0, 0, "02"},    {kTell, 0, 0, 14032, "012"},
};

// The story is cut into three tables because the visitors change between them while the slots stay
// the same. `on` carries the result forward, so once a table stops, no further visitors are made
// and no later table plays.
int LordDeathScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventLordDeath*>(owner);
    CBushouHandle lord(CEventLordDeath::kLord);
    return StoryPhases(s, e, step, [&] { return lord->GetDaimyou()->GetHeadquarters(); }, 22, [&] {
        Cast cast;
        cast.G(0, lord).G(1, CBushouHandle(CEventLordDeath::kHeir)).G(2, CBushouHandle(CEventLordDeath::kCompanion));
        bool on = Play(s, e, cast, kLordDeathFirst);
        if (on) {
            // The visitors must be made before they are fetched, and fetched before the table that
            // shows them. They are made only when the first table has run through, so a story
            // stopped there does not create them.
            e->MakeVisitors(0);
            cast.G(3, e->GetVisitor(0)).G(4, e->GetVisitor(1));
            on = Play(s, e, cast, kLordDeathSecond);
        }
        if (on) {
            // Filling slots 3 and 4 again is needed as well as making the second pair: the cast
            // holds the handles it was given, and the rows look people up by slot.
            e->MakeVisitors(1);
            cast.G(3, e->GetVisitor(0)).G(4, e->GetVisitor(1));
            Play(s, e, cast, kLordDeathThird);
        }
    });
}

// 0 general 125, 1 31, 2 the rival head, 3 A, 4 B, 5 the temporary speaker
const Row kTakeoverRows[] = {
    {kTell, 0, 0, 14033, "012"},    {kTell, 0, 0, 14034, "0"},     {kPicture, 0, 0, 2130, ""},  {kSay, 3, 1, 14035, "01234"},
    {kSay, 4, 3, 14036, "012"},     {kSay, 3, 1, 14037, "01"},     {kClear, 0, 0, 0, "13"},     {kTell, 0, 0, 14038, "01234"},
    {kPicture, 0, 0, 2145, ""},     {kSay, 3, 1, 14039, "012"},    {kSay, 4, 3, 14040, "01"},   {kSay, 1, 0, 14041, "0"},
    {kSay, 1, 0, 14042, ""},        {kSayNoWait, 4, 3, 14043, ""}, {kSay, 3, 1, 14043, ""},     {kClear, 0, 0, 0, "31"},
    {kSay, 1, 0, 14044, ""},        {kPicture, 0, 0, 2144, ""},    {kSay, 5, 3, 14045, ""},     {kSay, 1, 0, 14046, "012"},
    {kSay, 5, 3, 14047, ""},        {kSay, 1, 0, 14048, ""},       {kSay, 1, 0, 14049, "012"},  {kSay, 1, 0, 14050, ""},
    {kSay, 5, 3, 14051, "01"},      {kSay, 1, 0, 14052, ""},       {kClear, 0, 0, 0, "03"},     {kTell, 0, 0, 14053, "01"},
    {kPicture, 0, 0, 2186, ""},     {kSay, 0, 0, 14054, "012"},    {kSay, 1, 2, 14055, ""},     {kSay, 0, 0, 14056, "01"},
    {kSay, 1, 2, 14057, "012"},     {kSay, 0, 0, 14058, ""},       {kSay, 1, 2, 14059, ""},     {kSay, 0, 0, 14060, ""},
    {kClear, 0, 0, 0, "02"},        {kTell, 0, 0, 14061, "012"},
};

// Slot 2, the rival head, never speaks and is named only in the text digits. The three temporary
// speakers take slots 3, 4 and 5. In the rows, slots 4 and 3 say the same message, 14043, at
// corners 3 and 1; the first is a kSayNoWait, so they speak together.
int TakeoverScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventRetainerTakeover*>(owner);
    CBushouHandle lord(CEventRetainerTakeover::kLord);
    Cast cast;
    cast.G(0, lord).G(1, CBushouHandle(CEventRetainerTakeover::kSuccessor));
    cast.G(2, CEventProcess::FindDaimyouByValue(CEventRetainerTakeover::kRivalLine)->GetGeneral());
    cast.G(3, e->GetSpeaker(0)).G(4, e->GetSpeaker(1)).G(5, e->GetSpeaker(2));
    return StoryScene(s, e, step, lord->GetCastle(), -2, cast, kTakeoverRows);
}

// 0 general 675, 1 34, 2 269, 3 676, 4 678; castles 5 of 269, 6 of 675, 7 of 676, 8 of 678
const Row kSlainRows[] = {
    {kTell, 0, 0, 14062, "01"},     {kTell, 0, 0, 14063, "012"},   {kMove, 5, 0, 0, ""},       {kPicture, 0, 0, 2130, ""},
    {kSay, 3, 2, 14064, ""},        {kSay, 2, 0, 14065, "0"},      {kSay, 3, 2, 14066, "0"},   {kSay, 2, 0, 14067, "0"},
    {kClear, 0, 0, 0, "02"},        {kMove, 6, 0, 0, ""},          {kPicture, 0, 0, 2186, ""}, {kSay, 2, 3, 14068, "012"},
    {kSay, 0, 0, 14069, ""},        {kSay, 2, 3, 14070, ""},       {kPicture, 0, 0, 2177, ""}, {kSay, 0, 0, 14071, ""},
    {kSound, 0, 0, 23, ""},         {kSay, 2, 3, 14072, ""},       {kSay, 0, 0, 14073, ""},    {kSound, 0, 0, 23, ""},
    {kSay, 2, 3, 14074, "0"},       {kSplit, 0, 3, 0, ""},         {kClear, 0, 0, 0, "03"},    {kTell, 0, 0, 14075, "012"},
    {kMove, 7, 0, 0, ""},           {kPicture, 0, 0, 2174, ""},    {kSay, 3, 2, 14076, "0"},   {kSay, 3, 2, 14077, "0"},
    {kClear, 0, 0, 0, "2"},         {kTell, 0, 0, 14078, "0123"},  {kMove, 8, 0, 0, ""},       {kTell, 0, 0, 14079, "01234"},
    {kPicture, 0, 0, 2130, ""},     {kSay, 0, 0, 14080, "01234"},  {kSay, 4, 2, 14081, ""},    {kSay, 0, 0, 14082, ""},
    {kSay, 4, 2, 14083, ""},        {kSay, 0, 0, 14084, "01234"},  {kSay, 4, 2, 14085, "0"},   {kClear, 0, 0, 0, "02"},
    {kTell, 0, 0, 14086, "01234"},  {kTell, 0, 0, 14087, "0"},
};

// Slots follow the order of the array: 0 the head, 1 the elder, 2 the slain, 3 the witness, 4 the
// one away. Slot 1 has no lines and is only named in the text. In the rows, kSplit names corner 3,
// where slot 2 has just spoken message 14074.
int SlainScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventRetainerSlain*>(owner);
    Cast cast;
    const int ids[] = {CEventRetainerSlain::kHead, CEventRetainerSlain::kElder, CEventRetainerSlain::kSlain,
                       CEventRetainerSlain::kWitness, CEventRetainerSlain::kAway};
    for (int i = 0; i < 5; ++i)
        cast.G(i, CBushouHandle(ids[i]));
    // The castles are read back from the general slots, so the loop above has to run first. The
    // numbers are not in step with the people: 5 belongs to slot 2, 6 to slot 0, 7 to slot 3 and 8
    // to slot 4. The scene opens on 6, and the table moves to 5 before anyone speaks.
    cast.C(5, cast.general[2]->GetCastle()).C(6, cast.general[0]->GetCastle());
    cast.C(7, cast.general[3]->GetCastle()).C(8, cast.general[4]->GetCastle());
    return StoryScene(s, e, step, cast.castle[6], 22, cast, kSlainRows);
}

// 0 general 55, 1 189, 2 191, 3 V1, 4 V2
const Row kTaleRows[] = {
    {kTell, 0, 0, 14088, "01"},  {kTell, 0, 0, 14089, "012"}, {kPicture, 0, 0, 2130, ""}, {kSay, 0, 2, 14090, "012"},
    {kSay, 2, 0, 14091, "01"},   {kSay, 0, 2, 14092, "01"},   {kSay, 2, 0, 14093, ""},    {kSay, 3, 3, 14094, ""},
    {kSay, 2, 0, 14095, "01"},   {kSay, 3, 3, 14096, ""},     {kSay, 2, 0, 14097, "0"},   {kSay, 0, 2, 14098, ""},
    {kSay, 2, 0, 14099, "0"},    {kClear, 0, 0, 0, "023"},    {kMusic, 0, 0, 10, ""},     {kTell, 0, 0, 14100, "01"},
    {kPicture, 0, 0, 2182, ""},  {kSay, 0, 0, 14101, "0"},    {kSay, 4, 2, 14102, ""},    {kSay, 0, 0, 14103, ""},
    {kSound, 0, 0, 10, ""},      {kSay, 4, 2, 14104, ""},     {kCorners, 0, 0, 0, "2"},   {kSay, 0, 0, 14105, ""},
    {kSay, 0, 0, 14106, "01"},   {kSound, 0, 0, 54, ""},      {kSay, 3, 2, 14107, ""},    {kSay, 3, 1, 14107, ""},
    {kSay, 3, 3, 14107, ""},     {kClear, 0, 0, 0, "0123"},   {kTell, 0, 0, 14108, "01"}, {kPicture, 0, 0, 2161, ""},
    {kSay, 1, 0, 14109, ""},     {kSay, 0, 2, 14110, "0"},    {kSay, 1, 0, 14111, ""},    {kSay, 0, 2, 14112, ""},
    {kSay, 1, 0, 14113, ""},     {kSay, 0, 2, 14114, ""},     {kSay, 1, 0, 14115, ""},    {kSay, 0, 2, 14116, ""},
    {kSay, 1, 0, 14117, ""},     {kClear, 0, 0, 0, "02"},     {kTell, 0, 0, 14118, "01"}, {kTell, 0, 0, 14119, "0"},
};

// The scene opens at the castle of slot 2, the friend, and no row moves it. Slot 3 says message
// 14107 three times running, at corners 2, 1 and 3, so one visitor fills three places; the
// kCorners "2" a little earlier takes slot 4 out of the first of them.
int TaleScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventRetainerTale*>(owner);
    Cast cast;
    cast.G(0, CBushouHandle(CEventRetainerTale::kHero)).G(1, CBushouHandle(CEventRetainerTale::kHead));
    cast.G(2, CBushouHandle(CEventRetainerTale::kFriend)).G(3, e->GetVisitor(0)).G(4, e->GetVisitor(1));
    return StoryScene(s, e, step, cast.general[2]->GetCastle(), 22, cast, kTaleRows);
}

// 0 general 0, 1 princess 1, 2 general 31, 3 the retainer, 4 general 32;
// castles 5 house 31's seat, 6 house 0's seat
const Row kPrincessOpening[] = {
    {kTell, 0, 0, 14120, "012"}, {kTell, 0, 0, 14121, "01"},  {kPicture, 0, 0, 2138, ""}, {kSay, 1, 3, 14122, ""},
    {kSay, 0, 0, 14123, "01"},   {kSay, 1, 3, 14124, ""},     {kSay, 0, 0, 14125, "012"}, {kSay, 0, 0, 14126, "01"},
    {kSay, 1, 3, 14127, "012"},  {kSay, 0, 0, 14128, ""},     {kClear, 0, 0, 0, "03"},    {kMove, 5, 0, 0, ""},
    {kPicture, 0, 0, 2186, ""},  {kSay, 2, 0, 14129, "0123"}, {kSay, 3, 3, 14130, "012"},
};
// Begins with speech at once, so picture 2186 from the end of the opening table must be on show.
// Both answers start at castle 5, the groom's seat, and go back to the giver's seat by {kMove, 6,
// 0, 0} for the closing words of slot 0.
const Row kPrincessAccepted[] = {
    {kSay, 2, 0, 14132, "0123"}, {kSay, 3, 3, 14133, "01234"}, {kSay, 2, 0, 14134, "0"},   {kSay, 2, 0, 14135, ""},
    {kSay, 2, 0, 14136, "0123"}, {kSay, 3, 3, 14137, ""},      {kClear, 0, 0, 0, "03"},    {kMove, 6, 0, 0, ""},
    {kSay, 0, 0, 14138, "012"},  {kCorners, 0, 0, 0, "0"},     {kTell, 0, 0, 14139, "012"},
};
// Unlike the accepted table, this one shows picture 2186 in its first row, so it comes out the
// same whether or not the pictures were cleared for the question.
const Row kPrincessRefused[] = {
    {kPicture, 0, 0, 2186, ""},    {kSay, 2, 0, 14140, "0123"}, {kSay, 2, 0, 14141, "01234"}, {kSay, 2, 0, 14142, "01234"},
    {kSay, 3, 3, 14143, ""},       {kClear, 0, 0, 0, "03"},     {kMove, 6, 0, 0, ""},         {kSay, 0, 0, 14144, "01234"},
    {kCorners, 0, 0, 0, "0"},      {kTell, 0, 0, 14145, "01"},
};

// Both seats are in the cast, 5 for the groom's and 6 for the giver's, although the scene opens on
// the latter, because the opening table moves away and the two endings return by slot. Slot 4 has
// no lines and serves only the text digits, as in "01234".
int PrincessScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventPrincessMarriage*>(owner);
    CBushouHandle giver(CEventPrincessMarriage::kGiver), groom(CEventPrincessMarriage::kGroom);
    return StoryPhases(s, e, step, [&] { return giver->GetDaimyou()->GetHeadquarters(); }, 23, [&] {
        Cast cast;
        cast.G(0, giver).H(1, CHimeHandle(CEventPrincessMarriage::kPrincess)).G(2, groom).G(3, e->GetRetainer());
        cast.G(4, CBushouHandle(CEventPrincessMarriage::kRival));
        cast.C(5, groom->GetDaimyou()->GetHeadquarters()).C(6, giver->GetDaimyou()->GetHeadquarters());
        if (Play(s, e, cast, kPrincessOpening)) {
            // It is the groom's house that answers, so its being the player's decides whether the
            // picture is cleared. The value is kept for the restoring step after the question.
            const bool asks = groom->GetDaimyou()->IsPlayer() != 0;
            if (asks)
                s->ClearPictures();
            e->AskAcceptance();
            if (e->GetResult() != 0) {
                // Needed only in this branch and only if the picture was cleared: the accepted
                // table has no picture row of its own before its first lines.
                if (asks)
                    s->ShowPicture(2186);
                Play(s, e, cast, kPrincessAccepted);
            } else {
                Play(s, e, cast, kPrincessRefused);
            }
        }
    });
}

// 0 general 12, 1 112, 2 402, 3 general 112's castle
const Row kSuccessionRows[] = {
    {kTell, 0, 0, 14146, "01"},   {kTell, 0, 0, 14147, "01"},  {kTell, 0, 0, 14148, "0"},    {kPicture, 0, 0, 2169, ""},
    {kSay, 0, 2, 14149, "01"},    {kSay, 0, 2, 14150, "01"},   {kClear, 0, 0, 0, "2"},       {kTell, 0, 0, 14151, "01"},
    {kSound, 0, 0, 54, ""},       {kPicture, 0, 0, 2174, ""},  {kSay, 2, 3, 14152, "01"},    {kSay, 0, 0, 14153, ""},
    {kSay, 2, 3, 14154, "01"},    {kSay, 0, 0, 14155, ""},     {kSay, 2, 3, 14156, "01"},    {kSay, 0, 0, 14157, ""},
    {kSay, 2, 3, 14158, "012"},   {kSay, 0, 0, 14159, ""},     {kClear, 0, 0, 0, "03"},      {kMove, 3, 0, 0, ""},
    {kTell, 0, 0, 14160, "012"},  {kPicture, 0, 0, 2186, ""},  {kSay, 1, 0, 14161, "012"},   {kSay, 2, 3, 14162, ""},
    {kSay, 1, 0, 14163, "0"},     {kSay, 2, 3, 14164, ""},     {kSay, 2, 3, 14165, ""},      {kSay, 2, 3, 14166, "01"},
    {kSay, 1, 0, 14167, ""},      {kClear, 0, 0, 0, "03"},     {kTell, 0, 0, 14168, "012"},
};

// The scene opens at the castle of slot 0 and moves once, by {kMove, 3, 0, 0}, to that of slot 1,
// the only castle the cast needs. Slot 0 begins at corner 2 and speaks from corner 0 after that
// corner is cleared, leaving corner 3 to slot 2.
int SuccessionScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventHeirSuccession*>(owner);
    Cast cast;
    cast.G(0, CBushouHandle(CEventHeirSuccession::kHeir)).G(1, CBushouHandle(CEventHeirSuccession::kHead));
    // The castle is found through general slot 1, which the statement before has already filled.
    // Moving that assignment into this chain would make the result depend on the order in which
    // the arguments are evaluated.
    cast.G(2, CBushouHandle(CEventHeirSuccession::kElder)).C(3, cast.general[1]->GetCastle());
    return StoryScene(s, e, step, cast.general[0]->GetCastle(), 22, cast, kSuccessionRows);
}

// 0 general 110, 1 10, 2 58, 3 188, 4 377, 5 the temporary speaker
const Row kDownfallRows[] = {
    {kTell, 0, 0, 14169, "01234"}, {kTell, 0, 0, 14170, "01234"}, {kPicture, 0, 0, 2145, ""},   {kSay, 2, 3, 14171, "0123"},
    {kSay, 1, 0, 14172, "0123"},   {kSay, 2, 3, 14173, ""},       {kSay, 1, 0, 14174, "01234"}, {kSay, 0, 2, 14175, "0123"},
    {kSay, 1, 0, 14176, ""},       {kSay, 0, 2, 14177, "0123"},   {kSay, 1, 0, 14178, ""},      {kClear, 0, 0, 0, "023"},
    {kMusic, 0, 0, 23, ""},        {kTell, 0, 0, 14179, "0123"},  {kPicture, 0, 0, 2186, ""},   {kSay, 3, 3, 14180, "0123"},
    {kSay, 0, 0, 14181, ""},       {kClear, 0, 0, 0, "03"},       {kTell, 0, 0, 14182, ""},     {kPicture, 0, 0, 2130, ""},
    {kSay, 5, 3, 14183, ""},       {kSay, 3, 1, 14184, ""},       {kSay, 5, 3, 14185, "01"},    {kSay, 3, 1, 14186, "01"},
    {kClear, 0, 0, 0, "13"},       {kTell, 0, 0, 14187, "0123"},  {kMusic, 0, 0, 10, ""},       {kPicture, 0, 0, 2165, ""},
    {kSay, 3, 3, 14188, "01"},     {kSay, 0, 0, 14189, ""},       {kSay, 3, 3, 14190, "0123"},  {kClear, 0, 0, 0, "03"},
    {kBackground, 0, 0, 546, ""},  {kTell, 0, 0, 14191, "0123"},  {kPicture, 0, 0, 2165, ""},   {kSay, 3, 0, 14192, "0123"},
    {kSoundWait, 0, 0, 25, ""},    {kSoundWait, 0, 0, 32, ""},    {kSay, 1, 3, 14193, ""},      {kSay, 0, 1, 14194, "01"},
    {kSay, 1, 3, 14195, ""},       {kSay, 2, 2, 14196, ""},       {kClear, 0, 0, 0, ""},
};
// Shares its first spoken line, 14198, and its last, 14204, with the struck ending; only the part
// between and the closing text differ. A change to either shared message shows in both endings.
const Row kDownfallRefused[] = {
    {kPicture, 0, 0, 2148, ""}, {kSay, 0, 1, 14198, "01"}, {kSay, 1, 3, 14206, ""},  {kSay, 2, 2, 14207, "0123"},
    {kSay, 1, 3, 14208, ""},    {kSay, 0, 1, 14209, "01"}, {kSay, 3, 0, 14210, "01"}, {kSay, 1, 3, 14204, ""},
    {kClear, 0, 0, 0, "0123"},  {kTell, 0, 0, 14211, "0123"},
};
// The kSplit row names corner 1, where slot 0 has just spoken message 14203, so a change of place
// for that speaker has to be made in both rows. All four corners are in use, and the kClear names
// "0123".
const Row kDownfallStruck[] = {
    {kPicture, 0, 0, 2148, ""},  {kSay, 0, 1, 14198, "01"},  {kSay, 3, 0, 14199, ""},  {kSay, 1, 3, 14200, ""},
    {kSoundWait, 0, 0, 24, ""},  {kSay, 1, 3, 14201, ""},    {kSoundWait, 0, 0, 34, ""}, {kSay, 3, 0, 14202, "0"},
    {kSound, 0, 0, 23, ""},      {kSay, 0, 1, 14203, ""},    {kSplit, 0, 1, 0, ""},    {kSay, 1, 3, 14204, ""},
    {kClear, 0, 0, 0, "0123"},   {kTell, 0, 0, 14205, "0123"},
};

// The house is reached through the son, slot 1, and not through the fallen lord. Slot 4 never
// speaks and is named only in the text digits. The guard is fetched when the story starts and
// takes slot 5.
int DownfallScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventLordDownfall*>(owner);
    CDaimyouHandle house = CBushouHandle(CEventLordDownfall::kSon)->GetDaimyou();
    return StoryPhases(s, e, step, [&] { return house->GetHeadquarters(); }, 10, [&] {
        Cast cast;
        const int ids[] = {CEventLordDownfall::kFallen, CEventLordDownfall::kSon, CEventLordDownfall::kElder,
                           CEventLordDownfall::kStriker, CEventLordDownfall::kStrikerFriend};
        for (int i = 0; i < 5; ++i)
            cast.G(i, CBushouHandle(ids[i]));
        cast.G(5, e->GetGuard());
        if (Play(s, e, cast, kDownfallRows)) {
            e->AskStrike();
            // Here a result other than 0 leads to the blow and 0 to the refusal. No picture is
            // restored for either, because both tables begin with their own kPicture row for 2148.
            if (e->GetResult() != 0)
                Play(s, e, cast, kDownfallStruck);
            else
                Play(s, e, cast, kDownfallRefused);
        }
    });
}

// 0 the lord, 1 general 161
const Row kLeavesWinterAsk[] = {{kSay, 0, 0, 14212, "1"}, {kSay, 1, 3, 14213, ""}};
// The season decides only this table and the one for the departure. The answer to stay and the
// closing words are shared by winter and summer, so they must read well after either.
const Row kLeavesSummerAsk[] = {
    {kSay, 0, 0, 14230, "1"}, {kSay, 1, 3, 14231, ""}, {kSay, 0, 0, 14232, ""}, {kSay, 1, 3, 14233, ""},
};
// Has no kClear row, so this ending closes with both speakers still in their corners, as the
// refusal of the independence story does.
const Row kLeavesStays[] = {{kSay, 0, 0, 14228, ""}, {kSay, 1, 3, 14229, ""}};
const Row kLeavesWinterGoes[] = {
    {kSay, 0, 0, 14215, ""},   {kSay, 1, 3, 14216, ""},    {kPicture, 0, 0, 2159, ""}, {kSay, 0, 0, 14217, ""},
    {kSay, 1, 3, 14218, ""},   {kSay, 0, 0, 14219, ""},    {kSay, 1, 3, 14220, ""},    {kSay, 0, 0, 14221, "1"},
    {kSay, 1, 3, 14222, ""},   {kSay, 0, 0, 14223, ""},    {kClear, 0, 0, 0, ""},      {kSound, 0, 0, 11, ""},
    {kPicture, 0, 0, 2160, ""}, {kSay, 0, 0, 14224, "1"},  {kSay, 1, 3, 14225, ""},
};
// The kFadeTo rows change the picture while the two speakers stay at corners 0 and 3. Nothing is
// cleared at the end, since kLeavesEnd follows and removes "03" itself.
const Row kLeavesSummerGoes[] = {
    {kSay, 0, 0, 14234, ""},    {kSay, 1, 3, 14235, ""},   {kFadeTo, 0, 0, 2152, ""}, {kSay, 1, 3, 14236, ""},
    {kSay, 0, 0, 14237, ""},    {kSound, 0, 0, 10, ""},    {kSay, 1, 3, 14238, ""},   {kSay, 0, 0, 14239, ""},
    {kFadeTo, 0, 0, 2152, ""},  {kSay, 0, 0, 14240, "1"},  {kSay, 1, 3, 14241, ""},   {kSay, 0, 0, 14242, ""},
    {kSay, 1, 3, 14243, ""},    {kSound, 0, 0, 10, ""},    {kSay, 0, 0, 14244, "1"},  {kSay, 1, 3, 14245, ""},
};
// Played only after a departure has run through. It clears the two corners used by both the winter
// and the summer table, which is why those must keep to corners 0 and 3.
const Row kLeavesEnd[] = {{kClear, 0, 0, 0, "03"}, {kTell, 0, 0, 14227, "10"}};

// One function serves two scene numbers; the event and not the number tells the season. A false
// from the departure table also drops the closing words, but the scene is still closed by
// StoryPhases.
int LeavesScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventRetainerLeaves*>(owner);
    CBushouHandle leaver(CEventRetainerLeaves::kLeaver);
    // The lord is looked up before the question and kept, so the rows after it go on speaking of
    // the same person whatever the answer does to the retainer's service.
    CBushouHandle lord = leaver->GetLordBushou();
    return StoryPhases(s, e, step, [&] { return lord->GetCastle(); }, -2, [&] {
        Cast cast;
        cast.G(0, lord).G(1, leaver);
        const bool summer = e->IsSummer();
        // The choice is between two calls and not between two tables: the arrays differ in length,
        // so choosing one by ?: would turn both into plain pointers and lose the row count. Only
        // the chosen call is made.
        if (summer ? Play(s, e, cast, kLeavesSummerAsk) : Play(s, e, cast, kLeavesWinterAsk)) {
            e->AskLeave();
            if (e->GetResult() == 0)
                Play(s, e, cast, kLeavesStays);
            else if (summer ? Play(s, e, cast, kLeavesSummerGoes) : Play(s, e, cast, kLeavesWinterGoes))
                Play(s, e, cast, kLeavesEnd);
        }
    });
}

// 0 general 321, 1 the head
const Row kGiftRows[] = {
    {kTell, 0, 0, 14246, "01"}, {kPicture, 0, 0, 2141, ""}, {kSay, 1, 0, 14247, "0"}, {kSay, 0, 3, 14248, ""},
    {kSay, 1, 0, 14249, ""},    {kSay, 0, 3, 14250, ""},    {kSay, 1, 0, 14251, ""},  {kSay, 1, 0, 14252, "0"},
    {kSay, 0, 3, 14253, ""},    {kSay, 1, 0, 14254, "0"},   {kSay, 0, 3, 14255, ""},  {kSay, 1, 0, 14256, ""},
    {kSay, 0, 3, 14257, ""},    {kSay, 1, 0, 14258, ""},    {kSay, 0, 3, 14259, ""},  {kSay, 0, 3, 14260, ""},
    {kSay, 1, 0, 14261, "0"},   {kSay, 0, 3, 14262, ""},    {kClear, 0, 0, 0, "03"},  {kTell, 0, 0, 14263, "0"},
    {kTell, 0, 0, 14264, "0"},
};

// The retainer is fixed, and the other speaker is whoever now heads his house, found on each call.
// The scene opens at that head's castle, not the retainer's.
int GiftScene(CSceneDlg* s, CProcess* owner, int& step)
{
    auto* e = static_cast<CEventTreasureGift*>(owner);
    CBushouHandle g(CEventTreasureGift::kRetainer);
    CBushouHandle head = g->GetDaimyou()->GetGeneral();
    Cast cast;
    cast.G(0, g).G(1, head);
    return StoryScene(s, e, step, head->GetCastle(), -2, cast, kGiftRows);
}

}  // namespace

// The scene functions are local to this source, so this is the only way to reach them. A new story
// needs its case here as well as its table and function, and the function must cast to the event
// class that is run with that number.
SceneFunction GetStorySceneFunction(int sceneId)
{
    switch (sceneId) {
    case kSceneRetainerWinterDeed: return &WinterDeedScene;
    case kSceneRetainerSummerDeed: return &SummerDeedScene;
    case kSceneNewSurname: return &NewSurnameScene;
    case kSceneRoninJoins: return &RoninScene;
    case kSceneGrandCastle: return &GrandCastleScene;
    case kSceneRetainerMarriage: return &RetainerMarriageScene;
    case kSceneIndependence: return &IndependenceScene;
    case kSceneHeirMarriage: return &HeirMarriageScene;
    case kSceneHeirExecution: return &HeirExecutionScene;
    case kSceneLordBecomesMonk: return &MonkScene;
    case kSceneAllianceBreak: return &AllianceBreakScene;
    case kSceneSurnameGrant: return &SurnameGrantScene;
    case kSceneRetainerCounsel: return &CounselScene;
    case kScenePostInheritance: return &PostInheritanceScene;
    case kSceneAllianceAfterDeath: return &AfterDeathScene;
    case kSceneLordDeath: return &LordDeathScene;
    case kSceneRetainerTakeover: return &TakeoverScene;
    case kSceneRetainerSlain: return &SlainScene;
    case kSceneRetainerTale: return &TaleScene;
    case kScenePrincessMarriage: return &PrincessScene;
    case kSceneHeirSuccession: return &SuccessionScene;
    case kSceneLordDownfall: return &DownfallScene;
    // Both seasons share a function because it asks the event for the season itself; separate
    // functions would repeat the question and the shared endings.
    case kSceneRetainerLeavesWinter:
    case kSceneRetainerLeavesSummer: return &LeavesScene;
    case kSceneTreasureGift: return &GiftScene;
    // A number not listed gives null, so the caller must test the result before calling it.
    default: return nullptr;
    }
}
