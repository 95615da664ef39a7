#pragma once
// The kinship check's data: the tree of a general's relatives as the dialog
// shows it, and the answers of the general record's kinship tests against a
// general or a princess of the tree. Nothing here changes a record.
#include "platform/core/String.h"
#include "world/Handles.h"

#include <vector>

enum : int { kDevKinLabel = -1, kDevKinGeneral = 0, kDevKinPrincess = 1 };

struct DevKinNode {
    CString text;
    int kind = kDevKinLabel;  // a label or a number carries no record
    int id = -1;
    std::vector<DevKinNode> children;
};

// The tree of the picked general: his fathers, wife, brothers and sisters and
// children, each relative expanded once; then, under a clan, the clan's
// generals as plain items. An invalid general gives an empty root.
DevKinNode BuildDevKinTree(CBushouHandle picked);

// The result lines ("%-30s : %ld") of the picked general's tests against a
// general (26 lines) or a princess (21 lines).
std::vector<CString> DevKinTestLines(CBushouHandle picked, CBushouHandle selected);
std::vector<CString> DevKinHimeTestLines(CBushouHandle picked, CHimeHandle selected);
