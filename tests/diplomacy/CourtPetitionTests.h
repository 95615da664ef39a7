#pragma once
// What the court petitions' tests share: the standard world, the player's
// side's retainer as the envoy, a third house (the Hojo) and the petition of
// an order checked against a target.
#include "commands/OrderCodes.h"
#include "diplomacy/ChouteiTraitorCommand.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <memory>

struct CourtPetitionTest : ::testing::Test {
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scope{sink};
    CBushouHandle envoy;
    CDaimyouHandle hojo;

    void SetUp() override
    {
        b.BuildStandard();
        envoy = b.odaRetainer;
    }
    // The Hojo house; answers its head.
    CBushouHandle AddHojo()
    {
        CBushouHandle head = b.AddGeneral(70, "北條", "氏康", BUSHOU_DAIMYOU);
        hojo = b.AddClan(10, head);
        return head;
    }
    // The envoy's check for the order against the target: whether it passed,
    // and the failure code it left.
    bool CheckPetition(int order, CDaimyouHandle target, int& code)
    {
        envoy->SetOrder(order);
        envoy->SetOrderParamDaimyou(target);
        std::unique_ptr<CChouteiPetitionCommand> c;
        if (order == ORDER_RECOMMEND)
            c.reset(new CChouteiRecommendCommand(nullptr, envoy));
        else if (order == ORDER_SUBJUGATION)
            c.reset(new CChouteiSubjugationCommand(nullptr, envoy));
        else if (order == ORDER_TRAITOR)
            c.reset(new CChouteiTraitorCommand(nullptr, envoy));
        else
            c.reset(new CChouteiSlanderCommand(nullptr, envoy));
        const bool ok = c->Check();
        code = c->GetFailureCode();
        return ok;
    }
};
