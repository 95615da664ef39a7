// Every message the game's code shows is in the sample set's message file, and
// runs to a text with exactly the records its caller binds: a reference to a
// record the caller does not give stops the message with an error text.
#include "dialogs/InfoSheets.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "shell/CampaignRun.h"
#include "shell/GameFlow.h"
#include "tests/tools/SampleSet.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What each caller binds, in order: p a general, h a princess, c a castle,
// d a clan; t when it passes a text argument, n a number argument.
struct Use {
    uint32_t id;
    const char* binds;
};

// Read from the callers in battle/, commands/, dialogs/, records/, shell/ and world/.
const Use kMainMessages[] = {
    {1000, "p"},    {1001, "pp"},   {1002, "ppt"},  {1003, "ppt"},  {1004, "ppt"},  {1005, "ppt"},
    {1006, "ppt"},  {1007, "hp"},   {1008, "hp"},   {1009, ""},     {1010, "p"},    {1011, "p"},
    {1012, "pp"},   {1013, ""},     {1014, "ppt"},  {1015, "pp"},   {1016, "p"},    {1267, "p"},   {1017, "pt"},   {1019, "pp"},
    {1020, "pp"},   {1022, "p"},   {1023, "d"},    {1025, ""},     {1040, "pdt"},  {1047, "pt"},
    {1052, "h"},    {1053, "hd"},   {1054, "hp"},   {1055, "hd"},   {1058, "cp"},   {1059, "c"},
    {1060, "ppt"},  {1061, "pc"},   {1062, "c"},    {1063, "ppt"},  {1064, "pd"},   {1069, "cpt"},
    {1073, "pp"},   {1074, "pp"},   {1075, "p"},    {1076, "pp"},   {1077, "pp"},   {1078, "p"},
    {1079, "pp"},   {1081, "pp"},   {1083, "p"},    {1088, ""},     {1089, ""},     {1092, ""},
    {1234, ""},     {4000, "ppp"},  {4001, "pp"},   {4004, "pp"},   {4005, "pp"},   {4006, "pp"},
    {4008, "pp"},   {4009, "p"},    {4010, ""},     {4011, "ph"},   {4012, "hp"},   {4013, "pp"},
    {4014, "pp"},   {4015, "pp"},   {4016, "p"},    {4017, "p"},    {4018, "pp"},   {4019, "hp"},
    {4020, "dd"},   {4021, "hd"},   {4022, "pp"},   {4023, "pp"},   {4024, "pp"},   {4025, "ppp"},
    {4026, "ppp"},  {4027, "ppp"},  {4029, "ppp"},  {4033, ""},     {4034, "pc"},   {4035, "pppc"},
    {4036, "ppc"},  {4039, "ppc"},  {4040, "ppppc"}, {4041, "pppc"}, {4044, "ppp"},  {4045, "ppp"},
    {4046, "ppp"},  {4047, "pppp"}, {4048, "ppp"},  {4049, "ppp"},  {4050, "ppp"},  {4051, "ppp"},
    {4052, "ppp"},  {4053, "pppp"}, {4054, "ppp"},  {4056, "ppp"},  {4057, "ppp"},  {4058, "ppp"},
    {4059, "pppp"}, {4060, "ppp"},  {4061, "ppp"},  {4062, "p"},    {4063, "ppp"},  {4064, "pp"},
    {4065, "p"},    {4066, "pp"},   {4067, "ppp"},  {4068, "pp"},   {4069, "pp"},   {4071, "pppt"},
    {4072, "ppt"},  {4074, "ppt"},  {4075, "ppt"},  {4076, "p"},    {4077, "p"},    {4078, "p"},
    {4079, "pt"},   {4081, "c"},    {4083, "c"},    {4084, "pppc"}, {4085, "pppc"}, {4087, "p"},
    {4088, "p"},    {4089, ""},     {4090, "t"},    {4093, "t"},    {4094, "pp"},   {4095, ""},
    {4096, ""},     {4097, ""},     {4101, "p"},    {4102, "p"},    {4103, "p"},    {4104, "hp"},
    {4105, ""},     {4106, ""},     {4107, ""},     {4108, ""},     {4109, "c"},    {4110, ""},
    {4111, ""},     {4112, ""},     {4115, "c"},    {4120, "pp"},   {4121, ""},     {4122, "hp"},
    {4123, "dd"},   {4131, "ppp"},  {4134, "ppp"},  {4142, "pp"},   {4145, "pc"},   {4146, "p"},
    {4147, "pp"},   {4148, "pp"},   {4149, "pp"},   {4150, "ppc"},  {4151, "ppc"},  {6000, "p"},
    {6001, "p"},    {6002, "p"},    {6003, "p"},    {6004, "pt"},   {6005, "pt"},   {6006, "p"},
    {6007, "p"},    {6008, "pp"},   {6009, "pp"},   {6010, "p"},    {6011, "p"},    {6018, "pt"},
    {6019, "p"},    {6027, "pp"},   {6030, "pp"},   {6033, "pp"},   {6038, "pp"},   {6039, "pp"},
    {6040, "p"},    {6041, "p"},    {6042, "pp"},   {6052, "tn"},   {6060, "p"},    {6062, "p"},    {6074, "pp"},
    {6076, "pp"},   {6097, "pp"},   {6103, "p"},    {6112, "p"},    {6140, "ppp"},  {6142, "pp"},
    {6143, "p"},    {6148, "pp"},   {6151, "pp"},   {6172, "pp"},   {6181, "pp"},   {6182, "pp"},
    {6183, "pp"},   {6184, "p"},    {6192, "p"},    {8061, "p"},    {8065, "p"},    {8066, ""},
    {8068, "pp"},
    // Corps orders.
    {3038, "pp"},   {3039, "pp"},   {3040, "pp"},   {4117, "ppc"},
    {3090, "pp"},   {3094, "pp"},   {3095, "ppc"},  {3096, "ppp"},  {3097, "ppp"},  {3098, "ppc"},
    {3099, "pppc"}, {3101, "ppp"},  {3102, "ppp"},  {3103, "pp"},   {3104, "ppc"},
    // The personnel commands: reactions to reward and punishment, recruitment.
    {10015, "pp"},  {10017, "pn"},  {10020, "pp"},  {10026, "pp"},  {10027, "p"},   {10028, "pp"},
    {10029, "p"},   {4140, "ppp"},  {4143, "ppp"},  {4152, "ppp"},  {7137, "ppp"},
    // The expedition.
    {15000, ""}, {15003, "t"}, {15004, "t"}, {15005, "n"}, {15006, ""}, {15007, "ppc"}, {15008, "ppc"}, {15009, ""}, {15010, ""}, {15018, "n"}, {15035, "pp"}, {15036, "pp"}, {15037, "ppp"}, {15038, "ppc"}, {15039, "ppc"}, {15040, "ppp"}, {15041, "ppc"}, {15042, "ppc"}, {15043, "ddn"}, {15044, "p"}, {15045, "ppc"}, {15046, "ppc"}, {15047, "ppc"}, {15048, "pp"}, {15049, "pp"}, {15050, "pp"}, {15051, "pc"}, {15052, "pc"}, {15053, "pc"}, {15054, "p"}, {15055, "p"}, {15056, "p"}, {6179, "p"},
};

// Tooltips, notices and the scenarios' descriptions of the windows, which bind
// nothing.
const uint32_t kPlainMessages[] = {1028, 1029, 1030, 1084, 1085, 1086, 1087, 1090, 1091, 1092, 1094,
                                   1095, 1096, 1097, 1098, 1114, 1182, 1183, 1184, 1185, 1186, 1187,
                                   1188, 1189, 1190, 1191, 1192, 1193, 1194, 1195, 1196, 1197, 1198,
                                   1199, 1202, 1203, 1206, 1207, 1232, 1123, 1124, 1125, 1126, 1127,
                                   1128, 1129, 1133, 1134, 1135, 1136, 1137, 1233,
                                   3046, 3048, 3050, 3110, 8070};
// Runs of them: the delegation choices' explanations, the middle map's mode
// tips, its map-or-list tip, the delegation and castle-naming tips, and the
// command panel's help lines.
const uint32_t kPlainRanges[][2] = {{1031, 5}, {1109, 5}, {1204, 2}, {1208, 5}, {7102, 34}, {10077, 6},
                                    // the corps orders' notices
                                    {3051, 8}, {7030, 8},
                                    // forming, organising and commanding a corps
                                    {3115, 6}, {1268, 1}, {3034, 1}, {3036, 1}, {3047, 1}, {3049, 1},
                                    {3088, 2}, {3093, 1}, {3112, 1}, {7069, 1}, {7071, 2},
                                    // the personnel dialogs' tips and the trade's notices
                                    {1115, 8}, {1131, 2}, {1138, 10}, {1213, 7}, {7000, 1}, {7039, 7}, {7075, 2}};

// The second file's texts that bind records. Besides the letters above, '-'
// is a record the caller passes as none (a dead father, no husband), which
// binds nothing, H a married princess and w her husband; `named` is the
// record whose name the text must show (-1 none).
struct BattleUse {
    uint32_t id;
    const char* binds;
    int named;
};
const BattleUse kBattleMessages[] = {
    {18001, "ppn", 0},   {18001, "p-n", 0},  {18002, "pp", -1},  {18002, "p-", -1},  {18003, "pc", 0},
    {18004, "pc", 0},    {18005, "p", 0},    {18006, "p", 0},    {18008, "ppc", 0},  {18008, "p-c", 0},
    {18009, "ppc", 0},   {18009, "p-c", 0},  {18010, "pp", 0},   {18010, "p-", 0},   {18011, "pp", 0},
    {18011, "p-", 0},    {19033, "hp-n", 0}, {19034, "hp-", 1},  {19036, "Hpwn", 0}, {19037, "Hpw", 2},
    {19038, "hp-n", 0},  {19038, "h--n", 0}, {19039, "hp-", -1}, {19039, "h--", -1}, {19040, "Hpwn", 0},
    {19040, "H-wn", 0},  {19041, "Hpw", 2},  {19041, "H-w", 1},
};

class SampleMessages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterGameFlowSteps();
        s_world = new CWorld;
        s_run = new CCampaignRun(*s_world);
        s_loaded = s_run->LoadFile(SampleSetFolder().Path("SCEDA00.VRD").c_str(), s_error);
    }
    static void TearDownTestSuite()
    {
        delete s_run;
        delete s_world;
        s_run = nullptr;
        s_world = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(SampleSetErrors().empty()) << SampleSetErrors().front();
        ASSERT_TRUE(s_loaded) << s_error;
    }

    // The records of a use, from the loaded scenario: different generals and
    // clans for each letter.
    static std::vector<CDataObject*> Records(const char* binds)
    {
        std::vector<CDataObject*> records;
        int general = 0, clan = 0;
        CHimeHandle wife;
        for (const char* k = binds; *k; ++k) {
            switch (*k) {
            case 'p':
                while (!IsValidBushou(CBushouHandle(general)))
                    ++general;
                records.push_back(CBushouHandle(general++).Get());
                break;
            case '-':
                records.push_back(CBushouHandle().Get());
                break;
            case 'h':
                records.push_back(FirstValid<CHimeHandle>(CWorld::HimeCount, IsValidHime));
                break;
            case 'H':
                wife = CHimeHandle(static_cast<CHime*>(FirstValid<CHimeHandle>(CWorld::HimeCount, IsMarriedHime)));
                records.push_back(IsValidHime(wife) ? wife.Get() : nullptr);
                break;
            case 'w':
                records.push_back(IsValidHime(wife) ? wife->GetHusband().Get() : nullptr);
                break;
            case 'c':
                records.push_back(FirstValid<CShiroHandle>(CWorld::ShiroCount, IsValidShiro));
                break;
            case 'd':
                while (!IsValidDaimyou(CDaimyouHandle(clan)))
                    ++clan;
                records.push_back(CDaimyouHandle(clan++).Get());
                break;
            default:
                break;
            }
        }
        return records;
    }
    static int IsMarriedHime(CHimeHandle h) { return IsValidHime(h) && IsValidBushou(h->GetHusband()); }
    template <class H, class V>
    static CDataObject* FirstValid(int count, V valid)
    {
        for (int id = 0; id < count; ++id)
            if (valid(H(id)))
                return H(id).Get();
        return nullptr;
    }

    static CWorld* s_world;
    static CCampaignRun* s_run;
    static bool s_loaded;
    static std::string s_error;
};
CWorld* SampleMessages::s_world = nullptr;
CCampaignRun* SampleMessages::s_run = nullptr;
bool SampleMessages::s_loaded = false;
std::string SampleMessages::s_error;

TEST_F(SampleMessages, EveryMessageTheGameShowsRunsWithItsCallersRecords)
{
    CMessageManager main(SampleSetFolder().Path("MESSAGE.VRD").c_str());
    ASSERT_EQ(1, main.Open(15, 3095, 32768));
    const char* texts[CMessageManager::kSlots] = {"長槍隊"};
    const int32_t numbers[CMessageManager::kSlots] = {4321};
    for (const Use& use : kMainMessages) {
        const std::vector<CDataObject*> records = Records(use.binds);
        for (CDataObject* r : records)
            ASSERT_NE(nullptr, r) << "message " << use.id << ": the scenario lacks a record for " << use.binds;
        main.SetTextArguments(texts, CMessageManager::kSlots);
        main.SetNumberArguments(numbers, CMessageManager::kSlots);
        const std::string text = main.Format(use.id, static_cast<int>(records.size()), records.data());
        EXPECT_FALSE(text.empty()) << "message " << use.id;
        EXPECT_EQ(std::string::npos, text.find("ErrorCode")) << "message " << use.id << ": " << text;
        // A text argument given is a text argument shown.
        if (std::string(use.binds).find('t') != std::string::npos) {
            EXPECT_NE(std::string::npos, text.find(texts[0])) << "message " << use.id << ": " << text;
        }
        if (std::string(use.binds).find('n') != std::string::npos) {
            EXPECT_NE(std::string::npos, text.find("4321")) << "message " << use.id << ": " << text;
        }
    }
    // The general's sheet: a biography by prestige stance and id; the clan
    // window: the head's remark by outlook, faith and face.
    std::vector<CDataObject*> one = Records("p");
    const uint32_t ranges[][2] = {{7014, 16}, {10041, 32}};
    for (const auto& range : ranges)
        for (uint32_t id = range[0]; id < range[0] + range[1]; ++id) {
            const std::string text = main.Format(id, 1, one.data());
            EXPECT_FALSE(text.empty() || text.find("ErrorCode") != std::string::npos) << "message " << id << ": " << text;
        }
    std::vector<uint32_t> plain(std::begin(kPlainMessages), std::end(kPlainMessages));
    for (const auto& range : kPlainRanges)
        for (uint32_t id = range[0]; id < range[0] + range[1]; ++id)
            plain.push_back(id);
    for (uint32_t id : plain) {
        const std::string text = main.Format(id, 0, nullptr);
        EXPECT_FALSE(text.empty()) << "message " << id;
        EXPECT_EQ(std::string::npos, text.find("ErrorCode")) << "message " << id << ": " << text;
    }
    main.Close();
}

// The second file: every face's biography (heading and body, no records),
// the women's, rebels' and princesses' texts with what their callers bind,
// in each of the three variants; then through the sheets themselves for
// every general and princess of the scenario.
TEST_F(SampleMessages, EveryBiographyAndPrincessTextRuns)
{
    CMessageManager battle(SampleSetFolder().Path("BFILEMSG.VRD").c_str());
    ASSERT_EQ(1, battle.Open(19, 3095, 32768));
    SetMessageManagers(nullptr, &battle);
    auto clean = [](const std::string& text) { return !text.empty() && text.find("ErrorCode") == std::string::npos; };
    for (unsigned face = 0; face < kBiographyFaces; ++face) {
        const uint32_t heading = static_cast<uint32_t>(GetBiographyHeadingOfFace(face));
        for (uint32_t id : {heading, heading + 1}) {
            const std::string text = battle.Format(id, 0, nullptr);
            EXPECT_TRUE(clean(text)) << "face " << face << ", message " << id << ": " << text;
        }
    }
    for (uint32_t id = 19000; id < 19032; ++id) {
        const std::string text = battle.Format(id, 0, nullptr);
        EXPECT_TRUE(clean(text)) << "message " << id << ": " << text;
    }
    const int32_t numbers[CMessageManager::kSlots] = {1543};
    for (int variant = 0; variant < 3; ++variant) {
        SetMessageVariant(kBattleMessage, variant);
        for (const BattleUse& use : kBattleMessages) {
            const std::vector<CDataObject*> records = Records(use.binds);
            battle.SetNumberArguments(numbers, CMessageManager::kSlots);
            const std::string text = battle.Format(use.id, static_cast<int>(records.size()), records.data());
            EXPECT_TRUE(clean(text)) << "message " << use.id << " " << use.binds << ", variant " << variant << ": "
                                     << text;
            if (use.named >= 0) {
                const std::string name = records[static_cast<size_t>(use.named)]->GetAttrText(0);
                EXPECT_NE(std::string::npos, text.find(name))
                    << "message " << use.id << " " << use.binds << " lacks " << name << ": " << text;
            }
            if (std::string(use.binds).find('n') != std::string::npos) {
                EXPECT_NE(std::string::npos, text.find("1543")) << "message " << use.id << ": " << text;
            }
        }
    }
    ResetMessageVariant();
    for (int id = 0; id < CWorld::RegularBushou; ++id) {
        CBushouHandle general(id);
        if (!IsValidBushou(general) || general->GetFaceId() >= kBiographyFaces)
            continue;
        CString heading, body;
        GetBiographyTexts(general, heading, body);
        EXPECT_TRUE(clean(std::string(heading)) && clean(std::string(body)))
            << "general " << id << ": " << std::string(heading) << " / " << std::string(body);
    }
    for (int id = 0; id < CWorld::HimeCount; ++id) {
        CHimeHandle princess(id);
        if (!IsValidHime(princess))
            continue;
        CString title, description;
        GetHimeTexts(princess, title, description);
        EXPECT_TRUE(clean(std::string(title)) && clean(std::string(description)))
            << "princess " << id << ": " << std::string(title) << " / " << std::string(description);
    }
    SetMessageManagers(nullptr, nullptr);
    battle.Close();
}

// The other way round: a message bound with fewer records than its text
// names fails, so the walk above does tell a wrong binding.
TEST_F(SampleMessages, AMessageMissingItsRecordsFails)
{
    CMessageManager main(SampleSetFolder().Path("MESSAGE.VRD").c_str());
    ASSERT_EQ(1, main.Open(15, 3095, 32768));
    std::vector<CDataObject*> one = Records("p");
    EXPECT_NE(std::string::npos, std::string(main.Format(4035, 1, one.data())).find("ErrorCode"));
    const std::string missing = main.Format(9999, 0, nullptr);
    EXPECT_TRUE(missing.empty() || missing.find("ErrorCode") != std::string::npos) << missing;
    main.Close();
}

} // namespace
