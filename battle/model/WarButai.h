#pragma once
// The interface through which all battle code talks to one battle unit. A unit
// is a chain: a head (what the army lists hold), role wrappers, and the
// concrete unit at the end. Callers always call the head; a link either
// answers an operation or forwards it inward. Battle units are referred to by
// address; every one that exists answers valid.
//
// They also answer the record interface, so the battle's unit list shows them
// in columns like records.

#include "platform/core/Geometry.h"
#include "runtime/DataObject.h"
#include "world/HandleLists.h"
#include "world/Handles.h"

class CWarAreaMask;
class CWarAttackPatternList;
class CWarButaiKind;
class CWarButaiStatus;
class CWarButaiWrapper;
class CWarGundan;
class CWarMeireiMap;
class CWarPointList;
class CWarSituation;
class CWarStateMachine;
class CWarViewButai;
class CWarViewManager;

// Data-view columns.
const int kWarButaiColumns = 32;
const char* GetButaiFieldName(int column);
int GetButaiFieldWidth(int column);
int GetButaiFieldAlign(int column);

class CWarButai : public CDataObject {
public:
    CWarButai() = default;
    ~CWarButai() override = default;
    CWarButai(const CWarButai&) = delete;
    CWarButai& operator=(const CWarButai&) = delete;

    int GetKindTag() const { return GetTypeId(); }
    int32_t GetId() const override { return 0; }
    void SetId(int32_t id) override { (void)id; }
    // A sort key: 2147483647 for a text column, -1 outside 0..31 or without a general.
    int32_t GetAttrValue(int column) const override;
    const char* GetAttrText(int column) const override;

#define VK_BUTAI_OP(R, N, P, A, C, D) \
    virtual R N P C { D }
#include "battle/model/WarButaiOps.h"
#undef VK_BUTAI_OP
};

// A mode passed on by a link that grants a command: only a refusal stays.
inline int GrantMode(int mode) { return mode == 2 ? 2 : 1; }
// A link that refuses a command passes on the refusal whatever it was asked with.
inline int Forbid(int mode)
{
    (void)mode;
    return 2;
}
