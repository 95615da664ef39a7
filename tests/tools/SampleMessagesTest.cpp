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

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// What each caller binds, in order: p a general, h a princess, c a castle,
// d a clan; t when it passes a text argument, n a number argument.
struct Use {
    // Rows are walked from top to bottom and need no order: 1267 stands between 1016 and 1017. A
    // number may also appear in a second list, as 1092 does, and is then simply run twice.
    uint32_t id;
    // One record per letter, in the order the caller passes them, so "hp" and "ph" are different
    // bindings. The letters t and n add no record; they ask for a check that the argument shows up
    // in the text. "pdt" thus binds two records, a general and a clan, and expects the text
    // argument to appear. An empty string binds nothing.
    const char* binds;
};

// Read from the callers in battle/, commands/, dialogs/, records/, shell/ and world/.
const Use kMainMessages[] = {
    {1000, "p"},    {1001, "pp"},   {1002, "ppt"},  {1003, "ppt"},  {1004, "ppt"},  {1005, "ppt"},
    {1006, "ppt"},  {1007, "hp"},   {1008, "hp"},   {1009, ""},     {1010, "p"},    {1011, "p"},
    {1012, "pp"},   {1013, ""},     {1014, "ppt"},  {1015, "pp"},   {1016, "p"},    {1267, "p"},   {1017, "pt"},   {1019, "pp"},
    {1020, "pc"},   {1022, "p"},   {1023, "d"},    {1025, ""},     {1040, "pdt"},  {1047, "pt"},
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
    // Diplomacy: the envoys' notices and scenes (diplomacy/Gaikou*.cpp, diplomacy/win/GaikouScenes.cpp).
    {1021, "p"}, {1039, "dn"}, {1072, "dn"}, {1264, "ppp"}, {5000, "pppp"}, {5001, "ppp"}, {5005, "pppdd"},
    {5008, "pppc"}, {5014, "ppp"}, {5017, "ppp"}, {5018, "ppp"}, {5020, "ppp"}, {5022, "pp"}, {5024, "ppph"},
    {5025, "ppph"}, {5026, "pp"}, {5027, "ppph"}, {5028, "ppp"}, {5031, "pc"}, {5032, "ppp"}, {5034, "pp"},
    {5036, "pppt"}, {5040, "ppp"}, {5041, "ppp"}, {5042, "ppp"}, {5043, "pp"}, {5046, "pp"}, {5047, "ppp"},
    {5050, "p"}, {5051, "p"}, {5113, "pd"}, {5116, "pppd"}, {5126, ""}, {8045, ""}, {8071, "p"},
    // The castles' works and plans (domestic/Naisei*.cpp, domestic/KensetsuUnitProcess.cpp, computer/ComCastleSteps.cpp).
    {1065, "pc"}, {3042, ""}, {3070, "t"}, {3074, "pppt"}, {3077, "pp"}, {3079, "t"}, {3080, "ppt"}, {3081, "ppt"},
    {3085, "ppc"}, {3086, "ppt"}, {3087, "ppt"}, {3111, "ppt"}, {3113, ""}, {3162, ""}, {3166, "pc"}, {3168, "c"},
    {3169, ""}, {3170, ""}, {4080, "pc"}, {7088, ""}, {7089, ""}, {7091, "pp"}, {7092, "p"}, {7093, "pp"},
    {7094, "pp"}, {7096, "ppp"}, {7097, "pp"}, {7098, "pp"}, {7099, "pp"}, {7100, "pp"}, {7138, "c"},
    // Plots: notices, captives and scenes (diplomacy/Bouryaku*.cpp, diplomacy/AssassinateCommand.cpp,
    // diplomacy/win/PlotScenes.cpp, battle/flow/WarResultCaptives.cpp, commands/PlayerPlotCommand.cpp).
    {2007, "p"}, {2015, "pp"}, {2019, "pp"}, {2020, "pp"}, {2023, "pp"}, {2024, "pp"}, {2029, "pp"}, {2030, "pp"},
    {3165, ""}, {8001, ""}, {9000, "pp"}, {9001, "p"}, {9003, "p"}, {9008, "ppp"}, {9011, "pp"}, {9012, "pp"},
    {9014, "pp"}, {9015, "pp"}, {9016, "ppp"}, {9019, "ppp"}, {9020, "pp"}, {9022, "pp"}, {9024, "pp"}, {9025, "ppp"},
    {9027, "ppp"}, {9028, "ppp"}, {9029, "pp"}, {9030, "ppp"}, {9037, "pp"}, {9038, "pp"}, {9039, "ppp"},
    {9040, "pp"}, {9051, "ppp"}, {9052, "ppp"}, {9053, "ppp"}, {9054, "ppp"}, {9055, "p"}, {9056, "ppp"},
    {9057, "ppp"}, {9060, "pc"}, {9061, "pc"}, {9062, "pc"}, {9063, "cn"}, {9064, "pc"}, {9065, "cn"}, {9080, "c"},
    {9081, "pc"},
    // The court: petitions, requests and scenes (diplomacy/Choutei*.cpp, diplomacy/win/CourtScenes.cpp,
    // commands/PlayerCourtCommand.cpp); 5039 the standing after any envoy's visit.
    {5039, "ppn"}, {5054, "pppt"}, {5056, "ppp"}, {5057, "ppp"}, {5058, "ppp"}, {5062, "p"}, {5063, "pp"},
    {5064, "ppt"}, {5065, "pp"}, {5066, "p"}, {5067, "ppp"}, {5068, "ppp"}, {5069, "pppt"}, {5070, "pppt"},
    {5071, ""}, {5073, "ppp"}, {5074, "ppp"}, {5075, "ppp"}, {5076, "ppp"}, {5079, "ppp"}, {5080, "ppp"},
    {5081, "pp"}, {5082, "p"}, {5084, "ppp"}, {5086, "ppp"}, {5087, "ppp"}, {5088, "pp"}, {5089, "p"}, {5090, "pp"},
    {5091, "p"}, {5092, "ppp"}, {5093, ""}, {5094, "pp"}, {5099, "pppp"}, {5100, "pppp"}, {5101, "pppp"},
    {5104, "pppn"}, {5106, "ppp"}, {5107, "dn"}, {5110, "ppp"}, {5111, "ppp"}, {5112, "ppp"}, {5114, "d"},
    {5115, "dn"}, {5123, "dt"}, {5124, "dt"}, {5125, "ppp"},
    // The family commands (commands/AdoptionCommand.cpp, ExileCommand.cpp, MarriageCommand.cpp, RetireCommand.cpp).
    // 10032 also gets "們" for several exiles, but words the plural by its variant (the count).
    {10004, "ph"}, {10005, "hp"}, {10008, "pp"}, {10009, "pp"}, {10023, "p"}, {10024, "p"}, {10032, "p"},
    {10073, ""}, {10076, "ppp"},
    // The event scenes' lines (events/win/EventScenes.cpp).
    {11000, ""}, {11001, ""}, {11002, ""}, {11004, "pp"}, {11006, "pp"}, {11007, "pp"}, {11009, "pp"}, {11010, "pp"},
    {11011, "pp"}, {11013, "pp"}, {11014, "pp"}, {11016, "ppp"}, {11017, "pp"}, {11018, "pp"}, {11019, "ppt"},
    {11020, "pp"}, {11021, "pp"}, {11022, "pp"}, {11037, "pp"}, {11038, "pp"}, {11039, "ppp"}, {11040, "ppp"},
    {11045, "ppp"}, {11046, "pp"}, {11048, "pp"}, {11049, "pp"}, {11050, "pp"}, {11051, "pp"}, {11052, "p"},
    {11053, "p"}, {11054, "pp"}, {11055, "pp"}, {11056, "pp"}, {11057, "p"}, {11058, "pp"}, {11059, "pp"},
    {11060, "ppc"}, {11061, "pp"}, {11062, "pp"}, {11063, "pp"}, {11064, "p"}, {11065, "p"}, {11066, "pp"},
    {11067, "pp"}, {11090, "pp"}, {11091, "pp"}, {11093, "pp"}, {11094, "pp"}, {11096, "pp"}, {11097, "pp"},
    // The events' notices (events/EventAzuchi.cpp, EventGroup3.cpp, EventGroup6.cpp, EventMuhon.cpp,
    // EventRegionalPost.cpp).
    {11023, "pt"}, {11024, "ppt"}, {11035, "pt"}, {11036, "pt"}, {12214, ""}, {12219, "p"}, {12312, ""},
    {12313, "pppppp"}, {13086, "pp"}, {13132, "phphppp"}, {14131, "ph"}, {14197, "pppp"}, {14214, "p"},
    // The fifth group's scenes (events/win/EventScenesGroup5.cpp).
    {12000, "phppp"}, {12001, "phppp"}, {12002, "p"}, {12003, "phpp"}, {12005, "ph"}, {12006, "p"}, {12007, ""},
    {12008, ""}, {12009, "phppp"}, {12010, "phpp"}, {12011, "phpp"}, {12012, ""}, {12014, "php"}, {12015, ""},
    {12016, "phppp"}, {12017, ""}, {12018, ""}, {12019, "phppp"}, {12020, ""}, {12021, ""}, {12022, "php"},
    {12023, "php"}, {12024, ""}, {12025, "phpp"}, {12026, "phpp"}, {12027, ""}, {12028, "phpp"}, {12029, "phpp"},
    {12030, "ph"}, {12031, ""}, {12032, "ph"}, {12033, ""}, {12034, ""}, {12035, ""}, {12036, ""}, {12037, ""},
    {12038, ""}, {12039, ""}, {12040, "ppp"}, {12041, "ppp"}, {12042, "ppp"}, {12043, "ppp"}, {12045, "ppph"},
    {12046, "ppph"}, {12047, ""}, {12048, ""}, {12049, ""}, {12050, ""}, {12051, ""}, {12053, ""}, {12054, ""},
    {12055, "ppph"}, {12056, "ppph"}, {12057, ""}, {12058, "ppp"}, {12059, ""}, {12060, ""}, {12061, "ppph"},
    {12062, "ppph"}, {12063, ""}, {12064, "ppp"}, {12065, "ppph"}, {12066, ""}, {12067, "ppph"}, {12068, "ppph"},
    {12075, "ppph"}, {12076, "ppph"}, {12077, "ppph"}, {12078, "ppph"}, {12079, ""}, {12080, "ppp"}, {12081, "pp"},
    {12082, ""}, {12083, "pp"}, {12084, ""}, {12085, "pp"}, {12086, ""}, {12087, ""}, {12088, ""}, {12089, "ppp"},
    {12090, "ppp"}, {12091, "pp"}, {12092, "pp"}, {12093, "pp"}, {12094, "ppp"}, {12095, ""}, {12096, ""},
    {12097, ""}, {12098, ""}, {12099, "ppp"}, {12100, "ppp"}, {12101, ""}, {12102, "pp"}, {12103, "pp"}, {12104, ""},
    {12105, "pp"}, {12106, ""}, {12107, ""}, {12108, ""}, {12109, ""}, {12110, ""}, {12111, "pp"}, {12112, "ppn"},
    {12113, ""}, {12114, "pp"}, {12115, "pp"}, {12116, "p"}, {12117, ""}, {12118, "p"}, {12119, "p"}, {12120, "pp"},
    {12121, "pp"}, {12123, ""}, {12124, ""}, {12125, ""}, {12126, ""}, {12127, "p"}, {12128, "pp"}, {12129, ""},
    {12130, ""}, {12131, "pp"}, {12132, "pp"}, {12133, "pp"}, {12134, ""}, {12135, ""}, {12136, "pp"}, {12137, ""},
    {12138, "pp"}, {12139, ""}, {12140, ""}, {12141, "pp"}, {12142, ""}, {12143, ""}, {12144, "pp"}, {12145, ""},
    {12146, "pp"}, {12147, ""}, {12148, "pp"}, {12149, ""}, {12150, ""}, {12151, "pp"}, {12152, "p"}, {12153, ""},
    {12154, ""}, {12155, "p"}, {12170, "p"}, {12171, "pppp"}, {12172, "p"}, {12173, "p"}, {12174, ""}, {12175, "p"},
    {12176, "pppp"}, {12177, "pppp"}, {12178, "pppp"}, {12179, ""}, {12180, "pppp"}, {12181, ""}, {12182, ""},
    {12183, ""}, {12184, "pppp"}, {12185, "pppp"}, {12186, ""}, {12187, "pp"}, {12188, ""}, {12189, ""}, {12190, ""},
    {12191, ""}, {12192, ""}, {12193, "pp"}, {12194, ""}, {12195, "p"}, {12196, ""}, {12197, "p"}, {12198, ""},
    {12199, ""}, {12200, ""}, {12201, "p"}, {12202, ""}, {12203, ""}, {12204, ""}, {12205, ""}, {12206, ""},
    {12207, ""}, {12208, "p"}, {12209, "p"}, {12210, ""}, {12211, "p"}, {12212, "p"}, {12213, "p"}, {12215, "p"},
    {12216, "p"}, {12217, ""}, {12218, ""}, {12220, "pc"}, {12221, ""}, {12222, ""}, {12223, "p"}, {12224, "p"},
    {12225, ""}, {12226, ""}, {12227, ""}, {12228, ""}, {12229, ""}, {12230, "p"}, {12231, ""}, {12232, "p"},
    {12314, "p"}, {12315, "p"}, {12316, ""}, {12317, "p"}, {12326, ""}, {12329, ""}, {12330, "p"}, {12331, "p"},
    {12332, ""}, {12345, ""}, {12346, ""}, {12347, "pppppp"}, {12348, "pppppp"}, {12349, "pppppp"}, {12350, ""},
    {12351, ""},
    // The battle's outcome, prompts and captures (battle/flow/WarController.cpp, WarResultProcess.cpp,
    // WarResultCaptives.cpp, WarResultCaptures.cpp, WarResultCastles.cpp, battle/model/WarCommandDispatch.cpp).
    {2001, ""}, {2002, "p"}, {2003, "pc"}, {2004, "pc"}, {2005, "pc"}, {2006, "p"}, {2008, "pp"}, {2011, "pp"},
    {2016, "pp"}, {2026, "pp"}, {2034, "pcc"}, {6012, "p"}, {6013, "p"}, {6014, "p"}, {6015, "pc"}, {6016, "p"},
    {6017, ""}, {6050, ""}, {6051, ""}, {6054, ""}, {6055, ""}, {6056, ""}, {6058, "p"}, {6061, "p"}, {6188, "pp"},
    {6189, "ppp"}, {6190, "ppc"}, {6191, "pp"}, {6193, "p"},
    // The diplomacy, plot and court dialogs' previews and comments, the commands' refusals, the target
    // head's question and the answers in the scenes (diplomacy/*DialogChoice.cpp, Gaikou/Choutei/BouryakuCommand.cpp,
    // BouryakuBetrayalCommand.cpp, diplomacy/win/GaikouScenes.cpp, commands/MarriageCommand.cpp).
    {1237, "ppp"}, {1239, "ppp"}, {1241, "pp"}, {1243, "ppp"}, {1245, "ppp"}, {1247, "ppp"}, {1249, "pp"},
    {1251, "pp"}, {1253, "ppp"}, {1255, "ppp"}, {1257, "pp"}, {1259, "ppp"}, {1261, "pp"}, {1263, "ppp"},
    {5015, "dt"}, {5016, "dt"}, {5021, "ppp"}, {5023, "ppp"}, {5029, "ppp"}, {5030, "ppp"}, {5033, "ppp"},
    {5035, "ppp"}, {5037, "ppp"}, {5038, "ppp"}, {5048, "ppp"}, {5049, "ppp"}, {5060, ""}, {5061, ""}, {5078, ""},
    {5083, ""}, {5096, ""}, {5097, ""}, {5109, ""}, {5117, "t"}, {5118, "t"}, {5119, "t"}, {5120, "t"}, {5121, "t"},
    {5122, "t"}, {5127, ""}, {8010, ""}, {8013, ""}, {8015, ""}, {8016, ""}, {8025, ""}, {8026, ""}, {8029, ""},
    {8031, ""}, {8033, ""}, {8037, ""}, {8039, ""}, {8042, ""}, {8047, ""}, {8053, ""}, {9004, ""},
    {9005, ""}, {9006, ""}, {9007, ""}, {9009, "p"}, {9010, "pt"}, {9013, "ppp"}, {9017, "p"}, {9018, "pt"},
    {9023, "ppp"}, {9067, ""}, {9069, "ppp"}, {9071, "ppp"}, {9073, "ppp"}, {9075, "ppp"}, {9077, "ppp"},
    {9079, "ppc"}, {10000, ""}, {10001, ""},
    // The castle works' reports (domestic/NaiseiLineCommand.cpp) and the editor's notice (devtools/).
    {3072, "pp"}, {3073, "pp"}, {7050, ""},
    // The events' questions, notices and scenes by message runs (events/EventNanban.cpp, EventRakuichi.cpp,
    // EventShogun.cpp, EventAllianceStory.cpp, events/win/EventScenes.cpp, EventScenesGroup5.cpp).
    {11003, ""}, {11008, "p"}, {11012, "p"}, {11015, "p"}, {11025, "ppt"}, {11026, "ppt"}, {11027, "ppt"},
    {11028, "pp"}, {11029, "pp"}, {11030, "ppt"}, {11031, "ppt"}, {11032, "ppt"}, {11033, "pp"}, {11034, "pp"},
    {11041, "ppp"}, {11042, "ppp"}, {11043, "ppp"}, {11044, "ppp"}, {11047, "p"}, {11068, "p"}, {11069, "pp"},
    {11070, "pp"}, {11071, ""}, {11072, "pp"}, {11073, "pp"}, {11074, "p"}, {11075, "pp"}, {11076, "pp"}, {11077, ""},
    {11078, "p"}, {11079, "p"}, {11080, "pp"}, {11081, "pp"}, {11082, ""}, {11083, "pp"}, {11084, "pp"}, {11085, "p"},
    {11086, "pp"}, {11087, "pp"}, {11088, ""}, {11089, "p"}, {11092, "pp"}, {11095, "p"}, {11098, "p"}, {11099, "p"},
    {12004, "phppp"}, {12013, "phpp"}, {12044, "ppp"}, {12052, "ppp"}, {12069, "ppph"}, {12070, "ppph"},
    {12071, "ppph"}, {12072, "ppph"}, {12073, "ppph"}, {12074, "ppph"}, {12122, ""}, {12156, "p"}, {12157, "p"},
    {12158, "p"}, {12159, "p"}, {12160, "p"}, {12161, "p"}, {12162, "p"}, {12163, "p"}, {12164, "p"}, {12165, "p"},
    {12166, "p"}, {12167, "p"}, {12168, "p"}, {12169, "p"}, {12318, ""}, {12319, ""}, {12320, "p"}, {12321, ""},
    {12322, ""}, {12323, ""}, {12324, ""}, {12325, ""}, {12327, ""}, {12328, ""}, {12333, "p"}, {12334, ""},
    {12335, ""}, {12336, "p"}, {12337, "p"}, {12338, ""}, {12339, ""}, {12340, ""}, {12341, ""}, {12342, ""},
    {12343, ""}, {12344, ""},
    // The houses' stories, by the cast places each row binds (events/win/EventScenesStories.cpp).
    {13000, "pp"}, {13001, ""}, {13002, ""}, {13003, ""}, {13004, ""}, {13005, ""}, {13006, ""}, {13007, "pp"},
    {13008, ""}, {13009, "p"}, {13010, "pp"}, {13011, "pp"}, {13012, ""}, {13013, ""}, {13014, ""}, {13015, ""},
    {13016, "pp"}, {13017, ""}, {13018, ""}, {13019, ""}, {13020, ""}, {13021, ""}, {13022, ""}, {13023, ""},
    {13024, ""}, {13025, "pp"}, {13026, "pp"}, {13027, "p"}, {13028, ""}, {13029, "ppp"}, {13030, ""}, {13031, "ppp"},
    {13032, ""}, {13033, ""}, {13034, ""}, {13035, "ppp"}, {13036, "ppp"}, {13037, ""}, {13038, ""}, {13039, "p"},
    {13040, "p"}, {13041, "p"}, {13042, ""}, {13043, ""}, {13044, ""}, {13045, ""}, {13046, ""}, {13047, ""},
    {13048, ""}, {13049, ""}, {13050, ""}, {13051, ""}, {13052, ""}, {13053, ""}, {13054, ""}, {13055, ""},
    {13056, ""}, {13057, "pp"}, {13058, "p"}, {13059, "p"}, {13060, ""}, {13061, ""}, {13062, ""}, {13063, "p"},
    {13064, ""}, {13065, ""}, {13066, ""}, {13067, ""}, {13068, "p"}, {13069, "pp"}, {13070, "pp"}, {13071, "pph"},
    {13072, "pph"}, {13073, "pp"}, {13074, ""}, {13075, ""}, {13076, "pph"}, {13077, "pph"}, {13078, "pp"},
    {13079, "pp"}, {13080, "pph"}, {13081, "ppp"}, {13082, "ppp"}, {13083, "pp"}, {13084, "pp"}, {13085, "ppp"},
    {13087, ""}, {13088, "p"}, {13089, ""}, {13090, ""}, {13091, ""}, {13092, ""}, {13093, ""}, {13094, "p"},
    {13095, "pp"}, {13096, ""}, {13097, ""}, {13098, "pp"}, {13099, "p"}, {13100, "ppph"}, {13101, "ppph"},
    {13102, ""}, {13103, "p"}, {13104, "pp"}, {13105, ""}, {13106, "ppph"}, {13107, "ppph"}, {13108, ""},
    {13109, "ppph"}, {13110, ""}, {13111, ""}, {13112, ""}, {13113, ""}, {13114, "pp"}, {13115, "phphppp"},
    {13116, "phph"}, {13117, ""}, {13118, "phphppp"}, {13119, "phphp"}, {13120, ""}, {13121, "phph"},
    {13122, "phphppp"}, {13123, "phphppp"}, {13124, ""}, {13125, "phphppp"}, {13126, ""}, {13127, "phphp"},
    {13128, "phphpppp"}, {13129, "phphppp"}, {13130, "phphppp"}, {13131, "phphppp"}, {13133, "php"}, {13134, "php"},
    {13135, "php"}, {13136, "php"}, {13137, ""}, {13138, ""}, {13139, "phph"}, {13140, "phphpppp"},
    {13141, "phphpppp"}, {13142, "php"}, {13143, ""}, {13144, "php"}, {13145, "phphpppp"}, {13146, "php"},
    {13147, "phphpppp"}, {13148, ""}, {13149, ""}, {13150, "php"}, {13151, ""}, {13152, ""}, {13153, "ph"},
    {13154, ""}, {13155, "phph"}, {13156, "p"}, {13157, "p"}, {13158, "ph"}, {13159, "phphpp"}, {13160, "phphpp"},
    {13161, ""}, {13162, "phphpppp"}, {13163, ""}, {13164, "phphpp"}, {13165, ""}, {13166, ""}, {13167, ""},
    {13168, "phphppp"}, {13169, "phphppp"}, {13170, "php"}, {13171, "phphppp"}, {13172, "phphppp"}, {13173, ""},
    {13174, ""}, {13175, ""}, {13176, "phphppp"}, {13177, ""}, {13178, ""}, {13179, "phphppp"}, {13180, ""},
    {13181, ""}, {13182, "phphppp"}, {13183, "pp"}, {13184, ""}, {13185, "pp"}, {13186, "pp"}, {13187, "pp"},
    {13188, "p"}, {13189, "pp"}, {13190, ""}, {13191, "pp"}, {13192, "p"}, {13193, ""}, {13194, ""}, {13195, "pp"},
    {13196, "pp"}, {13197, "p"}, {13198, "p"}, {13199, "p"}, {13200, "p"}, {13201, "p"}, {13202, "pppppp"},
    {13203, "pppppp"}, {13204, "pppppp"}, {13205, "pppppp"}, {13206, "pp"}, {13207, ""}, {13208, "pppppp"},
    {13209, ""}, {13210, "ppp"}, {13211, "ppppp"}, {13212, "pp"}, {13213, ""}, {13214, "ppp"}, {13215, "pp"},
    {13216, "ppp"}, {13217, ""}, {13218, ""}, {13219, ""}, {13220, "pp"}, {13221, "ppp"}, {13222, ""}, {13223, ""},
    {13224, "pp"}, {13225, "ppp"}, {13226, "pp"}, {13227, "pp"}, {13228, ""}, {13229, "pppp"}, {13230, "pp"},
    {13231, "pp"}, {13232, ""}, {13233, ""}, {13234, ""}, {13235, "ppp"}, {13236, ""}, {13237, ""}, {13238, "pp"},
    {13239, "pp"}, {13240, "p"}, {13241, "pp"}, {13242, "pp"}, {13243, "pp"}, {13244, "pp"}, {13245, "p"},
    {13246, ""}, {13247, "p"}, {13248, ""}, {13249, "pp"}, {13250, "pp"}, {13251, "p"}, {13252, "p"}, {13253, "p"},
    {13254, ""}, {13255, "p"}, {13256, ""}, {13257, "p"}, {13258, "p"}, {13259, "p"}, {13260, "p"}, {13261, "p"},
    {13262, ""}, {13263, "p"}, {13264, ""}, {13265, "p"}, {13266, "p"}, {13267, "pp"}, {13268, ""}, {13269, "pp"},
    {13270, "p"}, {13271, "pp"}, {13272, "pp"}, {13273, "p"}, {13274, ""}, {13275, ""}, {13276, "pp"}, {13277, "pp"},
    {13278, "p"}, {13279, ""}, {13280, "pp"}, {13281, ""}, {13282, ""}, {13283, "ppp"}, {13284, "pp"}, {13285, "ppp"},
    {13286, "ppp"}, {13287, ""}, {13288, "pp"}, {13289, ""}, {13290, "p"}, {13291, "p"}, {13292, ""}, {13293, ""},
    {13294, "pp"}, {13295, ""}, {13296, ""}, {13297, "ppp"}, {13298, ""}, {13299, ""}, {13300, ""}, {13301, "p"},
    {14000, "pp"}, {14001, "p"}, {14002, "pp"}, {14003, "pp"}, {14004, "pp"}, {14005, ""}, {14006, ""}, {14007, "pp"},
    {14008, ""}, {14009, "pp"}, {14010, "pp"}, {14011, "p"}, {14012, "p"}, {14013, ""}, {14014, "ppp"}, {14015, "p"},
    {14016, ""}, {14017, ""}, {14018, ""}, {14019, ""}, {14020, ""}, {14021, ""}, {14022, ""}, {14023, ""},
    {14024, "p"}, {14025, "pp"}, {14026, ""}, {14027, "pp"}, {14028, "p"}, {14029, "p"}, {14030, "pp"}, {14031, ""},
    {14032, "ppp"}, {14033, "ppp"}, {14034, "p"}, {14035, "ppppp"}, {14036, "ppp"}, {14037, "pp"}, {14038, "ppppp"},
    {14039, "ppp"}, {14040, "pp"}, {14041, "p"}, {14042, ""}, {14043, ""}, {14044, ""}, {14045, ""}, {14046, "ppp"},
    {14047, ""}, {14048, ""}, {14049, "ppp"}, {14050, ""}, {14051, "pp"}, {14052, ""}, {14053, "pp"}, {14054, "ppp"},
    {14055, ""}, {14056, "pp"}, {14057, "ppp"}, {14058, ""}, {14059, ""}, {14060, ""}, {14061, "ppp"}, {14062, "pp"},
    {14063, "ppp"}, {14064, ""}, {14065, "p"}, {14066, "p"}, {14067, "p"}, {14068, "ppp"}, {14069, ""}, {14070, ""},
    {14071, ""}, {14072, ""}, {14073, ""}, {14074, "p"}, {14075, "ppp"}, {14076, "p"}, {14077, "p"}, {14078, "pppp"},
    {14079, "ppppp"}, {14080, "ppppp"}, {14081, ""}, {14082, ""}, {14083, ""}, {14084, "ppppp"}, {14085, "p"},
    {14086, "ppppp"}, {14087, "p"}, {14088, "pp"}, {14089, "ppp"}, {14090, "ppp"}, {14091, "pp"}, {14092, "pp"},
    {14093, ""}, {14094, ""}, {14095, "pp"}, {14096, ""}, {14097, "p"}, {14098, ""}, {14099, "p"}, {14100, "pp"},
    {14101, "p"}, {14102, ""}, {14103, ""}, {14104, ""}, {14105, ""}, {14106, "pp"}, {14107, ""}, {14108, "pp"},
    {14109, ""}, {14110, "p"}, {14111, ""}, {14112, ""}, {14113, ""}, {14114, ""}, {14115, ""}, {14116, ""},
    {14117, ""}, {14118, "pp"}, {14119, "p"}, {14120, "php"}, {14121, "ph"}, {14122, ""}, {14123, "ph"}, {14124, ""},
    {14125, "php"}, {14126, "ph"}, {14127, "php"}, {14128, ""}, {14129, "phpp"}, {14130, "php"}, {14132, "phpp"},
    {14133, "phppp"}, {14134, "p"}, {14135, ""}, {14136, "phpp"}, {14137, ""}, {14138, "php"}, {14139, "php"},
    {14140, "phpp"}, {14141, "phppp"}, {14142, "phppp"}, {14143, ""}, {14144, "phppp"}, {14145, "ph"}, {14146, "pp"},
    {14147, "pp"}, {14148, "p"}, {14149, "pp"}, {14150, "pp"}, {14151, "pp"}, {14152, "pp"}, {14153, ""},
    {14154, "pp"}, {14155, ""}, {14156, "pp"}, {14157, ""}, {14158, "ppp"}, {14159, ""}, {14160, "ppp"},
    {14161, "ppp"}, {14162, ""}, {14163, "p"}, {14164, ""}, {14165, ""}, {14166, "pp"}, {14167, ""}, {14168, "ppp"},
    {14169, "ppppp"}, {14170, "ppppp"}, {14171, "pppp"}, {14172, "pppp"}, {14173, ""}, {14174, "ppppp"},
    {14175, "pppp"}, {14176, ""}, {14177, "pppp"}, {14178, ""}, {14179, "pppp"}, {14180, "pppp"}, {14181, ""},
    {14182, ""}, {14183, ""}, {14184, ""}, {14185, "pp"}, {14186, "pp"}, {14187, "pppp"}, {14188, "pp"}, {14189, ""},
    {14190, "pppp"}, {14191, "pppp"}, {14192, "pppp"}, {14193, ""}, {14194, "pp"}, {14195, ""}, {14196, ""},
    {14198, "pp"}, {14199, ""}, {14200, ""}, {14201, ""}, {14202, "p"}, {14203, ""}, {14204, ""}, {14205, "pppp"},
    {14206, ""}, {14207, "pppp"}, {14208, ""}, {14209, "pp"}, {14210, "pp"}, {14211, "pppp"}, {14212, "p"},
    {14213, ""}, {14215, ""}, {14216, ""}, {14217, ""}, {14218, ""}, {14219, ""}, {14220, ""}, {14221, "p"},
    {14222, ""}, {14223, ""}, {14224, "p"}, {14225, ""}, {14227, "pp"}, {14228, ""}, {14229, ""}, {14230, "p"},
    {14231, ""}, {14232, ""}, {14233, ""}, {14234, ""}, {14235, ""}, {14236, ""}, {14237, ""}, {14238, ""},
    {14239, ""}, {14240, "p"}, {14241, ""}, {14242, ""}, {14243, ""}, {14244, "p"}, {14245, ""}, {14246, "pp"},
    {14247, "p"}, {14248, ""}, {14249, ""}, {14250, ""}, {14251, ""}, {14252, "p"}, {14253, ""}, {14254, "p"},
    {14255, ""}, {14256, ""}, {14257, ""}, {14258, ""}, {14259, ""}, {14260, ""}, {14261, "p"}, {14262, ""},
    {14263, "p"}, {14264, "p"},
    // The revolt's script, by the records each row binds (events/win/EventScenesGroup5.cpp).
    {12233, "ppp"}, {12234, "pppp"}, {12235, "pppp"}, {12236, ""}, {12237, ""}, {12238, ""}, {12239, ""},
    {12240, "ppp"}, {12241, "p"}, {12242, "ppppphpp"}, {12243, ""}, {12244, ""}, {12245, "p"}, {12246, ""},
    {12247, "ppppphpppc"}, {12248, ""}, {12249, ""}, {12250, ""}, {12251, "p"}, {12252, "ppppphppp"}, {12253, "p"},
    {12254, "ppppphppp"}, {12255, "ppppphppp"}, {12256, ""}, {12257, ""}, {12258, ""}, {12259, "p"}, {12260, "ppp"},
    {12261, ""}, {12262, ""}, {12263, "ppp"}, {12264, "ppp"}, {12265, ""}, {12266, ""}, {12267, "p"}, {12268, ""},
    {12269, ""}, {12270, "p"}, {12271, ""}, {12272, "p"}, {12273, ""}, {12274, "p"}, {12275, ""}, {12276, "p"},
    {12277, ""}, {12278, ""}, {12279, ""}, {12280, "ppp"}, {12281, ""}, {12282, ""}, {12283, ""}, {12284, ""},
    {12285, "p"}, {12286, "pppp"}, {12287, ""}, {12288, ""}, {12289, ""}, {12290, ""}, {12291, ""}, {12292, ""},
    {12293, ""}, {12294, ""}, {12295, ""}, {12296, ""}, {12297, ""}, {12298, "p"}, {12299, ""}, {12300, ""},
    {12301, ""}, {12302, ""}, {12303, "p"}, {12304, "ppppphp"}, {12305, "ppppphp"}, {12306, "pppp"}, {12307, "ppppp"},
    {12308, "p"}, {12309, "ppppp"}, {12310, "ppppp"}, {12311, "pppp"},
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
    // The same number may have several rows, one for each set of records its caller can pass:
    // 18001 is run with two generals and again with the second one missing.
    uint32_t id;
    // A '-' keeps its place in the row, so in "p-c" the castle is still the third record, as in
    // "ppc". A w takes its husband from the H before it and has to follow one. No row uses t, and
    // the test sets no text argument.
    const char* binds;
    // An index from 0 into the records built from binds, with '-' counted and n not. In {19037,
    // "Hpw", 2} the text must show the husband's name; in {19034, "hp-", 1} it must show the
    // general's. With -1 no name is looked for.
    int named;
};
// Its 28 rows are run once in each of the three variants, which makes 84 texts. A row has to hold
// in any variant: the name and the number it asks for must appear in all three.
const BattleUse kBattleMessages[] = {
    {18001, "ppn", 0},   {18001, "p-n", 0},  {18002, "pp", -1},  {18002, "p-", -1},  {18003, "pc", 0},
    {18004, "pc", 0},    {18005, "p", 0},    {18006, "p", 0},    {18008, "ppc", 0},  {18008, "p-c", 0},
    {18009, "ppc", 0},   {18009, "p-c", 0},  {18010, "pp", 0},   {18010, "p-", 0},   {18011, "pp", 0},
    {18011, "p-", 0},    {19033, "hp-n", 0}, {19034, "hp-", 1},  {19036, "Hpwn", 0}, {19037, "Hpw", 2},
    {19038, "hp-n", 0},  {19038, "h--n", 0}, {19039, "hp-", -1}, {19039, "h--", -1}, {19040, "Hpwn", 0},
    {19040, "H-wn", 0},  {19041, "Hpw", 2},  {19041, "H-w", 1},
};

// Shares one loaded campaign among the tests of this suite: SetUpTestSuite builds it, SetUp stops
// a test whose data is missing, and Records picks the objects to bind from it. The tests read the
// records and leave them alone; one that changed the world would alter what the following tests
// bind. Message managers are opened and closed by each test itself.
class SampleMessages : public ::testing::Test {
protected:
    // Runs once before the first test. It asserts nothing about the load: the result goes to
    // s_loaded and s_error, and SetUp turns it into a failure for each test, with the reason the
    // loader gave.
    static void SetUpTestSuite()
    {
        RegisterGameFlowSteps();
        // Created here and not as static objects, so that they live only as long as the suite. The
        // world comes first because the run is built on it.
        s_world = new CWorld;
        s_run = new CCampaignRun(*s_world);
        // The records bound by the tests come from this scenario, so it has to hold enough valid
        // generals, clans, castles and princesses for the longest rows of the tables.
        s_loaded = s_run->LoadFile(SampleSetFolder().Path("SCEDA00.VRD").c_str(), s_error);
    }
    static void TearDownTestSuite()
    {
        // The run goes before the world it was built on, the reverse of the order of creation.
        delete s_run;
        delete s_world;
        // Cleared so that no freed object can be reached; a repeated run of the suite assigns both
        // anew in SetUpTestSuite.
        s_run = nullptr;
        s_world = nullptr;
    }
    void SetUp() override
    {
        // Asked first, since a sample set with errors may also lack the scenario file, and its own
        // error says more than a failed load. A fatal failure in SetUp makes gtest skip the test's
        // body, so the tests can use the loaded records without asking again.
        ASSERT_TRUE(SampleSetErrors().empty()) << SampleSetErrors().front();
        ASSERT_TRUE(s_loaded) << s_error;
    }

    // The records of a use, from the loaded scenario: different generals and
    // clans for each letter.
    static std::vector<CDataObject*> Records(const char* binds)
    {
        // Its length is the record count passed to Format, so a letter that adds nothing does not
        // count, while a '-' does.
        std::vector<CDataObject*> records;
        // Both counters start at 0 in each call and run on from letter to letter, so equal strings
        // yield equal records and no general or clan appears twice. With generals 0 and 2 valid
        // and 1 not, "pp" gives 0 and then 2.
        int general = 0, clan = 0;
        // Carries the princess from an H to a later w in the same string, so that the two are a
        // married couple.
        CHimeHandle wife;
        for (const char* k = binds; *k; ++k) {
            switch (*k) {
            case 'p':
                // Steps over ids without a valid general and relies on finding one: the scenario
                // must hold as many valid generals as the string has p's, which is eight for
                // "ppppphppp".
                while (!IsValidBushou(CBushouHandle(general)))
                    ++general;
                // The increment makes the next p start after this general; without it "pp" would
                // bind the same one twice.
                records.push_back(CBushouHandle(general++).Get());
                break;
            case '-':
                // Pushed like any other record, although the handle names nobody: leaving it out
                // would move the records behind it one place forward, and in "p-c" the castle
                // would become the second.
                records.push_back(CBushouHandle().Get());
                break;
            case 'h':
                // No counter here: each h yields the same princess, the one with the lowest valid
                // id, so "phph" binds two different generals and one princess twice. Whether she
                // is married is not looked at.
                records.push_back(FirstValid<CHimeHandle>(CWorld::HimeCount, IsValidHime));
                break;
            case 'H':
                // FirstValid returns the base type, so the record is cast back to a princess to
                // make a handle that w can ask for the husband. If nobody in the scenario is
                // married, the cast passes the null on, and the check below guards the handle
                // before it is used.
                wife = CHimeHandle(static_cast<CHime*>(FirstValid<CHimeHandle>(CWorld::HimeCount, IsMarriedHime)));
                records.push_back(IsValidHime(wife) ? wife.Get() : nullptr);
                break;
            case 'w':
                // Asked of the princess the last H chose, whose husband IsMarriedHime has already
                // found valid. This is why a w has to stand after an H.
                records.push_back(IsValidHime(wife) ? wife->GetHusband().Get() : nullptr);
                break;
            case 'c':
                // Like h, c takes the lowest valid id each time, so both castles of "pcc" are the
                // same one.
                records.push_back(FirstValid<CShiroHandle>(CWorld::ShiroCount, IsValidShiro));
                break;
            case 'd':
                // Clans advance like generals, so "pppdd" binds three generals and two different
                // clans. The scenario must have as many valid clans as the string has d's, at most
                // two in these tables.
                while (!IsValidDaimyou(CDaimyouHandle(clan)))
                    ++clan;
                records.push_back(CDaimyouHandle(clan++).Get());
                break;
            // The letters t and n end up here and add no record, as their values are set on the
            // manager by the tests. A letter outside the known ones is passed over in the same
            // way, so a new letter needs a case of its own.
            default:
                break;
            }
        }
        return records;
    }
    // The order of the two checks matters: the husband is read only from a princess already known
    // to be valid.
    static int IsMarriedHime(CHimeHandle h) { return IsValidHime(h) && IsValidBushou(h->GetHusband()); }
    // Tries the ids from 0 to count - 1 and returns the record of the first one that valid
    // accepts, or null when there is none. The handle type H has to be named in the call, as no
    // parameter mentions it, while V is deduced from the function passed.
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
    // Separate from s_error, since it alone tells whether the load worked; the text is there for
    // the failure report.
    static bool s_loaded;
    static std::string s_error;
};
CWorld* SampleMessages::s_world = nullptr;
CCampaignRun* SampleMessages::s_run = nullptr;
bool SampleMessages::s_loaded = false;
std::string SampleMessages::s_error;

// Goes through three groups: the rows of kMainMessages with their records and arguments, two runs
// of texts that take one general, and the lists that bind nothing. A text passes when it is not
// empty and does not contain "ErrorCode". The checks on texts are EXPECTs, so one run names each
// failing message; a missing record ends the test at once.
TEST_F(SampleMessages, EveryMessageTheGameShowsRunsWithItsCallersRecords)
{
    CMessageManager main(SampleSetFolder().Path("MESSAGE.VRD").c_str());
    ASSERT_EQ(1, main.Open(15, 3095, 32768));
    // Callers giving several texts fill every slot (an office's name and its province's two parts).
    const char* texts[CMessageManager::kSlots];
    // With the same text in each slot, the check below finds it whichever slot a message reads.
    // The array holds pointers, not copies, and the literal lives for the whole program.
    std::fill(std::begin(texts), std::end(texts), "長槍隊");
    // The first slot gets 4321 and the rest become zero, as in any array with fewer initial values
    // than elements. A row with n therefore has to show the first number, not one of the others.
    const int32_t numbers[CMessageManager::kSlots] = {4321};
    for (const Use& use : kMainMessages) {
        // Built afresh for each row, starting at the lowest valid ids again. The row {5015, "dt"}
        // gives one clan, {4035, "pppc"} three generals and a castle.
        const std::vector<CDataObject*> records = Records(use.binds);
        // Checked before Format so that a gap in the scenario is reported as such and not as an
        // error of the message. The rows of this table have no '-', so here a null means a lacking
        // record.
        for (CDataObject* r : records)
            ASSERT_NE(nullptr, r) << "message " << use.id << ": the scenario lacks a record for " << use.binds;
        // Both kinds are set again before each message, so none depends on what the previous call
        // left in the slots. They are given to rows without t or n too; the letters decide what is
        // looked for afterwards, not what is passed.
        main.SetTextArguments(texts, CMessageManager::kSlots);
        main.SetNumberArguments(numbers, CMessageManager::kSlots);
        // The count is what makes a wrong row fail: "ppt" passes two records, and a text that
        // refers to a third cannot be completed. Should a caller start to bind another record, the
        // row has to change with it.
        const std::string text = main.Format(use.id, static_cast<int>(records.size()), records.data());
        EXPECT_FALSE(text.empty()) << "message " << use.id;
        EXPECT_EQ(std::string::npos, text.find("ErrorCode")) << "message " << use.id << ": " << text;
        // A text argument given is a text argument shown.
        if (std::string(use.binds).find('t') != std::string::npos) {
            EXPECT_NE(std::string::npos, text.find(texts[0])) << "message " << use.id << ": " << text;
        }
        if (std::string(use.binds).find('n') != std::string::npos) {
            // Looks for the digits as plain text, so the message has to print the number without
            // separators: "4,321" would fail.
            EXPECT_NE(std::string::npos, text.find("4321")) << "message " << use.id << ": " << text;
        }
    }
    // The general's sheet: a biography by prestige stance and id; the clan
    // window: the head's remark by outlook, faith and face.
    std::vector<CDataObject*> one = Records("p");
    // Pairs of first id and count, so these are 7014 to 7029 and 10041 to 10072. The end is not
    // included: 10073 has a row of its own in kMainMessages, with no record.
    const uint32_t ranges[][2] = {{7014, 16}, {10041, 32}};
    for (const auto& range : ranges)
        for (uint32_t id = range[0]; id < range[0] + range[1]; ++id) {
            // The same general is bound to each of them, whatever stance or outlook the text is
            // meant for, as this tests the text and not its choice.
            const std::string text = main.Format(id, 1, one.data());
            EXPECT_FALSE(text.empty() || text.find("ErrorCode") != std::string::npos) << "message " << id << ": " << text;
        }
    // Single ids and expanded runs go into one list and get the same check. The pair {7102, 34}
    // adds 7102 to 7135.
    std::vector<uint32_t> plain(std::begin(kPlainMessages), std::end(kPlainMessages));
    for (const auto& range : kPlainRanges)
        for (uint32_t id = range[0]; id < range[0] + range[1]; ++id)
            plain.push_back(id);
    for (uint32_t id : plain) {
        // With no record at all, a text in these lists that refers to one gives an error text, and
        // belongs in kMainMessages instead.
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
    // Two ways lead to the texts of this file here: Format on this manager with hand-made
    // bindings, and later the sheet functions, which get just a general or a princess and no
    // message number.
    CMessageManager battle(SampleSetFolder().Path("BFILEMSG.VRD").c_str());
    ASSERT_EQ(1, battle.Open(19, 3095, 32768));
    // GetBiographyTexts and GetHimeTexts take no manager, so they depend on the one registered
    // here; the first place stays empty. It is registered after the ASSERT on Open, and from here
    // on the test uses only EXPECTs, so a failed check cannot end it with a pointer to its local
    // manager still set.
    SetMessageManagers(nullptr, &battle);
    auto clean = [](const std::string& text) { return !text.empty() && text.find("ErrorCode") == std::string::npos; };
    // Walks the faces and not the generals, so a biography is run even when nobody in the loaded
    // scenario has that face.
    for (unsigned face = 0; face < kBiographyFaces; ++face) {
        const uint32_t heading = static_cast<uint32_t>(GetBiographyHeadingOfFace(face));
        // The body is the message right after its heading, so both are reached from one number.
        for (uint32_t id : {heading, heading + 1}) {
            const std::string text = battle.Format(id, 0, nullptr);
            EXPECT_TRUE(clean(text)) << "face " << face << ", message " << id << ": " << text;
        }
    }
    // Runs 19000 to 19031 without records. The texts from 19033 on need records and are in
    // kBattleMessages.
    for (uint32_t id = 19000; id < 19032; ++id) {
        const std::string text = battle.Format(id, 0, nullptr);
        EXPECT_TRUE(clean(text)) << "message " << id << ": " << text;
    }
    const int32_t numbers[CMessageManager::kSlots] = {1543};
    for (int variant = 0; variant < 3; ++variant) {
        // The variant is state kept outside the manager: it stays set for later texts until it is
        // changed or reset, so setting it once per pass over the table is enough.
        SetMessageVariant(kBattleMessage, variant);
        for (const BattleUse& use : kBattleMessages) {
            // Built inside the variant loop, but the same for each variant, as Records depends on
            // the string and the scenario alone. A '-' adds an entry too, so the count given to
            // Format is two for "ppn" and for "p-n".
            const std::vector<CDataObject*> records = Records(use.binds);
            battle.SetNumberArguments(numbers, CMessageManager::kSlots);
            const std::string text = battle.Format(use.id, static_cast<int>(records.size()), records.data());
            EXPECT_TRUE(clean(text)) << "message " << use.id << " " << use.binds << ", variant " << variant << ": "
                                     << text;
            // The test for -1 has to come before the cast, which would turn it into an index far
            // beyond the end.
            if (use.named >= 0) {
                // Attribute text 0 serves as the name and is asked through the common base type,
                // so the same line works for a general and a princess. It catches a text that runs
                // without error but names the wrong record: for {19036, "Hpwn", 0} the husband's
                // name alone is not enough.
                const std::string name = records[static_cast<size_t>(use.named)]->GetAttrText(0);
                EXPECT_NE(std::string::npos, text.find(name))
                    << "message " << use.id << " " << use.binds << " lacks " << name << ": " << text;
            }
            if (std::string(use.binds).find('n') != std::string::npos) {
                EXPECT_NE(std::string::npos, text.find("1543")) << "message " << use.id << ": " << text;
            }
        }
    }
    // The loop ends with variant 2 still set; without the reset the sheets below would run with
    // that choice left over.
    ResetMessageVariant();
    for (int id = 0; id < CWorld::RegularBushou; ++id) {
        CBushouHandle general(id);
        // Faces from kBiographyFaces on lie outside the range walked above, so such generals are
        // left out. Validity is tested first because the face is read from the general.
        if (!IsValidBushou(general) || general->GetFaceId() >= kBiographyFaces)
            continue;
        CString heading, body;
        // Fills both strings from the general alone, which tests the choice of message as well as
        // the text. A wrong choice inside the sheet can show here although the walk over the faces
        // passes.
        GetBiographyTexts(general, heading, body);
        EXPECT_TRUE(clean(std::string(heading)) && clean(std::string(body)))
            << "general " << id << ": " << std::string(heading) << " / " << std::string(body);
    }
    // The rows above bound at most two princesses of the scenario, the first valid and the first
    // married one; here each valid one gets her title and description.
    for (int id = 0; id < CWorld::HimeCount; ++id) {
        CHimeHandle princess(id);
        if (!IsValidHime(princess))
            continue;
        CString title, description;
        GetHimeTexts(princess, title, description);
        EXPECT_TRUE(clean(std::string(title)) && clean(std::string(description)))
            << "princess " << id << ": " << std::string(title) << " / " << std::string(description);
    }
    // Done before Close and before battle goes out of scope, so that no registered pointer is left
    // to a manager that has ended.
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
    // One general is given where the row for 4035 in kMainMessages binds "pppc", so three of its
    // four records are missing and Format has to answer with "ErrorCode".
    EXPECT_NE(std::string::npos, std::string(main.Format(4035, 1, one.data())).find("ErrorCode"));
    // 9999 is in none of the lists. An unknown message may come back empty or as an error text;
    // the other tests treat both as a failure, so either is accepted here.
    const std::string missing = main.Format(9999, 0, nullptr);
    EXPECT_TRUE(missing.empty() || missing.find("ErrorCode") != std::string::npos) << missing;
    main.Close();
}

} // namespace
