// A general handed from one corps to another, as a defector in battle is.
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

// Transfers the second member of the Oda corps to a corps of the other house, then checks that
// both corps' membership, the general's unit and his house all follow from the one call. The two
// refused transfers come first, so the final counts of one and three also show that they moved
// nobody.
TEST(GundanMember, AMemberMovesToTheOtherCorpsAndServesItsHouse)
{
    WorldBuilder world;
    world.BuildStandard();
    CBushouHandle leader = world.AddGeneral(30, "馬", "場", 2, world.takedaMain);
    CBushouHandle other = world.AddGeneral(31, "內", "藤", 3, world.takedaMain);
    // Both generals leave the castle's roster before AddCorps fields them, so neither is listed in
    // two places.
    world.takedaMain->RemoveGeneral(leader);
    world.takedaMain->RemoveGeneral(other);
    CGundanUnitHandle theirs = world.AddCorps(world.takedaMain, {leader, other}, 70, 50);
    CBushouList members;
    world.odaCorps->GetMembers(members);
    CBushouHandle mover = members.GetValidAt(1);

    EXPECT_FALSE(world.odaCorps->TransferMember(theirs, world.takedaHead)) << "not his member";
    EXPECT_FALSE(world.odaCorps->TransferMember(world.odaCorps, mover)) << "not into itself";
    ASSERT_TRUE(world.odaCorps->TransferMember(theirs, mover));
    EXPECT_FALSE(world.odaCorps->IsMember(mover));
    EXPECT_TRUE(theirs->IsMember(mover));
    EXPECT_TRUE(mover->GetDaimyou().IsEqual(world.takeda));
    EXPECT_TRUE(mover->GetUnit().IsEqual(ToUnitHandle(theirs)));
    EXPECT_EQ(1, world.odaCorps->GetMemberCount());
    EXPECT_EQ(3, theirs->GetMemberCount());
}
