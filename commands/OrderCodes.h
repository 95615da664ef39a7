#pragma once
// The order codes: one numbering for the order a general carries from turn
// to turn, the order of a unit (its commander's) and the type of the command
// that carries a general's or a corps' order out. Their names and paces are
// the general record's (GetOrderName, GetOrderPace in world/Bushou.h); codes
// 41-58 only name the command groups in lists and are never stored.
//
// The order phases rebuild a command from every stored order through the
// builders registered here. The command families register their own codes
// (RegisterOrderFamilies); a code no family serves (1-17 for a general, the
// group names) gives no command.

#include "world/Handles.h"

class CCommand;
class CProcess;

enum EOrderCode {
    ORDER_NONE = 0,
    ORDER_ATTACK = 1,
    ORDER_ORGANIZE = 2,
    ORDER_TRANSPORT = 3,
    ORDER_PURSUE = 4,
    ORDER_SPLIT = 5,
    ORDER_DESTROY = 6,
    ORDER_CLEAR_LAND = 7,
    ORDER_BUILD_TOWN = 8,
    ORDER_BUILD_VILLAGE = 9,
    ORDER_BUILD_FOUNDRY = 10,
    ORDER_BUILD_SPECIALTY = 11,
    ORDER_BUILD_MARKET = 12,
    ORDER_FLOOD_CONTROL = 13,
    ORDER_BUILD_CASTLE = 14,
    ORDER_REPAIR = 15,
    ORDER_PAVE_ROAD = 16,
    ORDER_DEMOLISH = 17,
    ORDER_BETRAYAL = 18,
    ORDER_INCITE = 19,
    ORDER_RUMOUR = 20,
    ORDER_DEFECT = 21,
    ORDER_ASSASSINATE = 22,
    ORDER_RUSE = 23,
    ORDER_ALLIANCE = 24,
    ORDER_MARRIAGE = 25,
    ORDER_ABSORB = 26,
    ORDER_ADVISE = 27,
    ORDER_GIFT = 28,
    ORDER_BREAK_TREATY = 29,
    ORDER_HELP = 30,
    ORDER_COURT_RANK = 31,
    ORDER_EDICT = 32,
    ORDER_SUBJUGATION = 33,
    ORDER_TRAITOR = 34,
    ORDER_PARDON = 35,
    ORDER_RECOMMEND = 36,
    ORDER_TRIBUTE = 37,
    ORDER_SLANDER = 38,
    ORDER_MOVE = 39,
    ORDER_RETURN = 40,
    ORDER_FIRST_GROUP_NAME = 41,
    ORDER_LAST_GROUP_NAME = 58,
    ORDER_CODE_COUNT = 59,
};

// The families of codes.
inline bool IsGundanOrder(int code) { return code >= ORDER_ATTACK && code <= ORDER_DESTROY; }
inline bool IsNaiseiDevelopOrder(int code) { return code >= ORDER_CLEAR_LAND && code <= ORDER_BUILD_MARKET; }
inline bool IsNaiseiWorkOrder(int code) { return code >= ORDER_FLOOD_CONTROL && code <= ORDER_DEMOLISH; }
inline bool IsBouryakuOrder(int code) { return code >= ORDER_BETRAYAL && code <= ORDER_RUSE; }
inline bool IsGaikouOrder(int code) { return code >= ORDER_ALLIANCE && code <= ORDER_HELP; }
inline bool IsChouteiOrder(int code) { return code >= ORDER_COURT_RANK && code <= ORDER_SLANDER; }
inline bool IsGroupNameCode(int code) { return code >= ORDER_FIRST_GROUP_NAME && code <= ORDER_LAST_GROUP_NAME; }

// Who asks for a command: the general factory (both phases), or the unit
// factory of the post-turn or of the pre-turn phase, whose corps variants
// differ.
enum EOrderFactory {
    ORDER_FACTORY_BUSHOU = 0,
    ORDER_FACTORY_POST_TURN_UNIT = 1,
    ORDER_FACTORY_PRE_TURN_UNIT = 2,
    // The player's order phase for the corps orders that ask the player for
    // their details (organise and split); its other orders use slot 1.
    ORDER_FACTORY_PLAYER_UNIT = 3,
    ORDER_FACTORY_COUNT = 4,
};

// Which form of its command an order takes; the phases' factories choose it.
enum EOrderVariant {
    // The command reads its targets from the commander's stored order itself.
    ORDER_VARIANT_STORED = 0,
    // Aimed at the explicit targets of the request, so that the command's
    // check sees whether they still exist (the pre-turn phase; general orders).
    ORDER_VARIANT_TARGETS = 1,
    // A unit without an order goes back to atCastle, its commander's castle.
    ORDER_VARIANT_HOME = 2,
    // The development of atCastle, the castle the phase is visiting: the
    // command takes that castle's domestic-work unit itself.
    ORDER_VARIANT_DEVELOP = 3,
};

// What a factory hands a builder.
struct COrderRequest {
    CProcess* phase = nullptr;  // the new command's parent
    int code = ORDER_NONE;
    CBushouHandle general;      // the general, or the unit's commander
    CUnitHandle unit;           // unit factories only
    CShiroHandle castle;        // the castle the phase is processing
    int variant = ORDER_VARIANT_STORED;
    // The unit as either kind; the null handle of the kind it is not.
    CGundanUnitHandle corps;
    CNaiseiUnitHandle naisei;
    // The stored order's targets: only the one its target kind names is set.
    CBushouHandle targetGeneral;
    CDaimyouHandle targetDaimyou;
    CShiroHandle targetCastle;
    CGundanUnitHandle targetCorps;
    CNaiseiUnitHandle targetNaisei;
    // The castle a move goes back to or a development works for.
    CShiroHandle atCastle;
};

// A new command on the heap for the request, or none when this builder does
// not serve it (a unit of another kind, a target gone).
typedef CCommand* (*OrderCommandBuilder)(const COrderRequest& request);

// Builders of one slot are asked in the order they were registered; the first
// command made wins. Codes outside 0-58 are ignored.
void RegisterOrderBuilder(int factory, int firstCode, int lastCode, OrderCommandBuilder builder);
void UnregisterOrderBuilder(int factory, int firstCode, int lastCode, OrderCommandBuilder builder);
// The command for the request, or none when no registered builder makes one.
CCommand* BuildOrderCommand(int factory, const COrderRequest& request);

// Registers every command family that is built; run once, before the first
// command is built. Defined with the game's parts (shell/GameParts.cpp), the
// one place that knows every family.
void RegisterOrderFamilies();
