#pragma once
// The source of the sample set's BFILEMSG.VRD: biographies and the
// princesses' texts, generated from the kit's tables.
#include <string>

namespace kit {

// Message source (Big5), the same on every call.
std::string SampleBattleMessageSource();

} // namespace kit
