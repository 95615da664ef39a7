#pragma once
// The sample data set's four scenarios: one land, and the clans, generals,
// princesses, treasures, court ranks and posts of March 1546, May 1560,
// September 1570 and March 1582. Every name is made from the kit's tables of
// characters.

#include "tools/kit/CampaignKit.h"

#include <string>

namespace kit {

enum { SampleScenarios = 4 };

// Scenario 0-3, sealed; the same bytes on every call.
CampaignFile SampleScenario(int scenario);

// How many clans a scenario starts with.
int SampleClanCount(int scenario);

// The full name and the birth year of the general with this id: one
// person in every scenario (the families' sons, grandsons and their sons
// carry the surname of their line's first general with their own given
// names; this gives the name the id alone makes).
std::string SampleGeneralName(int id);
int SampleGeneralBirthYear(int id);

// The name of province 0-63, the same in every scenario.
std::string SampleProvinceName(int id);

} // namespace kit
