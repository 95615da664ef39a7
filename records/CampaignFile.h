#pragma once
// A whole scenario or saved-game file, read into memory and checked before
// anything in the running campaign changes: its length, its header, every
// record checksum and the values of the two blocks that carry none. Only a
// file that passed every check resets the world and fills it, so a refused
// load leaves the campaign as it was.
//
// Saving writes the temporary file beside the target and replaces the target
// in one step, so a failed or interrupted save keeps the previous file.

#include "platform/core/String.h"
#include "records/SaveHeader.h"

#include <cstdint>
#include <memory>
#include <string>

class CWorld;
class CWorldBodyProgress;

namespace savefile {
// Refusal texts shown to the player.
extern const char kCannotOpen[];      // with the file name
extern const char kWrongLength[];
extern const char kNoMemory[];
extern const char kDamaged[];
extern const char kScenarioDiffers[];
extern const char kCannotCreate[];    // with the file name
extern const char kSaved[];
extern const char kTempName[];       // what older saves left behind
} // namespace savefile

class CCampaignImage {
public:
    // Any scenario number is taken.
    enum { AnyScenario = -1 };

    CCampaignImage();
    ~CCampaignImage();
    CCampaignImage(const CCampaignImage&) = delete;
    CCampaignImage& operator=(const CCampaignImage&) = delete;

    // Reads and checks the file; false with the refusal text in `status`.
    bool Read(const char* path, int scenario, CString& status);
    // Checks a whole file already in memory the same way.
    bool Take(const uint8_t* bytes, size_t length, int scenario, CString& status);

    const CSaveHeader& GetHeader() const { return m_header; }
    // The unscrambled body; null until a file passed.
    const uint8_t* GetBody() const { return m_body.get(); }

    // Resets the world and fills it from the body; false when a reader still
    // found a damaged record (the world is then partly filled).
    bool Apply(CWorld& world, CWorldBodyProgress* progress = nullptr) const;

    // The checks of the unscrambled body alone.
    static bool CheckBody(const uint8_t* body, int scenario, CString& status);

private:
    // Takes the header and the still scrambled body when both pass.
    bool Accept(const uint8_t* header, std::unique_ptr<uint8_t[]> body, int scenario, CString& status);

    CSaveHeader m_header;
    std::unique_ptr<uint8_t[]> m_body;
};

// The temporary file a save into `path` writes before it replaces the file.
std::string SaveTempPath(const char* path);

// Writes the world with the player text into the file; false with the failure
// text in `status`, the previous file of that name kept.
bool WriteCampaignFile(CWorld& world, const char* path, const char* playerText, CString& status,
                       CWorldBodyProgress* progress = nullptr);
