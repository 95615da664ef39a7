#pragma once
// The whole sample data set as `vkdata sample` writes it, written once for the
// test program into a folder that is removed at exit.
#include "tests/runtime/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

// The folder, or an empty path when a writer failed (SampleSetErrors says why).
const TempDir& SampleSetFolder();
const std::vector<std::string>& SampleSetErrors();
// A file of the set, empty when missing.
std::vector<uint8_t> SampleSetFile(const std::string& name);
