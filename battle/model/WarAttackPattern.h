#pragma once
// The seven kinds of attack a unit can make and a unit's list of them. The
// combat of each kind is the attack patterns' own; until they are registered
// no pattern can be made, and a list asked to add one stays as it is.

#include <cstddef>
#include <vector>

class CWarButai;

enum {
    kPatternTsuujou = 0,   // normal attack
    kPatternTaihou = 1,    // cannon
    kPatternYumi = 2,      // bow
    kPatternIssei = 3,     // joint assault
    kPatternTeppou = 4,    // gun
    kPatternTotsugeki = 5, // charge
    kPatternJinkei = 6,    // formation attack
    kPatternKinds = 7,
};

class CWarAttackPattern {
public:
    virtual ~CWarAttackPattern() = default;
    virtual int GetPatternKind() const = 0;
    // One attack; false when a commander-in-chief fell in the exchange.
    virtual bool Execute(CWarButai* attacker, CWarButai* defender) = 0;
};

// Makes the pattern of a kind; null when the kind has no maker.
typedef CWarAttackPattern* (*WarAttackPatternMaker)(int kind);
void SetWarAttackPatternMaker(WarAttackPatternMaker maker);
CWarAttackPattern* CreateWarAttackPattern(int kind);

// Owns its patterns.
class CWarAttackPatternList {
public:
    CWarAttackPatternList() = default;
    ~CWarAttackPatternList() { RemoveAll(); }
    CWarAttackPatternList(const CWarAttackPatternList&) = delete;
    CWarAttackPatternList& operator=(const CWarAttackPatternList&) = delete;

    // A new pattern of the kind at the end; false when none could be made.
    bool AddKind(int kind);
    // Deletes every pattern of the kind; answers how many went.
    int RemoveKind(int kind);
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_patterns.size()); }
    int CountKind(int kind) const;
    CWarAttackPattern* GetAt(int i) const { return m_patterns[static_cast<size_t>(i)]; }

private:
    std::vector<CWarAttackPattern*> m_patterns;
};
