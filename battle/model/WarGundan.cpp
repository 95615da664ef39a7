#include "battle/model/WarGundan.h"

#include "battle/model/WarButai.h"
#include "world/Validity.h"

CWarGundan::~CWarGundan()
{
    for (CWarButaiPtrList& list : m_lists) {
        while (!list.IsEmpty())
            delete list.RemoveHead();
    }
}

int CWarGundan::HasCastle() const { return IsValidShiro(m_castle) ? 1 : 0; }
