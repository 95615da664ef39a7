#include "tools/kit/SampleWindowPictures.h"

#include "tools/kit/KitCommand.h"
#include "tools/kit/KitGlyphs.h"

#include <cstdlib>
#include <cstring>

namespace vkkit {

namespace {

struct BackgroundSize {
    int id;
    uint32_t width, height;
};
// Each background as large as the controls its window places on it, with a
// margin of eight pixels (the title strip comes on top of it). The start-up
// view gives the players' clan choice the size of the start choice's
// background, so the two are as large.
const BackgroundSize kBackgrounds[] = {
    {532, 424, 480}, {533, 400, 48},  {534, 424, 480}, {535, 192, 228}, {536, 312, 152}, {541, 264, 264},
    {542, 416, 272}, {551, 224, 264}, {557, 416, 200}, {561, 288, 184}, {565, 280, 308}, {566, 232, 248},
    {573, 568, 328}, {574, 280, 128}, {575, 304, 128}, {576, 624, 524}, {581, 576, 360}, {582, 776, 548},
    {584, 368, 264}, {586, 248, 104}, {588, 776, 548}, {589, 776, 548}, {590, 532, 136}, {591, 120, 256},
    {594, 208, 72},  {595, 208, 72},  {596, 68, 36},   {599, 328, 180}, {905, 192, 160},
    // The command panel, its header and the settings.
    {587, 424, 272}, {577, 360, 32},  {578, 360, 32},  {579, 360, 32},  {580, 360, 32},  {569, 344, 204},
    // The clan's family: marriage, adoption and heir, exile, the two namings.
    {543, 328, 204}, {562, 200, 204}, {598, 228, 140}, {558, 248, 200}, {559, 264, 204},
    // The war council.
    {3002, 484, 180},
    // The development plan and the domestic-work unit's window.
    {567, 568, 312}, {571, 216, 200},
    // The construction unit's work window and its staffing.
    {570, 416, 226}, {572, 204, 296},
    // The corps dialogs: forming, commanding and organising a corps.
    {552, 628, 388}, {549, 416, 224}, {550, 720, 440}, {3001, 532, 268},
    // The plot dialog and the court dialog.
    {537, 200, 136}, {538, 200, 104},
    // The court's petitions naming another house, and the tribute.
    {539, 200, 136}, {540, 232, 160},
    // The diplomacy dialogs; the marriage tie's and the gift's have a third row.
    {547, 200, 136}, {548, 232, 168},
    // The battle view's unit and army windows, its small map, its bar's pieces
    // and the unit window's labels and fields.
    {2988, 316, 232}, {3007, 408, 236}, {3015, 240, 120}, {3022, 760, 64}, {3023, 16, 64}, {3024, 64, 64},
    {2989, 32, 16}, {2990, 40, 20}, {2991, 32, 16}, {2992, 100, 20}, {2993, 32, 16}, {2994, 100, 20},
    {2995, 32, 16}, {2996, 40, 20}, {2997, 64, 16}, {2998, 40, 20}, {2999, 168, 20},
    {3017, 4, 4}, {3018, 4, 4}, {3020, 4, 4}, {3021, 4, 4},
    // The battle's formation change and command prompt.
    {3003, 400, 464}, {3006, 152, 88},
    // The castle window's mark of the yearly balance, over the rows' names.
    {585, 72, 96},
    // The information bar's pieces: its left end (as wide as the date and the
    // location line), the tile repeated under the buttons, its right end.
    {554, 372, 40}, {555, 16, 40}, {556, 64, 40},
};

// The names a window's layout puts beside its figures, drawn into its
// background at the layout's places (a rectangle of the background, below the
// title strip), so that every figure the window shows says what it is.
const SampleBackgroundCaption kBackgroundCaptions[] = {
    // The players' clan choice: the card on the clan last picked, the names
    // in one column before the figures (right-aligned, all ending at 524).
    {590, 416, 12, 44, 16, "威信"}, {590, 416, 40, 44, 16, "國數"}, {590, 416, 64, 44, 16, "城數"},
    {590, 416, 88, 44, 16, "武將"}, {590, 416, 112, 44, 16, "兵數"},
    // The battle's bar: each army's soldiers and morale (its left end holds
    // every figure of the bar).
    {3022, 326, 8, 22, 16, "兵"}, {3022, 406, 8, 38, 16, "士氣"}, {3022, 598, 8, 22, 16, "兵"},
    {3022, 678, 8, 38, 16, "士氣"},
    // The information bar: the date's year and month.
    {554, 44, 12, 20, 16, "年"}, {554, 84, 12, 20, 16, "月"},
    // The command panel's header over a castle of the player's clan and of another:
    // the clan's prestige, and the other's friendship toward the player.
    {580, 128, 8, 40, 16, "威信"}, {579, 128, 8, 40, 16, "威信"}, {579, 212, 8, 40, 16, "友好"},
    // The prestige window: each part of the clan's prestige.
    {565, 184, 12, 40, 16, "威信"}, {565, 8, 52, 84, 16, "城"}, {565, 8, 76, 84, 16, "大名"},
    {565, 8, 100, 84, 16, "役職"}, {565, 8, 124, 84, 16, "官位"}, {565, 8, 148, 84, 16, "同盟"},
    {565, 8, 172, 84, 16, "京都"}, {565, 8, 196, 84, 16, "詔令"}, {565, 8, 220, 84, 16, "推薦"},
    // The princess window: her husband and her father.
    {557, 24, 136, 40, 16, "丈夫"}, {557, 200, 136, 40, 16, "父親"},
    // The treasure window: what it adds to each kind of ability, and its owner.
    {566, 96, 56, 44, 16, "能力"}, {566, 96, 80, 44, 16, "兵種"}, {566, 96, 104, 44, 16, "職業"},
    {566, 96, 128, 44, 16, "特技"}, {566, 8, 184, 40, 16, "擁有"},
    // The middle map's panels on the clan and the castle last picked.
    {574, 104, 36, 40, 16, "大名"}, {574, 104, 60, 40, 16, "威信"}, {574, 184, 60, 56, 16, "國數"},
    {574, 104, 84, 40, 16, "武將"}, {574, 184, 84, 48, 16, "城數"}, {574, 104, 108, 72, 16, "兵數"},
    {575, 104, 8, 40, 16, "城主"}, {575, 104, 36, 48, 16, "城內"}, {575, 192, 36, 48, 16, "外出"},
    {575, 104, 60, 56, 16, "防禦"}, {575, 104, 84, 40, 16, "士兵"}, {575, 212, 84, 44, 16, "傷兵"},
    {575, 104, 108, 40, 16, "金錢"}, {575, 212, 108, 44, 16, "軍糧"},
    // Commanding a corps: what it carries and its speed.
    {549, 220, 8, 44, 16, "軍糧"}, {549, 220, 40, 44, 16, "金錢"}, {549, 316, 40, 60, 16, "運輸兵"},
    {549, 220, 64, 44, 16, "軍馬"}, {549, 316, 64, 60, 16, "洋槍"}, {549, 332, 144, 44, 16, "速度"},
    // Organising corps: each side's generals, speed, cannons and ironclads,
    // and what its sliders carry.
    {550, 88, 40, 56, 16, "武將數"}, {550, 16, 200, 44, 16, "速度"}, {550, 96, 200, 40, 16, "大砲"},
    {550, 176, 200, 44, 16, "鐵甲船"}, {550, 8, 228, 60, 16, "軍糧"}, {550, 8, 268, 60, 16, "金錢"},
    {550, 8, 300, 60, 16, "運輸兵"}, {550, 8, 332, 60, 16, "軍馬"}, {550, 8, 364, 60, 16, "洋槍"},
    {550, 456, 40, 56, 16, "武將數"}, {550, 384, 200, 44, 16, "速度"}, {550, 464, 200, 40, 16, "大砲"},
    {550, 544, 200, 44, 16, "鐵甲船"}, {550, 376, 228, 60, 16, "軍糧"}, {550, 376, 268, 60, 16, "金錢"},
    {550, 376, 300, 60, 16, "運輸兵"}, {550, 376, 332, 60, 16, "軍馬"}, {550, 376, 364, 60, 16, "洋槍"},
    // The clan's family: the chosen general's abilities beside his face.
    {543, 112, 48, 44, 16, "政治"}, {543, 112, 72, 44, 16, "戰鬥"}, {543, 112, 96, 44, 16, "指揮"},
    {543, 112, 120, 44, 16, "智謀"}, {562, 112, 48, 44, 16, "政治"}, {562, 112, 72, 44, 16, "戰鬥"},
    {562, 112, 96, 44, 16, "指揮"}, {562, 112, 120, 44, 16, "智謀"},
    // The trade: the castle's stores before and after, the merchant's stock
    // and prices, and the treasures sold and bought.
    {530, 4, 64, 40, 16, "金錢"}, {530, 4, 96, 40, 16, "軍糧"}, {530, 4, 128, 40, 16, "軍馬"},
    {530, 4, 160, 40, 16, "洋槍"}, {530, 252, 40, 40, 16, "原有"}, {530, 340, 40, 48, 16, "存量"},
    {530, 396, 40, 56, 16, "賣價"}, {530, 460, 40, 56, 16, "買價"}, {530, 116, 192, 32, 16, "金"},
    {530, 324, 192, 32, 16, "金"}, {530, 424, 192, 44, 16, "剩餘"},
    // The reward: the clan head's and the general's abilities and aptitudes,
    // and the general's loyalty.
    {592, 8, 136, 40, 16, "居城"}, {592, 112, 36, 40, 16, "政治"}, {592, 112, 60, 40, 16, "戰鬥"},
    {592, 112, 84, 40, 16, "指揮"}, {592, 112, 108, 40, 16, "智謀"}, {592, 188, 36, 44, 16, "步兵"},
    {592, 188, 60, 44, 16, "騎兵"}, {592, 188, 84, 44, 16, "槍兵"}, {592, 188, 108, 44, 16, "水軍"},
    {592, 336, 136, 40, 16, "居城"}, {592, 440, 36, 40, 16, "政治"}, {592, 440, 60, 40, 16, "戰鬥"},
    {592, 440, 84, 40, 16, "指揮"}, {592, 440, 108, 40, 16, "智謀"}, {592, 516, 36, 44, 16, "步兵"},
    {592, 516, 60, 44, 16, "騎兵"}, {592, 516, 84, 44, 16, "槍兵"}, {592, 516, 108, 44, 16, "水軍"},
    {592, 500, 136, 40, 16, "忠誠"},
    // Moving generals, sent and summoned: each castle's generals and units,
    // the summoning castle's lord and soldiers, the travel time.
    {560, 448, 388, 52, 16, "武將"}, {560, 536, 388, 44, 16, "部隊"}, {560, 448, 452, 52, 16, "武將"},
    {560, 536, 452, 44, 16, "部隊"}, {560, 464, 484, 76, 16, "所需時間"},
    {593, 440, 392, 36, 16, "城主"}, {593, 440, 416, 36, 16, "武將"}, {593, 440, 440, 36, 16, "部隊"},
    {593, 528, 416, 44, 16, "士兵"}, {593, 528, 440, 44, 16, "傷兵"},
    // The recruitment: the ronin's abilities beside his face.
    {597, 112, 80, 44, 16, "政治"}, {597, 112, 104, 44, 16, "戰鬥"}, {597, 112, 128, 44, 16, "指揮"},
    {597, 112, 152, 44, 16, "智謀"},
    // The clan window.
    {542, 8, 136, 40, 16, "居城"}, {542, 200, 136, 40, 16, "威信"}, {542, 284, 136, 40, 16, "役職"},
    {542, 8, 160, 44, 16, "國數"}, {542, 80, 160, 40, 16, "城數"}, {542, 200, 160, 40, 16, "官位"},
    {542, 8, 184, 40, 16, "武將"}, {542, 80, 184, 40, 16, "兵數"}, {542, 200, 184, 40, 16, "朝廷"},
    {542, 284, 184, 40, 16, "友好"}, {542, 8, 208, 40, 16, "大砲"}, {542, 80, 208, 56, 16, "鐵甲船"},
    {542, 200, 208, 48, 16, "同盟"}, {542, 284, 208, 48, 16, "婚姻"},
    // The castle window: its lord, defence and generals, then the balance's
    // columns and rows (the yearly mark repeats the rows' names).
    {584, 8, 40, 40, 16, "城主"}, {584, 196, 40, 44, 16, "防禦"}, {584, 300, 40, 36, 16, "望樓"},
    {584, 8, 64, 40, 16, "所屬"}, {584, 84, 64, 40, 16, "城內"}, {584, 164, 64, 40, 16, "外出"},
    {584, 252, 64, 60, 16, "未行動"},
    {584, 80, 104, 40, 16, "金錢"}, {584, 128, 104, 40, 16, "軍糧"}, {584, 176, 104, 40, 16, "軍馬"},
    {584, 224, 104, 40, 16, "洋槍"}, {584, 272, 104, 40, 16, "士兵"}, {584, 316, 104, 40, 16, "傷兵"},
    {584, 316, 152, 44, 16, "回復兵"},
    {584, 32, 124, 44, 16, "現在"}, {584, 32, 148, 44, 16, "下月"}, {584, 32, 172, 44, 16, "收入"},
    {584, 32, 196, 44, 16, "支出"},
    {585, 28, 4, 44, 16, "現在"}, {585, 28, 28, 44, 16, "下月"}, {585, 28, 52, 44, 16, "收入"},
    {585, 28, 76, 44, 16, "支出"}, {585, 4, 28, 20, 16, "年"}, {585, 4, 52, 20, 16, "度"},
    // The province window: the holder, the goods' columns and rows, the product and the snow.
    {541, 8, 32, 40, 16, "大名"}, {541, 96, 64, 56, 16, "軍糧"}, {541, 160, 64, 40, 16, "軍馬"},
    {541, 208, 64, 40, 16, "洋槍"}, {541, 8, 88, 84, 16, "流通量"}, {541, 8, 112, 100, 16, "增加量"},
    {541, 8, 136, 100, 16, "價格"}, {541, 80, 168, 40, 16, "特產"}, {541, 196, 172, 64, 16, "降雪機率"},
    // The corps window.
    {551, 8, 64, 60, 16, "武將"}, {551, 112, 64, 52, 16, "機動"}, {551, 8, 88, 44, 16, "軍糧"},
    {551, 8, 120, 44, 16, "金錢"}, {551, 112, 120, 52, 16, "運輸兵"}, {551, 8, 144, 44, 16, "軍馬"},
    {551, 112, 144, 52, 16, "洋槍"},
    // Forming a corps: the members' columns, the totals and what is carried
    // beside the castle's stocks.
    {552, 212, 26, 40, 12, "戰鬥"}, {552, 252, 26, 40, 12, "指揮"}, {552, 296, 26, 48, 12, "兵種"},
    {552, 344, 26, 32, 12, "適性"}, {552, 376, 26, 72, 12, "士兵"}, {552, 524, 26, 40, 12, "大砲"},
    {552, 564, 26, 40, 12, "鐵甲船"},
    {552, 28, 212, 40, 16, "速度"}, {552, 112, 212, 52, 16, "武將數"}, {552, 416, 212, 52, 16, "總兵數"},
    {552, 8, 240, 60, 16, "軍糧"}, {552, 8, 280, 60, 16, "金錢"}, {552, 8, 312, 60, 16, "軍馬"},
    {552, 316, 280, 60, 16, "運輸兵"}, {552, 316, 312, 60, 16, "洋槍"}, {552, 252, 220, 64, 12, "城內存量"},
    {552, 556, 262, 64, 12, "城內存量"}, {552, 472, 240, 60, 16, "可用"},
    // The general's sheet, as information and as a decision: his standing,
    // abilities and troop aptitudes.
    {532, 8, 136, 40, 16, "居城"}, {532, 152, 136, 44, 16, "官位"}, {532, 48, 176, 40, 16, "忠誠"},
    {532, 128, 176, 40, 16, "功勳"}, {532, 204, 176, 44, 16, "仕官"}, {532, 300, 176, 44, 16, "年齡"},
    {532, 24, 216, 40, 16, "政治"}, {532, 24, 240, 40, 16, "戰鬥"}, {532, 24, 264, 40, 16, "指揮"},
    {532, 24, 288, 40, 16, "智謀"}, {532, 68, 366, 40, 16, "步兵"}, {532, 140, 366, 40, 16, "騎兵"},
    {532, 212, 366, 40, 16, "槍兵"}, {532, 284, 366, 40, 16, "水軍"},
    {534, 8, 136, 40, 16, "居城"}, {534, 152, 136, 44, 16, "官位"}, {534, 48, 176, 40, 16, "忠誠"},
    {534, 128, 176, 40, 16, "功勳"}, {534, 204, 176, 44, 16, "仕官"}, {534, 300, 176, 44, 16, "年齡"},
    {534, 24, 216, 40, 16, "政治"}, {534, 24, 240, 40, 16, "戰鬥"}, {534, 24, 264, 40, 16, "指揮"},
    {534, 24, 288, 40, 16, "智謀"}, {534, 68, 366, 40, 16, "步兵"}, {534, 140, 366, 40, 16, "騎兵"},
    {534, 212, 366, 40, 16, "槍兵"}, {534, 284, 366, 40, 16, "水軍"},
    // The battle's unit window: the abilities, the troops and the state, and
    // the label pictures of its formation, strengths and policy.
    {2988, 120, 76, 44, 16, "戰鬥"}, {2988, 120, 100, 44, 16, "指揮"}, {2988, 120, 124, 44, 16, "智謀"},
    {2988, 120, 148, 44, 16, "政治"}, {2988, 208, 76, 44, 16, "兵數"}, {2988, 208, 100, 44, 16, "兵種"},
    {2988, 208, 124, 44, 16, "士氣"}, {2988, 208, 148, 44, 16, "行動"}, {2988, 208, 172, 44, 16, "狀態"},
    {2989, 0, 0, 32, 16, "陣形"}, {2991, 0, 0, 32, 16, "擅長"}, {2993, 0, 0, 32, 16, "棘手"},
    {2995, 0, 0, 32, 16, "快馬"}, {2997, 0, 0, 64, 16, "方針"},
    // The battle's army window: the rows' names between the two armies' figures.
    {3007, 172, 76, 64, 16, "兵數"}, {3007, 172, 108, 64, 16, "部隊數"}, {3007, 172, 140, 64, 16, "士氣"},
    {3007, 172, 172, 64, 16, "軍糧"},
    // The war council: the commander and the count of generals who go out.
    {3002, 8, 12, 56, 16, "主將"}, {3002, 300, 152, 48, 16, "出征"},
    // The sortie: the members' columns, the totals, the castle's stocks.
    {3001, 144, 26, 40, 12, "戰鬥"}, {3001, 184, 26, 40, 12, "指揮"}, {3001, 228, 26, 48, 12, "兵種"},
    {3001, 276, 26, 32, 12, "適性"}, {3001, 308, 26, 144, 12, "士兵"}, {3001, 456, 26, 40, 12, "大砲"},
    {3001, 352, 184, 48, 16, "合計"}, {3001, 124, 220, 40, 16, "軍馬"}, {3001, 236, 220, 44, 16, "大砲"},
    {3001, 12, 244, 52, 16, "士兵"}, {3001, 124, 244, 40, 16, "洋槍"},
    // The command panel: the lord, the generals and the castle's stores.
    {587, 112, 72, 40, 16, "城主"}, {587, 282, 72, 38, 16, "城內"}, {587, 344, 72, 32, 16, "外出"},
    {587, 112, 96, 40, 16, "金錢"}, {587, 112, 120, 40, 16, "軍糧"}, {587, 200, 96, 44, 16, "軍馬"},
    {587, 200, 120, 44, 16, "洋槍"}, {587, 312, 96, 44, 16, "士兵"}, {587, 312, 120, 44, 16, "防禦"},
    // The settings: the rows of indicators.
    {569, 8, 12, 84, 16, "音樂"}, {569, 8, 44, 84, 16, "音效"}, {569, 156, 12, 92, 16, "地圖顯示"},
    {569, 156, 44, 92, 16, "訊息時間"}, {569, 8, 80, 84, 16, "玩家戰鬥"}, {569, 8, 112, 84, 16, "電腦戰鬥"},
    // The plot, court, petition, tribute and diplomacy dialogs: the envoy's
    // travel time, and what the tribute leaves.
    {537, 56, 72, 68, 16, "所需時間"}, {538, 56, 40, 68, 16, "所需時間"}, {539, 56, 72, 68, 16, "所需時間"},
    {540, 56, 96, 68, 16, "所需時間"}, {540, 128, 40, 52, 16, "剩餘"}, {547, 56, 72, 68, 16, "所需時間"},
    {548, 56, 104, 68, 16, "所需時間"},
    // The construction unit's work and its staffing: its generals, how many
    // can build, the castle's gold and how long the work takes.
    {570, 264, 40, 44, 16, "金錢"}, {570, 256, 64, 44, 16, "工期"}, {570, 324, 144, 52, 16, "建設"},
    {572, 20, 232, 56, 16, "武將數"}, {572, 132, 232, 44, 16, "建設"},
    // The development plan and the domestic-work unit.
    {567, 16, 264, 60, 16, "武將數"}, {567, 132, 264, 44, 16, "農業"}, {567, 32, 288, 44, 16, "商業"},
    {567, 132, 288, 44, 16, "建設"}, {567, 256, 252, 44, 16, "工期"}, {567, 356, 252, 80, 16, "費用／城金"},
    {571, 16, 68, 52, 16, "城名"}, {571, 48, 92, 44, 16, "工期"},
};

// Picture buttons: the size of the control that shows them and what they do.
const SampleButtonLook kButtons[] = {
    // The title strip's close and second buttons.
    {37, 16, 16, ""},
    {40, 16, 16, ""},
    // The start choice and the slot panels.
    {355, 192, 32, "載入進度"},
    {356, 192, 32, "從１５４６年３月開始"},
    {357, 192, 32, "從１５６０年５月開始"},
    {358, 192, 32, "從１５７０年９月開始"},
    {359, 192, 32, "從１５８２年３月開始"},
    {354, 96, 24, "中止"},
    // The players' clan choice.
    {368, 100, 24, "決定"},
    {367, 100, 24, "中止"},
    {294, 100, 24, "設定環境"},
    // Buttons the dialogs share, and the message boxes' answers.
    {334, 48, 24, "決定"},
    {226, 48, 24, "中止"},
    {381, 48, 24, "是"},
    {330, 48, 24, "否"},
    // The clan's family: the groom, the bride, the child, the heir.
    {151, 48, 24, "武將"},
    {248, 48, 24, "對象"},
    {382, 48, 24, "養子"},
    {148, 48, 24, "繼承"},
    {232, 48, 24, "關閉"},
    {307, 24, 24, "全"},
    {306, 24, 24, "消"},
    {327, 48, 24, "目標"},
    {233, 48, 24, "大名"},
    {286, 48, 24, "家寶"},
    {322, 32, 24, "移動"},
    {262, 56, 24, "城"},
    {258, 56, 24, "武將"},
    {263, 56, 24, "威信"},
    {236, 56, 24, "同盟"},
    {299, 48, 24, "切換"},
    {237, 48, 24, "敵對"},
    {261, 48, 24, "列傳"},
    {259, 48, 24, "家寶"},
    {260, 48, 24, "公主"},
    // The middle map.
    {292, 48, 24, "全國"},
    {235, 48, 24, "關係"},
    {304, 48, 24, "勢力"},
    {362, 48, 24, "城"},
    {350, 63, 24, "天候"},
    {255, 48, 24, "前往"},
    {254, 72, 24, "一覽"},
    {298, 48, 24, "決定"},
    // The formation change: the previous and next kind, turning left and right.
    {274, 36, 24, "前"},
    {275, 36, 24, "次"},
    {272, 60, 24, "左轉"},
    {273, 60, 24, "右轉"},
    // The personnel dialogs: moving generals (the source, the destination,
    // applying), rewarding (giving, taking back, the treasure and rank modes),
    // recruiting a ronin, the trade's resets and its treasure sales.
    {256, 48, 24, "出發"},
    {257, 48, 24, "目的"},
    {303, 48, 24, "執行"},
    {251, 48, 24, "給予"},
    {147, 48, 24, "沒收"},
    {293, 48, 24, "官位"},
    {342, 48, 24, "浪人"},
    {326, 24, 24, "原"},
    {287, 72, 24, "賣家寶"},
    {288, 72, 24, "買家寶"},
    // The information bar.
    {353, 48, 24, "儲存"},
    {308, 48, 24, "載入"},
    {360, 48, 24, "靜觀"},
    {234, 24, 24, "大名"},
    {364, 24, 24, "城"},
    {153, 24, 24, "武將"},
    {325, 24, 24, "中圖"},
    {372, 24, 24, "小圖"},
    {152, 24, 24, "未動"},
    {249, 24, 24, "本營"},
    // The command panel: moving the map, the four information windows and the commands.
    {363, 48, 24, "移動"},
    {346, 32, 24, "大名"},
    {344, 32, 24, "武將"},
    {345, 32, 24, "國"},
    {349, 32, 24, "城"},
    {171, 40, 40, "軍團"},
    {185, 40, 40, "開發"},
    {190, 40, 40, "建設"},
    {160, 40, 40, "謀略"},
    {200, 40, 40, "內應"},
    {198, 40, 40, "策反"},
    {202, 40, 40, "謠言"},
    {175, 40, 40, "變心"},
    {154, 40, 40, "暗殺"},
    {195, 40, 40, "施計"},
    {170, 40, 40, "外交"},
    {166, 40, 40, "同盟"},
    {192, 40, 40, "婚姻"},
    {217, 40, 40, "收編"},
    {188, 40, 40, "勸告"},
    {197, 40, 40, "餽贈"},
    {215, 40, 40, "毀約"},
    {169, 40, 40, "求援"},
    {161, 40, 40, "朝廷"},
    {187, 40, 40, "官位"},
    {158, 40, 40, "詔令"},
    {219, 40, 40, "討伐"},
    {162, 40, 40, "亂臣"},
    {211, 40, 40, "赦免"},
    {210, 40, 40, "推薦"},
    {189, 40, 40, "進貢"},
    {225, 40, 40, "讒言"},
    {177, 40, 40, "移動"},
    {173, 40, 40, "派遣"},
    {207, 40, 40, "召集"},
    {206, 40, 40, "城"},
    {220, 40, 40, "錄用"},
    {156, 40, 40, "交易"},
    {179, 40, 40, "委任"},
    {164, 40, 40, "大名"},
    {180, 40, 40, "隱居"},
    {168, 40, 40, "聯姻"},
    {223, 40, 40, "養子"},
    {212, 40, 40, "賞罰"},
    {221, 40, 40, "放逐"},
    // The war council: its roles and the formations.
    {371, 48, 24, "出征"},
    {242, 48, 24, "軍師"},
    {253, 48, 24, "軍糧"},
    {238, 48, 24, "副將"},
    {270, 48, 24, "鶴翼"},
    {267, 48, 24, "魚鱗"},
    {266, 48, 24, "雁行"},
    {265, 48, 24, "偃月"},
    {271, 48, 24, "衡軛"},
    {264, 48, 24, "長蛇"},
    {269, 48, 24, "鋒矢"},
    {268, 48, 24, "方圓"},
    // The general editor's skill, tactic and domestic-skill check buttons.
    {329, 48, 24, ""}, {296, 48, 24, ""}, {227, 48, 24, ""}, {374, 48, 24, ""}, {351, 48, 24, ""},
    {250, 48, 24, ""}, {301, 48, 24, ""}, {300, 48, 24, ""}, {331, 48, 24, ""}, {370, 48, 24, ""},
    {297, 48, 24, ""}, {240, 48, 24, ""}, {379, 48, 24, ""},
    {276, 48, 24, "陣形"},
    // The development plan's work buttons and its general buttons.
    {375, 40, 40, "田"},
    {321, 40, 40, "鎮"},
    {377, 40, 40, "特產"},
    {328, 40, 40, "村莊"},
    {291, 40, 40, "鑄造"},
    {339, 40, 40, "市集"},
    {378, 40, 40, "取消"},
    {386, 40, 40, "全消"},
    {332, 48, 24, "進城"},
    {149, 48, 24, "擔當"},
    // The corps dialogs.
    {373, 56, 24, "主將"},
    {352, 56, 24, "參軍"},
    {246, 56, 24, "最大"},
    {302, 40, 40, "攻擊"},
    {247, 40, 40, "編制"},
    {150, 40, 40, "分割"},
    {383, 40, 40, "輸送"},
    {380, 40, 40, "尾追"},
    {376, 40, 40, "待機"},
    {239, 40, 40, "移動"},
    {366, 72, 24, "初始狀態"},
    {305, 24, 24, "左"},
    {341, 24, 24, "右"},
    {241, 48, 24, "會合"},
    // The battle's bar.
    {3011, 48, 24, "左"},
    {3012, 48, 24, "右"},
    {3014, 24, 24, "小"},
    {3008, 24, 24, "情"},
    {3010, 24, 24, "覽"},
    {3009, 24, 24, "軍"},
    {3013, 48, 24, "靜觀"},
    // The battle's commands: the groups, their commands, the attack kinds.
    {318, 40, 40, "攻擊"},
    {317, 40, 40, "計謀"},
    {193, 40, 40, "混亂"},
    {159, 40, 40, "挑撥"},
    {176, 40, 40, "放火"},
    {205, 40, 40, "挫氣"},
    {201, 40, 40, "擾陣"},
    {167, 40, 40, "相殘"},
    {174, 40, 40, "流言"},
    {157, 40, 40, "惑亂"},
    {315, 40, 40, "快馬"},
    {182, 40, 40, "陣形"},
    {178, 40, 40, "恢復"},
    {347, 40, 40, "開城"},
    {191, 40, 40, "鼓舞"},
    {209, 40, 40, "出征"},
    {348, 40, 40, "內應"},
    {196, 40, 40, "勸降"},
    {319, 40, 40, "建設"},
    {203, 40, 40, "柵欄"},
    {165, 40, 40, "土牆"},
    {172, 40, 40, "破壞"},
    {184, 40, 40, "越牆"},
    {313, 40, 40, "武裝"},
    {155, 40, 40, "步兵"},
    {199, 40, 40, "長槍"},
    {224, 40, 40, "弓兵"},
    {316, 40, 40, "方針"},
    {194, 40, 40, "進攻"},
    {208, 40, 40, "防守"},
    {204, 40, 40, "入陣"},
    {214, 40, 40, "後退"},
    {320, 40, 40, "撤退"},
    {314, 40, 40, "中止"},
    {222, 40, 40, "普通"},
    {218, 40, 40, "突擊"},
    {216, 40, 40, "洋槍"},
    {181, 40, 40, "齊攻"},
    {213, 40, 40, "大砲"},
    {183, 40, 40, "全隊"},
    {163, 40, 40, "中止"},
    // The construction unit's works.
    {229, 40, 40, "築城"},
    {290, 40, 40, "修建"},
    {230, 40, 40, "治水"},
    {324, 40, 40, "鋪路"},
    {243, 40, 40, "廢除"},
    {280, 40, 40, "移動"},
    {285, 40, 40, "待命"},
};

// Indicators: four phases side by side, unlit, lit (the chosen position),
// lit again and unavailable: the game level's toggles and the settings' rows.
const SampleButtonLook kIndicators[] = {
    {369, 48, 24, "初級"}, {277, 48, 24, "高級"},
    {335, 24, 24, "開"},   {333, 24, 24, "關"},   {244, 24, 24, "快"}, {252, 24, 24, "中"}, {337, 24, 24, "慢"},
    {281, 56, 24, "觀戰"}, {284, 56, 24, "詢問"}, {279, 56, 24, "委任略"}, {283, 56, 24, "略過"},
    {282, 56, 24, "只看結果"},
};

const SampleButtonLook* FindIndicator(int id)
{
    for (const SampleButtonLook& i : kIndicators)
        if (i.id == id)
            return &i;
    return nullptr;
}

// Marks of one picture: a castle's status (idle ronin, a merchant, a
// typhoon), its delegation policy, a province's snow and harvest, a clan's
// ties, a corps' confusion.
const SampleButtonLook kMarks[] = {
    {431, 24, 24, "浪"},       {440, 24, 24, "商"},       {443, 24, 24, "颱"},       {432, 24, 24, "盟"},
    {433, 24, 24, "婚"},       {563, 32, 24, "亂臣"},     {564, 32, 24, "討伐"},     {445, 24, 24, "亂"},
    {435, 96, 24, "委任內政"}, {437, 96, 24, "委任支援"}, {436, 96, 24, "積極攻勢"}, {438, 96, 24, "消極攻勢"},
    {430, 32, 32, "大雪"},     {421, 32, 32, "飢饉"},     {425, 32, 32, "凶作"},     {401, 32, 32, "豐作"},
};

const SampleButtonLook* FindMark(int id)
{
    for (const SampleButtonLook& m : kMarks)
        if (m.id == id)
            return &m;
    return nullptr;
}

// The general sheet's icons: two phases side by side, lit (he has the skill,
// tactic or formation) and dark, each with its name; the delegation's
// choices the same way, lit for the one chosen.
const SampleButtonLook kSheetIcons[] = {
    {429, 48, 24, "農業"}, {439, 48, 24, "商業"}, {420, 48, 24, "建設"}, {444, 48, 24, "錄用"},
    {399, 48, 24, "外交"}, {427, 48, 24, "忍者"}, {419, 48, 24, "劍客"}, {397, 48, 24, "茶人"},
    {442, 48, 24, "僧侶"}, {434, 48, 24, "連發"}, {400, 48, 24, "火箭"}, {423, 48, 24, "突騎"},
    {422, 48, 24, "騎鐵"}, {416, 40, 40, "鶴翼"}, {413, 40, 40, "魚鱗"}, {412, 40, 40, "雁行"},
    {411, 40, 40, "偃月"}, {418, 40, 40, "衡軛"}, {410, 40, 40, "長蛇"}, {415, 40, 40, "鋒矢"},
    {414, 40, 40, "方圓"},
    {405, 40, 40, "直轄"}, {406, 40, 40, "積極"}, {407, 40, 40, "消極"}, {404, 40, 40, "內政"},
    {403, 40, 40, "支援"},
};

const SampleButtonLook* FindSheetIcon(int id)
{
    for (const SampleButtonLook& i : kSheetIcons)
        if (i.id == id)
            return &i;
    return nullptr;
}

struct TitleLook {
    int id;
    const char* caption;
};
// The title pictures of the windows built so far, shown in their title strip.
const TitleLook kTitles[] = {
    {52, "武將情報"}, {54, "未行動武將"}, {55, "列傳"},     {57, "選擇目標"}, {60, "中地圖"},
    {63, "大名情報"}, {73, "軍團情報"},   {79, "公主情報"}, {88, "威信"},     {89, "家寶情報"},
    {99, "設定環境"}, {108, "國情報"},    {110, "載入進度"}, {118, "儲存進度"}, {121, "委任"},
    {122, "城情報"},  {124, "城名"},      {129, "小地圖"},   {139, "版本情報"},
    {41, "部隊情報"}, {42, "部隊一覽"},   {44, "軍團情報"},  {48, "小地圖"},
    {45, "軍議"},
    {92, "開發"},     {93, "開發部隊"},   {102, "建設部隊"},
    {101, "建設部隊"}, {103, "編組"},     {111, "鋪路"},     {113, "選擇目標"},
    {115, "內應"},    {114, "策反"},      {117, "謠言"},     {77, "變心"},     {50, "暗殺"},
    {106, "施計"},    {95, "官位"},       {58, "詔令"},      {119, "赦免"},
    {134, "討伐"},    {59, "亂臣"},       {130, "推薦"},     {143, "讒言"},    {100, "進貢"},
    {66, "同盟"},     {105, "婚姻"},      {133, "收編"},     {98, "勸告"},     {112, "餽贈"},
    {132, "毀約"},    {68, "求援"},
    {43, "出陣"},     {46, "選擇方向"},   {49, "陣形"},      {51, "交易"},     {53, "武將一覽"},
    {61, "國一覽"},   {65, "選擇大名"},   {67, "聯姻"},      {69, "軍團命令"}, {70, "軍團編制"},
    {71, "軍團武將"}, {72, "軍團編組"},   {74, "組成軍團"},  {78, "武將命名"}, {81, "公主命名"},
    {83, "俘虜"},     {87, "繼承人"},     {127, "賞罰"},     {135, "錄用"},    {136, "放逐"},
    {142, "養子"},    {76, "派遣"},     {85, "移動"},      {128, "召集"},
    // The record lists: a chooser's title, then the list's own.
    {56, "選擇武將"}, {125, "選擇城"},   {123, "城一覽"},   {138, "選擇部隊"}, {137, "部隊一覽"},
    {141, "選擇役職"}, {140, "役職一覽"}, {64, "大名一覽"}, {62, "選擇國"},   {82, "選擇公主"},
    {80, "公主一覽"}, {91, "選擇家寶"}, {90, "家寶一覽"}, {97, "選擇官位"}, {96, "官位一覽"},
};

const TitleLook* FindTitle(int id)
{
    for (const TitleLook& t : kTitles)
        if (t.id == id)
            return &t;
    return nullptr;
}

// Palette entries of the sample palette's colour cube.
constexpr uint8_t Cube(int r, int g, int b) { return uint8_t(10 + r * 36 + g * 6 + b); }
// The background captions' ink: warm, apart from the figures' near-white.
constexpr uint8_t kBackgroundInk = Cube(5, 4, 2);

void FillRect(PictureEntry& e, int x0, int y0, int x1, int y1, uint8_t v)
{
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < int(e.height); ++y)
        for (int x = x0 < 0 ? 0 : x0; x < x1 && x < int(e.width); ++x)
            e.pixels[size_t(y) * e.width + size_t(x)] = v;
}

// A raised (or sunk) edge of one pixel around the rectangle.
void Bevel(PictureEntry& e, int x0, int y0, int x1, int y1, uint8_t light, uint8_t dark)
{
    FillRect(e, x0, y0, x1, y0 + 1, light);
    FillRect(e, x0, y0, x0 + 1, y1, light);
    FillRect(e, x0, y1 - 1, x1, y1, dark);
    FillRect(e, x1 - 1, y0, x1, y1, dark);
}

// A dark lacquered panel with a light double rim and a faint weave, so that
// texts in light colours read on it.
// A piece of a bar drawn end to end (the information bar's, the battle's):
// one tone for all pieces, the rims along the bar's length and only at the
// ends across it.
PictureEntry BarPiece(int id, uint32_t w, uint32_t h)
{
    PictureEntry e;
    e.width = w;
    e.height = h;
    e.pixels.resize(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            e.pixels[size_t(y) * w + x] = ((x / 4 + y / 4) % 2) ? Cube(1, 1, 2) : Cube(1, 1, 1);
    FillRect(e, 0, 0, int(w), 1, Cube(4, 4, 3));
    FillRect(e, 0, int(h) - 1, int(w), int(h), Cube(0, 0, 0));
    if (id == 554 || id == 3022)
        FillRect(e, 0, 0, 1, int(h), Cube(4, 4, 3));
    if (id == 556 || id == 3024)
        FillRect(e, int(w) - 1, 0, int(w), int(h), Cube(0, 0, 0));
    return e;
}

bool IsBarPiece(int id) { return (id >= 554 && id <= 556) || (id >= 3022 && id <= 3024); }

PictureEntry Background(int id, uint32_t w, uint32_t h)
{
    PictureEntry e;
    if (IsBarPiece(id)) {
        e = BarPiece(id, w, h);
    } else {
        e.width = w;
        e.height = h;
        e.pixels.resize(size_t(w) * h);
        const int tone = id % 3;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                e.pixels[size_t(y) * w + x] =
                    ((x / 4 + y / 4) % 2) ? Cube(1, 1, 1 + tone % 2) : Cube(1, 1 + tone / 2, 1);
        Bevel(e, 0, 0, int(w), int(h), Cube(4, 4, 3), Cube(0, 0, 0));
        Bevel(e, 2, 2, int(w) - 2, int(h) - 2, Cube(0, 0, 0), Cube(3, 3, 2));
    }
    for (const SampleBackgroundCaption& c : kBackgroundCaptions)
        if (c.background == id)
            DrawCaption(e, c.left, c.top, c.width, c.height, c.caption, kBackgroundInk, c.height >= 16 ? 16 : 12);
    return e;
}

// A message box's frame: 3 x 3 tiles of 24, a light double rim on the edge
// tiles around a dark middle, so that the box's light text reads on it.
PictureEntry MessageFrame(int id)
{
    PictureEntry e;
    e.width = e.height = 72;
    e.pixels.resize(72 * 72);
    for (uint32_t y = 0; y < 72; ++y)
        for (uint32_t x = 0; x < 72; ++x)
            e.pixels[size_t(y) * 72 + x] = ((x / 4 + y / 4) % 2) ? Cube(0, 0, 1 + id % 2) : Cube(0, 1, 2);
    Bevel(e, 0, 0, 72, 72, Cube(5, 5, 4), Cube(1, 1, 1));
    Bevel(e, 1, 1, 71, 71, Cube(4, 4, 3), Cube(0, 0, 0));
    Bevel(e, 4, 4, 68, 68, Cube(0, 0, 0), Cube(4, 4, 2));
    return e;
}

// Four states side by side: normal, pressed, focused, disabled.
PictureEntry Button(const SampleButtonLook& look)
{
    const int fw = look.frameWidth, fh = look.frameHeight;
    PictureEntry e;
    e.width = uint32_t(fw * 4);
    e.height = uint32_t(fh);
    e.pixels.assign(size_t(e.width) * e.height, 0);
    const int glyph = fh >= 32 || (fw >= 40 && fh >= 24 && std::strlen(look.caption) <= 2u * uint32_t(fw / 16)) ? 16 : 12;
    for (int s = 0; s < 4; ++s) {
        const int left = s * fw;
        const bool pressed = s == 1, disabled = s == 3;
        const uint8_t face = disabled ? Cube(2, 2, 2) : pressed ? Cube(3, 2, 1) : Cube(4, 3, 1);
        FillRect(e, left, 0, left + fw, fh, face);
        if (pressed)
            Bevel(e, left, 0, left + fw, fh, Cube(1, 1, 0), Cube(5, 5, 3));
        else
            Bevel(e, left, 0, left + fw, fh, Cube(5, 5, 3), Cube(1, 1, 0));
        if (s == 2)
            Bevel(e, left + 1, 1, left + fw - 1, fh - 1, Cube(5, 5, 0), Cube(5, 5, 0));
        const uint8_t ink = disabled ? Cube(3, 3, 3) : Cube(0, 0, 0);
        const int shift = pressed ? 1 : 0;
        if (look.caption[0])
            DrawCaption(e, left + shift, shift, fw, fh, look.caption, ink, glyph);
        else
            FillRect(e, left + fw / 3, fh / 3, left + fw - fw / 3, fh - fh / 3, ink);
    }
    return e;
}

PictureEntry SheetIcon(const SampleButtonLook& look)
{
    const int fw = look.frameWidth, fh = look.frameHeight;
    PictureEntry e;
    e.width = uint32_t(fw * 2);
    e.height = uint32_t(fh);
    e.pixels.assign(size_t(e.width) * e.height, 0);
    for (int phase = 0; phase < 2; ++phase) {
        const int left = phase * fw;
        const bool lit = phase == 0;
        FillRect(e, left, 0, left + fw, fh, lit ? Cube(5, 4, 2) : Cube(1, 1, 1));
        Bevel(e, left, 0, left + fw, fh, lit ? Cube(5, 5, 4) : Cube(2, 2, 2), Cube(0, 0, 0));
        DrawCaption(e, left, 0, fw, fh, look.caption, lit ? Cube(0, 0, 0) : Cube(2, 2, 2), 16);
    }
    return e;
}

// The message popups' pause button: two phases of 40 x 24, running (a click
// pauses) and paused (a click goes on).
constexpr int kPauseGraphic = 338, kPauseWidth = 40, kPauseHeight = 24;
const char* const kPauseCaptions[2] = {"暫停", "繼續"};

PictureEntry PauseButton()
{
    PictureEntry e;
    e.width = uint32_t(kPauseWidth * 2);
    e.height = uint32_t(kPauseHeight);
    e.pixels.assign(size_t(e.width) * e.height, 0);
    for (int phase = 0; phase < 2; ++phase) {
        const int left = phase * kPauseWidth;
        FillRect(e, left, 0, left + kPauseWidth, kPauseHeight, phase ? Cube(5, 4, 1) : Cube(4, 3, 1));
        Bevel(e, left, 0, left + kPauseWidth, kPauseHeight, Cube(5, 5, 3), Cube(1, 1, 0));
        DrawCaption(e, left, 0, kPauseWidth, kPauseHeight, kPauseCaptions[phase], Cube(0, 0, 0), 16);
    }
    return e;
}

PictureEntry Mark(const SampleButtonLook& look)
{
    PictureEntry e;
    e.width = uint32_t(look.frameWidth);
    e.height = uint32_t(look.frameHeight);
    e.pixels.assign(size_t(e.width) * e.height, Cube(3, 1, 0));
    Bevel(e, 0, 0, look.frameWidth, look.frameHeight, Cube(5, 3, 1), Cube(1, 0, 0));
    DrawCaption(e, 0, 0, look.frameWidth, look.frameHeight, look.caption, Cube(5, 5, 4), 16);
    return e;
}

PictureEntry Indicator(const SampleButtonLook& look)
{
    const int fw = look.frameWidth, fh = look.frameHeight;
    PictureEntry e;
    e.width = uint32_t(fw * 4);
    e.height = uint32_t(fh);
    e.pixels.assign(size_t(e.width) * e.height, 0);
    for (int phase = 0; phase < 4; ++phase) {
        const int left = phase * fw;
        const bool lit = phase == 1 || phase == 2, unavailable = phase == 3;
        FillRect(e, left, 0, left + fw, fh, lit ? Cube(5, 4, 1) : Cube(1, 1, 1));
        Bevel(e, left, 0, left + fw, fh, lit ? Cube(5, 5, 4) : Cube(3, 3, 2), Cube(0, 0, 0));
        const uint8_t ink = lit ? Cube(0, 0, 0) : unavailable ? Cube(2, 2, 2) : Cube(4, 4, 3);
        DrawCaption(e, left, 0, fw, fh, look.caption, ink, 16);
    }
    return e;
}

// A middle-map marker: rings open in the middle (index 0) so that the crest
// under them shows, pins and the owner marks filled; the ready list's marks
// three squares of their own colours.
PictureEntry Marker(int id, uint32_t w, uint32_t h)
{
    PictureEntry e;
    e.width = w;
    e.height = h;
    e.pixels.assign(size_t(w) * h, 0);
    if (id == 396) {
        const uint8_t marks[3] = {Cube(0, 0, 4), Cube(4, 0, 0), Cube(0, 4, 0)};
        for (int f = 0; f < 3; ++f)
            FillRect(e, f * 12 + 2, 2, f * 12 + 10, 10, marks[f]);
        return e;
    }
    const uint8_t colour = id == 394 ? Cube(5, 5, 0) : id == 395 ? Cube(0, 5, 5) : id == 389 ? Cube(0, 5, 0)
                         : id == 390 ? Cube(5, 5, 5) : id == 393 ? Cube(5, 0, 5) : id == 391 ? Cube(5, 0, 0)
                         : id == 392 ? Cube(0, 0, 5) : id == 398 ? Cube(3, 3, 3) : Cube(2, 2, 2);
    const bool ring = id == 389 || id == 390 || (id >= 393 && id <= 395);
    const bool pin = id == 391 || id == 392;
    for (int y = 0; y < int(h); ++y)
        for (int x = 0; x < int(w); ++x) {
            const int dx = 2 * x + 1 - int(w), dy = 2 * y + 1 - int(h), r2 = dx * dx + dy * dy;
            const int outer = int(w * w);
            bool on;
            if (ring)
                on = x < 2 || y < 2 || x >= int(w) - 2 || y >= int(h) - 2;
            else if (pin)
                on = r2 <= outer / 4 || (std::abs(dx) <= 1 && dy > 0);
            else
                on = r2 <= outer * 3 / 4;
            if (on)
                e.pixels[size_t(y) * w + size_t(x)] = colour;
        }
    return e;
}

}  // namespace

const char* SampleTitleCaption(int id)
{
    const TitleLook* t = FindTitle(id);
    return t ? t->caption : nullptr;
}

std::vector<const char*> SampleWindowCaptions()
{
    std::vector<const char*> all;
    for (const SampleButtonLook& b : kButtons)
        if (b.caption[0])
            all.push_back(b.caption);
    for (const TitleLook& t : kTitles)
        all.push_back(t.caption);
    for (const SampleBackgroundCaption& c : kBackgroundCaptions)
        all.push_back(c.caption);
    for (const SampleButtonLook& i : kSheetIcons)
        all.push_back(i.caption);
    for (const SampleButtonLook& i : kIndicators)
        all.push_back(i.caption);
    for (const SampleButtonLook& m : kMarks)
        all.push_back(m.caption);
    for (const char* c : kPauseCaptions)
        all.push_back(c);
    return all;
}

std::vector<SampleBackgroundCaption> SampleBackgroundCaptions(int backgroundId)
{
    std::vector<SampleBackgroundCaption> found;
    for (const SampleBackgroundCaption& c : kBackgroundCaptions)
        if (c.background == backgroundId)
            found.push_back(c);
    return found;
}

uint8_t SampleBackgroundInk() { return kBackgroundInk; }

const SampleButtonLook* FindSampleButton(int id)
{
    for (const SampleButtonLook& b : kButtons)
        if (b.id == id)
            return &b;
    return nullptr;
}

bool SampleWindowPictureSize(int id, uint32_t& width, uint32_t& height)
{
    for (const BackgroundSize& b : kBackgrounds)
        if (b.id == id) {
            width = b.width;
            height = b.height;
            return true;
        }
    if (const SampleButtonLook* b = FindSampleButton(id)) {
        width = uint32_t(b->frameWidth * 4);
        height = uint32_t(b->frameHeight);
        return true;
    }
    if (const SampleButtonLook* i = FindSheetIcon(id)) {
        width = uint32_t(i->frameWidth * 2);
        height = uint32_t(i->frameHeight);
        return true;
    }
    if (const SampleButtonLook* i = FindIndicator(id)) {
        width = uint32_t(i->frameWidth * 4);
        height = uint32_t(i->frameHeight);
        return true;
    }
    if (const SampleButtonLook* m = FindMark(id)) {
        width = uint32_t(m->frameWidth);
        height = uint32_t(m->frameHeight);
        return true;
    }
    if (id == kPauseGraphic) {
        width = uint32_t(kPauseWidth * 2);
        height = uint32_t(kPauseHeight);
        return true;
    }
    if ((id >= 28 && id <= 31) || (id >= 33 && id <= 36)) {
        // The title strip's pieces, the game's (28-31) and the battle windows'
        // (33-36): left end, after the title, middle, right end; an inactive
        // row over an active one.
        const int piece = id >= 33 ? id - 33 : id - 28;
        width = piece == 1 ? 8 : piece == 2 ? 24 : 16;
        height = 48;
        return true;
    }
    if (id >= 530 && id <= 599)
        if (const kit::SamplePictureSize* registered = kit::FindSamplePictureSize(id)) {
            width = registered->width;  // a dialog's background registered at its layout's size
            height = registered->height;
            return true;
        }
    if (FindTitle(id)) {
        width = 128;  // as high as the title strip; wider where a dialog's size was registered
        height = 24;
        if (const kit::SamplePictureSize* registered = kit::FindSamplePictureSize(id))
            width = registered->width, height = registered->height;
        return true;
    }
    if (id >= 144 && id <= 146) {
        width = height = 72;  // message frames: 3 x 3 tiles of 24
        return true;
    }
    if ((id >= 389 && id <= 395) || id == 398 || id == 424) {
        width = height = 24;  // the middle map's markers, rings and pins
        return true;
    }
    if (id == 396) {
        width = 36;  // the ready list's three marks of 12 x 12
        height = 12;
        return true;
    }
    if (id == 311 || id == 312 || id == 309 || id == 310) {
        width = 552;  // a save slot, and the frame over the chosen one
        height = 24;
        return true;
    }
    return false;
}

PictureEntry SampleWindowPicture(int id)
{
    if (const SampleButtonLook* b = FindSampleButton(id))
        return Button(*b);
    if (const SampleButtonLook* i = FindSheetIcon(id))
        return SheetIcon(*i);
    if (const SampleButtonLook* i = FindIndicator(id))
        return Indicator(*i);
    if (const SampleButtonLook* m = FindMark(id))
        return Mark(*m);
    if (id == kPauseGraphic)
        return PauseButton();
    uint32_t w = 0, h = 0;
    SampleWindowPictureSize(id, w, h);
    if ((id >= 28 && id <= 31) || (id >= 33 && id <= 36)) {
        PictureEntry e;
        e.width = w;
        e.height = h;
        e.pixels.assign(size_t(w) * h, 0);
        FillRect(e, 0, 0, int(w), 24, Cube(1, 1, 1));
        FillRect(e, 0, 24, int(w), 48, id >= 33 ? Cube(2, 0, 0) : Cube(0, 0, 2));  // the battle's in red
        for (int row = 0; row < 2; ++row) {
            FillRect(e, 0, row * 24, int(w), row * 24 + 1, Cube(3, 3, 3));
            FillRect(e, 0, row * 24 + 23, int(w), row * 24 + 24, Cube(0, 0, 0));
        }
        return e;
    }
    if (const TitleLook* t = FindTitle(id)) {
        // A dark plate with the window's name in light glyphs.
        PictureEntry e;
        e.width = w;
        e.height = h;
        e.pixels.assign(size_t(w) * h, Cube(0, 0, 1));
        Bevel(e, 0, 0, int(w), int(h), Cube(2, 2, 3), Cube(0, 0, 0));
        DrawCaption(e, 0, 0, int(w), int(h), t->caption, Cube(5, 5, 4), 16);
        return e;
    }
    if ((id >= 389 && id <= 398) || id == 424)
        return Marker(id, w, h);
    if (id >= 144 && id <= 146)
        return MessageFrame(id);
    if (id >= 309 && id <= 312) {
        PictureEntry e;
        e.width = w;
        e.height = h;
        e.pixels.assign(size_t(w) * h, 0);
        if (id >= 311)  // the slot: a sunk bar, the text drawn over it
            Bevel(e, 0, 0, int(w), int(h), Cube(3, 3, 2), Cube(0, 0, 0));
        else  // the frame: a bright ring, open in the middle
            Bevel(e, 0, 0, int(w), int(h), Cube(5, 5, 0), Cube(5, 5, 0)), Bevel(e, 1, 1, int(w) - 1, int(h) - 1, Cube(5, 4, 0), Cube(5, 4, 0));
        return e;
    }
    return Background(id, w, h);
}

int DrawCaption(PictureEntry& e, int left, int top, int width, int height, const char* big5, uint8_t ink,
                int glyphSize)
{
    const size_t bytes = std::strlen(big5);
    int count = 0;
    for (size_t i = 0; i < bytes; ++i, ++count)
        if (uint8_t(big5[i]) >= 0x80 && i + 1 < bytes)
            ++i;
    // Two pixels between glyphs; smaller glyphs when the large ones do not fit.
    if (glyphSize > 12 && count * (glyphSize + 1) > width - 4)
        glyphSize = 12;
    const int advance = glyphSize + (glyphSize > 12 ? 1 : 0);
    int x = left + (width - count * advance + (advance - glyphSize)) / 2;
    const int y0 = top + (height - glyphSize) / 2;
    int drawn = 0;
    for (size_t i = 0; i < bytes; ++i, x += advance) {
        uint16_t code = uint8_t(big5[i]);
        if (code >= 0x80 && i + 1 < bytes)
            code = uint16_t(code << 8 | uint8_t(big5[++i]));
        const uint16_t* rows = FindKitGlyph(code, glyphSize);
        if (!rows)
            continue;
        for (int r = 0; r < glyphSize; ++r)
            for (int c = 0; c < glyphSize; ++c)
                if (rows[r] >> (glyphSize - 1 - c) & 1) {
                    const int px = x + c, py = y0 + r;
                    if (px >= 0 && py >= 0 && px < int(e.width) && py < int(e.height)) {
                        e.pixels[size_t(py) * e.width + size_t(px)] = ink;
                        ++drawn;
                    }
                }
    }
    return drawn;
}

}  // namespace vkkit
