#pragma once
// Commands issued from one castle (recruitment, treasure and merchant trade,
// delegation, the player's move and summon, the computer's castle steps).
// Each concrete command brings its own step machine, typically a dialog
// followed by pushed commands.

#include "commands/Command.h"

class CShiroCommand : public CCommand {
public:
    CShiroCommand(CProcess* parent, CShiroHandle castle);
    // The computer player's castle steps give a type.
    CShiroCommand(CProcess* parent, int type, CShiroHandle castle);
    ~CShiroCommand() override;

    void Step() override = 0;
    // "城未設定", "沒有可以執行指令的武將。"
    bool CheckSubject() override;

    CShiroHandle GetShiro() const { return m_shiro; }
    // The castle's owner; the null daimyo without a castle.
    CDaimyouHandle GetDaimyou() const;
    // The owner's own general; the null general without an owner.
    CBushouHandle GetDaimyouBushou() const;

private:
    CShiroHandle m_shiro;
};

// Castle-list callbacks: a main castle of the daimyo with that id (-1: of any
// daimyo), and a castle attribute as a sort key.
int IsMainShiroOf(CShiroHandle castle, int32_t daimyouId);
int32_t GetShiroAttribute(CShiroHandle castle, int32_t attribute);
