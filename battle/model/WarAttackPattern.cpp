#include "battle/model/WarAttackPattern.h"

namespace {
WarAttackPatternMaker& Maker()
{
    static WarAttackPatternMaker maker = nullptr;
    return maker;
}
} // namespace

void SetWarAttackPatternMaker(WarAttackPatternMaker maker) { Maker() = maker; }

CWarAttackPattern* CreateWarAttackPattern(int kind)
{
    return Maker() && kind >= 0 && kind < kPatternKinds ? Maker()(kind) : nullptr;
}

bool CWarAttackPatternList::AddKind(int kind)
{
    CWarAttackPattern* pattern = CreateWarAttackPattern(kind);
    if (!pattern)
        return false;
    m_patterns.push_back(pattern);
    return true;
}

int CWarAttackPatternList::RemoveKind(int kind)
{
    int removed = 0;
    for (size_t i = m_patterns.size(); i-- > 0;) {
        if (m_patterns[i]->GetPatternKind() == kind) {
            delete m_patterns[i];
            m_patterns.erase(m_patterns.begin() + static_cast<long>(i));
            ++removed;
        }
    }
    return removed;
}

void CWarAttackPatternList::RemoveAll()
{
    for (CWarAttackPattern* p : m_patterns)
        delete p;
    m_patterns.clear();
}

int CWarAttackPatternList::CountKind(int kind) const
{
    int n = 0;
    for (const CWarAttackPattern* p : m_patterns)
        n += p->GetPatternKind() == kind;
    return n;
}
