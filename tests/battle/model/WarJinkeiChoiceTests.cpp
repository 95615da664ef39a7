// The formation dialog's choices: the kinds a leader may take, the list
// index of a kind, and the pictures and stars shown for it.
#include "battle/model/WarJinkeiChoice.h"
#include "tests/battle/model/WarTestSupport.h"

#include <gtest/gtest.h>

// Checks the choice list and the static lookups behind the formation dialog without opening one.
// AddKnown merges a general's kinds into a list that starts with kind 0; KindAt and IndexOf then
// translate between list index and kind. The picture and rating lookups need no list and are
// checked from plain numbers.
TEST(WarJinkeiChoice, TheListHoldsNoFormationAndTheKindsTheGeneralsKnowInOrder)
{
    CorpsBattle t(100, 2);
    CBushouHandle plain = t.General(0);
    CBushouHandle learned = t.General(0);
    learned->SetFormationGyorin();
    learned->SetFormationHouen();
    CWarJinkeiChoice none;
    none.AddKnown(plain);
    EXPECT_EQ(1, none.GetCount()) << "only no formation";
    EXPECT_EQ(0, none.KindAt(0));
    EXPECT_EQ(0, none.KindAt(1)) << "outside the list";

    CWarJinkeiChoice choice;
    choice.AddKnown(learned);
    EXPECT_EQ(3, choice.GetCount());
    const int kinds[] = {0, 2, 8};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kinds[i], choice.KindAt(i));
        EXPECT_EQ(i, choice.IndexOf(kinds[i]));
    }
    EXPECT_EQ(1, choice.IndexOf(1)) << "an unknown kind gives the next known one above";
    // Kind 5 lies between the known kinds 2 and 8, so the answer is index 2, where 8 stands.
    EXPECT_EQ(2, choice.IndexOf(5));
    // A strategist's kinds are added to the commander's.
    CBushouHandle strategist = t.General(0);
    strategist->SetFormationGyorin();
    choice.AddKnown(strategist);
    EXPECT_EQ(3, choice.GetCount()) << "a kind both know counts once";
}

TEST(WarJinkeiChoice, RatingsAndTheRangePictureTurnedWithTheView)
{
    struct Case {
        int kind, facing, rotation, picture;
    };
    // Rotation is added to the facing and wraps at four: kind 8 facing 3 gives 3303 unturned, and
    // one turn brings it round to 3300.
    const Case cases[] = {
        {0, 0, 0, 3288}, {0, 2, 0, 3290}, {1, 0, 0, 3296}, {2, 1, 0, 3293},
        {8, 3, 0, 3303}, {8, 3, 1, 3300}, {5, 5, 2, 3322}, {7, 0, 3, 3311},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.picture, CWarJinkeiChoice::GetRangePicture(c.kind, c.facing, c.rotation))
            << c.kind << " " << c.facing << " " << c.rotation;
    int rows[3];
    CWarJinkeiChoice::GetRatings(3, rows);
    EXPECT_EQ(1, rows[0]);
    EXPECT_EQ(1, rows[1]);
    EXPECT_EQ(5, rows[2]);
    // The same array is passed again, so the 1, 1, 5 of kind 3 must be overwritten for the sum to
    // be 0.
    CWarJinkeiChoice::GetRatings(9, rows);
    EXPECT_EQ(0, rows[0] + rows[1] + rows[2]);
}
