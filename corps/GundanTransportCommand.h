#pragma once
// A corps carries its goods to another castle of its house, hands them over
// there and breaks up: its generals go home.

#include "corps/GundanCommand.h"

class CGundanTransportCommand : public CGundanCommand {
public:
    CGundanTransportCommand(CProcess* parent, CGundanUnitHandle corps, CShiroHandle castle);
    // The castle the members store.
    CGundanTransportCommand(CProcess* parent, CGundanUnitHandle corps);
    CGundanTransportCommand(CProcess* parent, const CUnitSetup& setup, CShiroHandle castle);
    CGundanTransportCommand(CProcess* parent, const CGundanGoods& goods, CBushouHandle general, CShiroHandle castle);
    ~CGundanTransportCommand() override;

    void OnActivate() override;
    // "輸送目標無效。", "不能輸送至所屬城。", 3056
    bool CheckSubject() override;
    // On the castle's cell or next to it.
    bool IsReady() override;
    void Execute() override;

    CShiroHandle GetTargetShiro() const { return m_castle; }
    // Merit for what arrived and how far it came: 0 to 14.
    int GetDeliveryMerit(int gold, int rations, int horses, int guns, int soldiers) const;

private:
    CShiroHandle m_castle;
};
