/*
 * Carries out one campaign file operation as a chain of steps. CSaveLoadTask moves through
 * m_stage, switches to a load or save child and continues when the child switches back to it. A
 * child reports through two channels: a failure text in the parent's status buffer, and the
 * file-wide loaded flag, which the parent's ending and later callers read. A load child checks the
 * file in CanStart and fills the world in Step, so the order of those two matters. The remaining
 * functions answer questions about slot files and supply the player's text.
 */
#include "records/SaveLoadTask.h"

#include "records/CountryDistance.h"
#include "records/GameState.h"
#include "runtime/GameFile.h"
#include "runtime/UiSink.h"
#include "world/Validity.h"
#include "world/World.h"
#include "world/WorldFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
// A successful save sets this too, so after a task it means that the operation succeeded, not only
// that a load did.
bool g_campaignLoaded = false;
bool g_worldReset = false;  // a load of the current task has begun to fill the world
int g_savedGames = -1; // -1 not looked up, 0 none, 1 at least one

const int kShownType = 58;

// The progress window repaints before every batch of records.
class CSinkProgress : public CWorldBodyProgress {
public:
    void OnBatch(int visited) override { GetUiSink().AdvanceSaveProgress(visited); }
};

// The caller's flag makes opening and closing repeatable: OnEnd and the destructor both close, and
// only the first of them reaches the sink.
void OpenProgress(bool& open)
{
    if (open)
        return;
    GetUiSink().OpenSaveProgress();
    open = true;
}

void CloseProgress(bool& open)
{
    if (!open)
        return;
    open = false;
    GetUiSink().CloseSaveProgress();
}

void SlotFileName(char* out, size_t size, int slot)
{
    // Slots count from 0 and files from 1, so slot 0 is SAVEDA01.VRD. GetFileName must keep the
    // same pattern.
    std::snprintf(out, size, "SAVEDA%02d.VRD", slot + 1);
}
} // namespace

bool IsCampaignLoaded() { return g_campaignLoaded; }
bool HasLoadResetWorld() { return g_worldReset; }
void SetCampaignLoaded() { g_campaignLoaded = true; }
void ClearCampaignLoaded() { g_campaignLoaded = false; }

// Loading and saving a slot lead to the same file: codes 3 and 13 both give SAVEDA04.VRD.
// Scenarios and automatic saves count from 0, so 21 gives SCEDA01.VRD and 24 gives
// _AUTOSAVE00.VRD.
CString CSaveLoadTask::GetFileName(int code)
{
    CString name;
    if (code >= LoadSlot0 && code < LoadSlot0 + 10)
        name.Format("SAVEDA%02d.VRD", code - LoadSlot0 + 1);
    else if (code >= SaveSlot0 && code < SaveSlot0 + 10)
        name.Format("SAVEDA%02d.VRD", code - SaveSlot0 + 1);
    else if (code >= StartScenario0 && code < StartScenario0 + 4)
        name.Format("SCEDA%02d.VRD", code - StartScenario0);
    else if (code >= AutoSave0 && code < AutoSave0 + 12)
        name.Format("_AUTOSAVE%02d.VRD", code - AutoSave0);
    else if (code == EndOfGameSave)
        name = "_SAVEDA01.VRD";
    return name;
}

CSaveLoadTask::CSaveLoadTask(CProcess* parent, int code)
    : CGameProcess(parent), m_code(code), m_stage(1), m_closeState(GetUiSink().EnableMainWindowClose(false))
{
    std::memset(m_status, 0, sizeof m_status);
    // Both flags are shared by all tasks, so an earlier outcome must not be taken for this one's.
    ClearCampaignLoaded();
    g_worldReset = false;
}

CSaveLoadTask::~CSaveLoadTask()
{
    // A task made while a modal dialog held the Close item (its loop ran the
    // command) outlives that hold: giving back "greyed" then would grey the
    // item for good. Only a task that greyed the item itself enables it again.
    if (m_closeState)
        GetUiSink().EnableMainWindowClose(true);
}

void CSaveLoadTask::SetStatus(const char* text)
{
    std::snprintf(m_status, sizeof m_status, "%s", text ? text : "");
}

// Loads check the whole file before the world is reset (in the load child), so
// a refused file leaves the campaign running and the caller may go on with it.
void CSaveLoadTask::Step()
{
    // The preparation runs once and falls through, so stage 2 is handled in the same call.
    if (m_stage == 1) {
        m_stage = 2;
        GetUiSink().RewriteCompletionRecord();
        ClearCampaignLoaded();
        std::memset(m_status, 0, sizeof m_status);
    }
    const CString name = GetFileName(m_code);
    if (m_code >= LoadSlot0 && m_code < LoadSlot0 + 10) {
        if (m_stage == 2) {
            // The windows of the running campaign go before the slot's.
            CUiSink& sink = GetUiSink();
            sink.HighlightSmallMapRect(false);
            // Asked before the windows are closed, so that the map can be shown again afterwards.
            const bool smallMap = sink.IsSmallMapShown();
            sink.CloseInfoWindows();
            if (smallMap)
                sink.ShowSmallMap(true);
            sink.FocusCastle(-1, false, false);
            m_stage = 3;
        } else if (m_stage == 3) {
            CheckFileVersions(name);
            // Set before the switch, so that the step after the child's return continues with the
            // clean-up. The result of the version check is not used; the child decides whether the
            // file is accepted.
            m_stage = 5;
            SwitchTo(new CLoadGameTask(this, name, CCampaignImage::AnyScenario), true);
        } else if (m_stage == 5) {
            // With an error code the removal does not throw, and a missing file is no error.
            std::error_code ignored;
            std::filesystem::remove(savefile::kTempName, ignored);
            ForgetSavedGames();
            // Only the code changes. The stage stays at 5, and the ending uses it to tell a load
            // from a save, which stays at 4.
            m_code = Finish;
        }
        return;
    }
    if ((m_code >= SaveSlot0 && m_code < SaveSlot0 + 10) || (m_code >= AutoSave0 && m_code <= EndOfGameSave)) {
        if (m_stage == 2) {
            m_stage = 4;
            SwitchTo(new CSaveGameTask(this, name), true);
        } else if (m_stage == 4) {
            // After a failure the status already holds the child's text, which must not be
            // overwritten.
            if (IsCampaignLoaded())
                SetStatus(savefile::kSaved);
            ForgetSavedGames();
            m_code = Finish;
        }
        return;
    }
    if (m_code >= StartScenario0 && m_code < StartScenario0 + 4) {
        if (m_stage == 2) {
            m_stage = 3;
        } else if (m_stage == 3) {
            m_stage = 5;
            // The scenario number must match the one in the file: code 22 opens SCEDA02.VRD and
            // expects scenario 2.
            SwitchTo(new CLoadGameTask(this, name, m_code - StartScenario0), true);
        } else if (m_stage == 5) {
            m_code = Finish;
        }
        return;
    }
    // Finish, and any code that names no operation.
    if (!IsCampaignLoaded() && m_status[0])
        ShowNotice(m_status, kShownType);
    else if (m_stage == 4 && m_status[0])
        ShowMessage(m_status, kShownType);
    else if (m_stage == 5 && IsCampaignLoaded()) {
        // These follow a successful load or scenario start only; a save ends at stage 4 and never
        // gets here.
        LoadCountryDistances();
        LoadCountryExtents();
    }
    m_stage = 1;
    SwitchTo(GetParent(), false);
}

CLoadGameTask::CLoadGameTask(CSaveLoadTask* parent, const char* fileName, int scenario)
    : CGameProcess(parent), m_task(parent), m_fileName(fileName), m_scenario(scenario)
{
}

// A refusal changes only the parent's status text and the loaded flag. The world is untouched and
// g_worldReset keeps the false set by the task's constructor.
bool CLoadGameTask::CanStart()
{
    CString status;
    if (!m_image.Read(m_fileName, m_scenario, status)) {
        std::snprintf(m_task->GetStatusText(), CSaveLoadTask::StatusBytes, "%s", static_cast<const char*>(status));
        ClearCampaignLoaded();
        return false;
    }
    // Opened only once the file has passed, so a refused load shows no progress window.
    OpenProgress(m_progressOpen);
    return true;
}

CLoadGameTask::~CLoadGameTask() { CloseProgress(m_progressOpen); }

void CLoadGameTask::OnEnd() { CloseProgress(m_progressOpen); }

void CLoadGameTask::Step()
{
    CWorld* world = GetCurrentWorld();
    CSinkProgress progress;
    // Set before Apply, because an Apply that fails may already have changed the world, and
    // HasLoadResetWorld must then say so.
    g_worldReset = world != nullptr;
    if (world && m_image.Apply(*world, &progress)) {
        SetCampaignLoaded();
    } else {
        std::snprintf(m_task->GetStatusText(), CSaveLoadTask::StatusBytes, "%s", savefile::kDamaged);
        ClearCampaignLoaded();
    }
    SwitchTo(GetParent(), false);
}

CSaveGameTask::CSaveGameTask(CSaveLoadTask* parent, const char* fileName)
    : CGameProcess(parent), m_task(parent), m_fileName(fileName)
{
}

CSaveGameTask::~CSaveGameTask() { CloseProgress(m_progressOpen); }

bool CSaveGameTask::CanStart()
{
    OpenProgress(m_progressOpen);
    return true;
}

void CSaveGameTask::OnEnd() { CloseProgress(m_progressOpen); }

void CSaveGameTask::Step()
{
    CWorld* world = GetCurrentWorld();
    CString text, status;
    GetPlayerTextForSave(text);
    CSinkProgress progress;
    if (world && WriteCampaignFile(*world, m_fileName, text, status, &progress)) {
        SetCampaignLoaded();
    } else {
        // The "%s" keeps a percent sign in the text from being read as a format.
        std::snprintf(m_task->GetStatusText(), CSaveLoadTask::StatusBytes, "%s", static_cast<const char*>(status));
        ClearCampaignLoaded();
    }
    SwitchTo(GetParent(), false);
}

bool AnySavedGameExists()
{
    // A known answer is returned without touching the disk. Otherwise the first slot file that
    // opens settles it; its contents are not looked at.
    if (g_savedGames >= 0)
        return g_savedGames == 1;
    for (int slot = 0; slot < 10; ++slot) {
        char name[32];
        SlotFileName(name, sizeof name, slot);
        CGameFile file;
        if (file.Open(name, kGameFileRead)) {
            file.Close();
            g_savedGames = 1;
            return true;
        }
    }
    g_savedGames = 0;
    return false;
}

void ForgetSavedGames()
{
    g_savedGames = -1;
}

bool ReadSlotDescription(CString& out, int slot)
{
    char name[32];
    SlotFileName(name, sizeof name, slot);
    CGameFile file;
    // The range test comes first, so slot 12 never opens the SAVEDA13.VRD that its name would
    // give.
    if (slot < 0 || slot > 9 || !file.Open(name, kGameFileRead)) {
        // IsSlotDescriptionLoadable and SaveAsksOverwrite recognise an empty slot by this exact
        // text.
        out = "未使用";
        return false;
    }
    CSaveHeader header;
    try {
        // The result is not needed: a wrong tag has already put the refusal text into the
        // description. If the read throws, the header is still cleared and the description comes
        // out empty.
        header.Read(file);
    } catch (CFileException* e) {
        e->Delete();
    }
    header.GetDescription(out);
    return true;
}

namespace {
// The version a file's header carries; -1 when it does not open, kNoHeader
// when it is too short to hold a header at all.
enum { kNoHeader = -2 };
int FileVersion(const char* name)
{
    CGameFile file;
    if (!file.Open(name, kGameFileRead))
        return -1;
    CSaveHeader header;
    try {
        // Tested before reading, since a short file would be zero-filled and its version 0 could
        // not be told from that of a full-length header without digits.
        if (file.GetLength() < savefile::HeaderSize)
            return kNoHeader;
        header.Read(file);
    } catch (CFileException* e) {
        e->Delete();
        return 0;
    }
    return header.GetVersion();
}
} // namespace

bool CheckFileVersions(const char* fileName)
{
    CString text;
    // Below zero covers a reference file that does not open as well as one too short for a header.
    const int reference = FileVersion("SCEDA01.VRD");
    if (reference < 0)
        GetUiSink().ShowMessage("無法打開劇本檔案。", 0);
    else if (reference != savefile::kVersion)
        GetUiSink().ShowMessage("請更新劇本檔案。", 0);
    const int version = FileVersion(fileName);
    // An empty or cut-off file carries no version to be wrong: the load
    // refuses it as the damaged file it is.
    if (version == kNoHeader)
        return false;
    if (version < 0) {
        text.Format("無法打開數據檔案[%s]。", fileName);
        GetUiSink().ShowMessage(text, 0);
    } else if (version != savefile::kVersion) {
        // Version 0, from a failed read or a header without digits, is reported here as well.
        text.Format("數據檔案[%s]是未對應的版本的數據檔案。", fileName);
        GetUiSink().ShowMessage(text, 0);
    }
    return false;
}

void GetPlayerTextForSave(CString& out)
{
    CGameStateHandle state(0);
    if (IsValidGameState(state) && state->IsPlayerTextUsable()) {
        out = state->GetPlayerText();
        return;
    }
    // The temporary header only composes the text from the game state; no file is involved.
    CSaveHeader().MakeDefaultPlayerText(out);
}

void StorePlayerText(const char* text)
{
    CGameStateHandle state(0);
    if (IsValidGameState(state))
        state->SetPlayerText(text);
}
