#pragma once
// The benchmarks' worlds: a campaign file the kit writes, applied as a load
// applies it.
#include "records/CampaignFile.h"
#include "world/World.h"

#include <cstdint>
#include <vector>

inline void ApplyCampaignBytes(CWorld& world, const std::vector<uint8_t>& bytes)
{
    CCampaignImage image;
    CString status;
    if (image.Take(bytes.data(), bytes.size(), CCampaignImage::AnyScenario, status))
        image.Apply(world);
}
