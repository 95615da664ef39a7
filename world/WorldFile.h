#pragma once
// The world's side of a campaign file body: every record written in file order,
// and the two load passes, values first in file order, then the links in an
// order of their own (every record exists before any link to it is made).
//
// The passes run in batches (20 generals, 100 records of any other kind, the
// game state alone); the optional hook is called before every batch with the
// number of records visited so far, so a progress window can repaint.

#include <cstdint>

class CWorld;

class CWorldBodyProgress {
public:
    virtual ~CWorldBodyProgress() = default;
    virtual void OnBatch(int visited) = 0;
};

// Record visits of a whole load (both passes), the progress range.
enum { WorldLoadVisits = 38080 };

// Fills the body (497004 bytes) from the world.
void SaveWorldBody(CWorld& world, uint8_t* body, CWorldBodyProgress* progress = nullptr);

// Both passes over a body the caller has checked, then the after-load step when
// every record was sound. False when a first-pass reader reported a damaged
// record; the world is then partly filled and the after-load step has not run.
bool LoadWorldBody(CWorld& world, const uint8_t* body, CWorldBodyProgress* progress = nullptr);
// The same over a body whose every record checksum has been checked already
// (CCampaignImage's checks): no record sums its bytes again.
bool LoadCheckedWorldBody(CWorld& world, const uint8_t* body, CWorldBodyProgress* progress = nullptr);
