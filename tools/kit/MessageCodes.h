#pragma once
// The byte code's vocabulary, shared by the assembler and the dump.
#include <cstdint>

namespace msgcode {

// Structure tokens are 0x05 0x05 k.
const uint8_t kTokIf = 4;
const uint8_t kTokEnd = 5;
const uint8_t kTokOpen = 6;
const uint8_t kTokClose = 7;
const uint8_t kTokElse = 8;
const uint8_t kTokElseIf = 9;

// An attribute byte b names row (b - 50) mod 256, and must be 32 or more.
const int kAttrBias = 50;
const int kMaxRowLow = 205;   // rows 0..205 are bytes 50..255
const int kMinRowHigh = 238;  // rows 238..255 are bytes 32..49

struct RefKind {
    const char* name;
    int base;     // term code of slot 0
    int maxSlot;  // the term codes reach slots 0 to 8
};
const RefKind kRefKinds[] = {
    {"person", 1, 8},    {"castle", 11, 8}, {"treasure", 21, 8}, {"post", 31, 8},
    {"province", 41, 8}, {"rank", 51, 8},   {"daimyo", 61, 8},
};

struct ArgKind {
    const char* name;
    int base;
};
const ArgKind kArgKinds[] = {{"num", 101}, {"text", 111}};

enum SysOperands { SysNone, SysExpr, SysPerson, SysTwoPersons };
struct SysValue {
    const char* name;
    int code;
    SysOperands operands;
};
const SysValue kSysValues[] = {
    {"chance", 201, SysExpr},          {"seedchance", 202, SysExpr},
    {"rand", 203, SysExpr},            {"seedrand", 204, SysExpr},
    {"affinity", 205, SysTwoPersons},  {"parentchild", 206, SysTwoPersons},
    {"siblings", 207, SysTwoPersons},  {"bloodline", 208, SysTwoPersons},
    {"married", 209, SysTwoPersons},   {"kin", 210, SysPerson},
    {"year", 211, SysNone},            {"season", 212, SysNone},
    {"month", 213, SysNone},           {"friendship", 214, SysTwoPersons},
    {"flag11", 215, SysNone},          {"flag0", 216, SysNone},
    {"pooled", 217, SysPerson},        {"variant", 218, SysNone},
};

}  // namespace msgcode
