#include "battle/model/WarManager.h"

#include "battle/model/WarButai.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarStateMachine.h"

#include <memory>

namespace {
std::unique_ptr<CWarManager>& Current()
{
    static std::unique_ptr<CWarManager> manager;
    return manager;
}
} // namespace

CWarManager* CWarManager::Get()
{
    std::unique_ptr<CWarManager>& manager = Current();
    if (!manager)
        manager.reset(new CWarManager);
    return manager.get();
}

bool CWarManager::Exists() { return Current() != nullptr; }

void CWarManager::Destroy() { Current().reset(); }

CWarManager::~CWarManager()
{
    delete m_gundans[0];
    delete m_gundans[1];
}

void CWarManager::Start(int climate, CWarStateMachine* stateMachine, CVesk5WarView* view)
{
    m_weather.Init(climate, m_province);
    m_stateMachine = stateMachine;
    m_view = view;
    m_settingUp = 0;
}

void CWarManager::CreateGundans(CGundanUnitHandle a, CGundanUnitHandle b)
{
    (void)a;
    (void)b;
    for (int i = 0; i < 2; ++i) {
        delete m_gundans[i];
        m_gundans[i] = new CWarGundan(this, i);
    }
}

CWarGundan* CWarManager::GetOtherGundan(const CWarGundan* army) const
{
    if (army == m_gundans[0])
        return m_gundans[1];
    return m_gundans[0];
}

CWarGundan* CWarManager::GetEnemyGundan(const CWarButai* unit) const
{
    return unit ? GetOtherGundan(unit->GetOwnGundan()) : nullptr;
}

CWarButai* CWarManager::SetSelectedButai(CWarButai* unit)
{
    CWarButai* before = m_selected;
    m_selected = unit;
    return before;
}

CWarButai* CWarManager::GetButaiAt(CPoint cell) const
{
    if (cell.x < 0 || cell.y < 0)
        return nullptr;
    for (CWarGundan* army : m_gundans) {
        if (!army)
            continue;
        CWarButaiPtrList& field = army->GetFieldList();
        for (POSITION pos = field.GetHeadPosition(); pos;) {
            CWarButai* unit = field.GetNext(pos);
            if (unit && unit->GetCell() == cell)
                return unit;
        }
    }
    return nullptr;
}

int CWarManager::IsSiege() const
{
    return (m_gundans[0] && m_gundans[0]->HasCastle()) || (m_gundans[1] && m_gundans[1]->HasCastle());
}

int CWarManager::IsCastleArmyButai(const CWarButai* unit) const
{
    return unit && unit->GetOwnGundan() && unit->GetOwnGundan()->HasCastle();
}

void CWarManager::ShowMessage(const char* text, int kind)
{
    if (m_stateMachine)
        m_stateMachine->ShowText(text, kind);
}
