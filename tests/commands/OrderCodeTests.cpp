// The order codes: names, paces and families of all 59 codes, and the table
// through which the order phases turn a stored order into a command.
#include "commands/Command.h"
#include "commands/OrderCodes.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(OrderCodes, NamesPacesAndFamiliesOfEveryCode)
{
    struct Row {
        const char* name;
        int pace;
        char family;  // G corps, D development, W work, B plot, K diplomacy, C court, M move, R return, N name only
    };
    const Row rows[ORDER_CODE_COUNT] = {
        {"", 60, '-'},      {"攻擊", 60, 'G'}, {"編制", 60, 'G'}, {"輸送", 60, 'G'}, {"尾追", 60, 'G'},
        {"分割", 60, 'G'},  {"破壞", 60, 'G'}, {"開墾", 60, 'D'}, {"造鎮", 60, 'D'}, {"造村", 60, 'D'},
        {"鑄造", 60, 'D'},  {"特產", 60, 'D'}, {"市集", 60, 'D'}, {"治水", 60, 'W'}, {"築城", 60, 'W'},
        {"修建", 60, 'W'},  {"鋪路", 60, 'W'}, {"廢除", 60, 'W'}, {"內應", 60, 'B'}, {"謀反", 60, 'B'},
        {"謠言", 60, 'B'},  {"變心", 60, 'B'}, {"暗殺", 60, 'B'}, {"施計", 60, 'B'}, {"同盟", 80, 'K'},
        {"婚姻", 80, 'K'},  {"收編", 80, 'K'}, {"勸告", 80, 'K'}, {"餽贈", 80, 'K'}, {"毀約", 80, 'K'},
        {"求援", 80, 'K'},  {"官位", 80, 'C'}, {"詔令", 80, 'C'}, {"討伐", 80, 'C'}, {"亂臣", 80, 'C'},
        {"毀約", 80, 'C'},  {"推薦", 80, 'C'}, {"進貢", 80, 'C'}, {"讒言", 80, 'C'}, {"移動", 160, 'M'},
        {"回城", 160, 'R'}, {"軍團", 60, 'N'}, {"開發", 60, 'N'}, {"建設", 60, 'N'}, {"外交", 60, 'N'},
        {"朝廷", 60, 'N'},  {"奸細", 60, 'N'}, {"移動", 60, 'N'}, {"委任", 60, 'N'}, {"大名", 60, 'N'},
        {"錄用", 60, 'N'},  {"交易", 60, 'N'}, {"血緣", 60, 'N'}, {"養子", 60, 'N'}, {"隱居", 60, 'N'},
        {"賞罰", 60, 'N'},  {"情報", 60, 'N'}, {"同盟", 60, 'N'}, {"威信", 60, 'N'},
    };
    for (int code = 0; code < ORDER_CODE_COUNT; ++code) {
        const Row& r = rows[code];
        EXPECT_STREQ(r.name, GetOrderName(code)) << code;
        EXPECT_EQ(r.pace, GetOrderPace(code)) << code;
        EXPECT_EQ(r.family == 'G', IsGundanOrder(code)) << code;
        EXPECT_EQ(r.family == 'D', IsNaiseiDevelopOrder(code)) << code;
        EXPECT_EQ(r.family == 'W', IsNaiseiWorkOrder(code)) << code;
        EXPECT_EQ(r.family == 'B', IsBouryakuOrder(code)) << code;
        EXPECT_EQ(r.family == 'K', IsGaikouOrder(code)) << code;
        EXPECT_EQ(r.family == 'C', IsChouteiOrder(code)) << code;
        EXPECT_EQ(r.family == 'N', IsGroupNameCode(code)) << code;
    }
    EXPECT_EQ(ORDER_MOVE, 39);
    EXPECT_EQ(ORDER_RETURN, 40);
    for (int code : {-1, 59, 255}) {
        EXPECT_STREQ("", GetOrderName(code)) << code;
        EXPECT_EQ(60, GetOrderPace(code)) << code;
    }
    // The general's own pace follows his stored order.
    WorldBuilder b;
    b.BuildStandard();
    b.odaRetainer->SetOrder(39);
    EXPECT_EQ(160, b.odaRetainer->GetOrderPaceForOrder());
    b.odaRetainer->SetOrder(13);
    EXPECT_EQ(60, b.odaRetainer->GetOrderPaceForOrder());
}

class MarkedCommand : public CCommand {
public:
    MarkedCommand(CProcess* parent, int type) : CCommand(parent, type) {}
};

// A family that serves only the retainer's orders, and one that serves all.
CBushouHandle g_servedGeneral;
CCommand* BuildForServedGeneral(const COrderRequest& r)
{
    return r.general == g_servedGeneral ? new MarkedCommand(r.phase, r.code) : nullptr;
}
CCommand* BuildForAnyone(const COrderRequest& r) { return new MarkedCommand(r.phase, 1000 + r.code); }

int BuiltType(int factory, const COrderRequest& request)
{
    std::unique_ptr<CCommand> cmd(BuildOrderCommand(factory, request));
    return cmd ? cmd->GetType() : -1;
}

// What the general factory builds for each stored code: the command of that
// code for the plots, negotiations, petitions and the move, the journey home
// for no order and order 40, nothing for the unit orders and group names.
// The unit factories need a unit of the code's kind, which these requests
// do not name.
int BuiltFamilyType(int factory, int code)
{
    if (factory != ORDER_FACTORY_BUSHOU)
        return -1;
    if (IsBouryakuOrder(code) || IsGaikouOrder(code) || IsChouteiOrder(code) || code == ORDER_MOVE)
        return code;
    return code == ORDER_NONE || code == ORDER_RETURN ? ORDER_RETURN : -1;
}

TEST(OrderCodes, EveryStoredGeneralOrderBuildsTheCommandOfItsCode)
{
    WorldBuilder b;
    b.BuildStandard();
    std::vector<std::string> log;
    TestIssuer phase(log);
    COrderRequest request;
    request.phase = &phase;
    request.general = b.odaRetainer;
    request.castle = b.odaMain;
    request.unit = ToUnitHandle(b.odaCorps);
    request.targetGeneral = b.takedaRetainer;
    request.targetDaimyou = b.takeda;
    request.targetCastle = b.takedaMain;
    for (int factory = 0; factory < ORDER_FACTORY_COUNT; ++factory) {
        for (int variant : {ORDER_VARIANT_STORED, ORDER_VARIANT_TARGETS}) {
            request.variant = variant;
            for (int code = -1; code <= 60; ++code) {
                request.code = code;
                EXPECT_EQ(BuiltFamilyType(factory, code), BuiltType(factory, request))
                    << "factory " << factory << ", variant " << variant << ", code " << code;
            }
        }
    }
}

TEST(OrderCodes, RegisteredBuildersServeTheirCodesInTurn)
{
    WorldBuilder b;
    b.BuildStandard();
    std::vector<std::string> log;
    TestIssuer phase(log);
    // The group names are served by no family of the game.
    const int first = ORDER_FIRST_GROUP_NAME;
    g_servedGeneral = b.odaRetainer;
    RegisterOrderBuilder(ORDER_FACTORY_BUSHOU, first, first + 2, BuildForServedGeneral);
    RegisterOrderBuilder(ORDER_FACTORY_BUSHOU, first + 2, first + 3, BuildForAnyone);
    RegisterOrderBuilder(ORDER_FACTORY_BUSHOU, first + 2, first + 2, BuildForAnyone);  // once is enough
    RegisterOrderBuilder(ORDER_FACTORY_BUSHOU, 58, 70, BuildForAnyone);                // past the table: ignored

    COrderRequest request;
    request.phase = &phase;
    request.general = b.odaRetainer;
    struct Case {
        int factory;
        int code;
        bool served;
        int type;
    };
    const Case cases[] = {
        {ORDER_FACTORY_BUSHOU, first, true, first},
        {ORDER_FACTORY_BUSHOU, first, false, -1},
        {ORDER_FACTORY_BUSHOU, first + 2, true, first + 2},          // the first registered wins
        {ORDER_FACTORY_BUSHOU, first + 2, false, 1000 + first + 2},  // the next one steps in
        {ORDER_FACTORY_BUSHOU, first + 3, false, 1000 + first + 3},
        {ORDER_FACTORY_BUSHOU, first + 4, true, -1},
        {ORDER_FACTORY_BUSHOU, 58, true, 1058},
        {ORDER_FACTORY_POST_TURN_UNIT, first, true, -1},
        {ORDER_FACTORY_PRE_TURN_UNIT, first + 2, true, -1},
    };
    for (const Case& c : cases) {
        request.code = c.code;
        request.general = c.served ? b.odaRetainer : b.odaOfficer;
        EXPECT_EQ(c.type, BuiltType(c.factory, request)) << c.factory << "/" << c.code << "/" << c.served;
    }

    UnregisterOrderBuilder(ORDER_FACTORY_BUSHOU, 0, 58, BuildForServedGeneral);
    UnregisterOrderBuilder(ORDER_FACTORY_BUSHOU, 0, 58, BuildForAnyone);
    for (int code = 0; code < ORDER_CODE_COUNT; ++code) {
        request.code = code;
        EXPECT_EQ(BuiltFamilyType(ORDER_FACTORY_BUSHOU, code), BuiltType(ORDER_FACTORY_BUSHOU, request)) << code;
    }
}

} // namespace
