#pragma once
// Commands issued by a daimyo as a whole (marriage, reward and punishment,
// adoption, retirement and heir, exile, the computer's daimyo steps). Each
// concrete command brings its own step machine.

#include "commands/Command.h"

class CDaimyouCommand : public CCommand {
public:
    CDaimyouCommand(CProcess* parent, CDaimyouHandle daimyou);
    ~CDaimyouCommand() override;

    void Step() override = 0;
    // "未設定大名", "大名武將無效"
    bool CheckSubject() override;

    CDaimyouHandle GetDaimyou() const { return m_daimyou; }
    // The clan head.
    CBushouHandle GetDaimyouBushou() const;

private:
    CDaimyouHandle m_daimyou;
};
