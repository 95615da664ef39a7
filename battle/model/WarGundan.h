#pragma once
// One side of a battle: the castle it defends (if any) and its five unit
// lists. The lists hold the units' chain heads and own them.

#include "world/HandleLists.h"
#include "world/Handles.h"

class CWarManager;

class CWarGundan {
public:
    enum { FieldList = 0, CapturedList = 1, ReserveList = 2, DefeatedList = 3, RetreatedList = 4, ListCount = 5 };

    CWarGundan(CWarManager* manager, int index) : m_manager(manager), m_index(index) {}
    // Deletes every unit of the five lists.
    virtual ~CWarGundan();
    CWarGundan(const CWarGundan&) = delete;
    CWarGundan& operator=(const CWarGundan&) = delete;

    CWarManager* GetManager() const { return m_manager; }
    int GetIndex() const { return m_index; }

    void SetCastle(CShiroHandle castle) { m_castle = castle; }
    CShiroHandle GetCastleHandle() const { return m_castle; }
    // The army defends a castle.
    int HasCastle() const;

    // List n (0..4), or null.
    CWarButaiPtrList* GetList(int n) { return n >= 0 && n < ListCount ? &m_lists[n] : nullptr; }
    CWarButaiPtrList& GetFieldList() { return m_lists[FieldList]; }
    CWarButaiPtrList& GetCapturedList() { return m_lists[CapturedList]; }
    CWarButaiPtrList& GetReserveList() { return m_lists[ReserveList]; }
    CWarButaiPtrList& GetDefeatedList() { return m_lists[DefeatedList]; }
    CWarButaiPtrList& GetRetreatedList() { return m_lists[RetreatedList]; }

private:
    CWarManager* m_manager;
    int m_index;
    CShiroHandle m_castle;
    CWarButaiPtrList m_lists[ListCount];
};
