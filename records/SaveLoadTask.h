#pragma once
// Every file operation on a campaign is one task pushed by its caller with an
// operation code: start a scenario, load or save a slot, the automatic saves.
// The task runs a load or save child, shows the outcome and returns; the
// caller reads IsCampaignLoaded afterwards.
//
// A load reads and checks the whole file first; the world is reset and filled
// only from a file that passed, so a refused load leaves the campaign running.

#include "platform/core/String.h"
#include "records/CampaignFile.h"
#include "world/GameProcess.h"

class CSaveLoadTask : public CGameProcess {
public:
    enum {
        LoadSlot0 = 0,      // 0-9
        SaveSlot0 = 10,     // 10-19
        StartScenario0 = 20, // 20-23
        AutoSave0 = 24,     // 24-35, by the month that ended
        EndOfGameSave = 36,
        Finish = 38,
    };
    enum { StatusBytes = 512 };

    CSaveLoadTask(CProcess* parent, int code);
    ~CSaveLoadTask() override;

    bool CanStart() override { return true; }
    void Step() override;
    char* GetStatusText() { return m_status; }
    int GetCode() const { return m_code; }

    // The file an operation reads or writes; empty for none.
    static CString GetFileName(int code);

private:
    void SetStatus(const char* text);

    int m_code;
    int m_stage;
    char m_status[StatusBytes];
    bool m_closeState;
};

// Reads and checks the file when it is linked; its one step fills the world.
class CLoadGameTask : public CGameProcess {
public:
    // scenario: the number the file must carry, or CCampaignImage::AnyScenario.
    CLoadGameTask(CSaveLoadTask* parent, const char* fileName, int scenario);
    ~CLoadGameTask() override;
    bool CanStart() override;
    void Step() override;
    void OnEnd() override;

private:
    CSaveLoadTask* m_task;
    CString m_fileName;
    int m_scenario;
    CCampaignImage m_image;
    bool m_progressOpen = false;
};

// Writes the world into the file in its one step.
class CSaveGameTask : public CGameProcess {
public:
    CSaveGameTask(CSaveLoadTask* parent, const char* fileName);
    ~CSaveGameTask() override;
    bool CanStart() override;
    void Step() override;
    void OnEnd() override;

private:
    CSaveLoadTask* m_task;
    CString m_fileName;
    bool m_progressOpen = false;
};

bool IsCampaignLoaded();
// Whether the last task's load got as far as resetting the world; a load
// refused before that leaves the running campaign as it was.
bool HasLoadResetWorld();
void SetCampaignLoaded();
void ClearCampaignLoaded();

// Whether one of the ten slot files exists; looked up once and kept until a
// save or a slot load forgets it.
bool AnySavedGameExists();
void ForgetSavedGames();
// The slot's description, or "未使用" with false when the file does not open.
bool ReadSlotDescription(CString& out, int slot);
// Shows what it finds wrong with the reference scenario and the slot file;
// the load goes ahead in any case. Always false.
bool CheckFileVersions(const char* fileName);
// The game state's player text when usable, else the header's default.
void GetPlayerTextForSave(CString& out);
void StorePlayerText(const char* text);
