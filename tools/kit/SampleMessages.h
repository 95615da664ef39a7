#pragma once
// The sources of the sample MESSAGE.VRD, one an area of the game, so that each
// area keeps its own texts. They are joined in this order; an id may be
// defined only once among them all (the assembler refuses a second).
#include <string>

namespace kit {

std::string SamplePersonnelMessages();   // the player's turn and personnel commands
std::string SampleDomesticMessages();    // development plans and domestic works
std::string SampleCorpsMessages();       // corps, their orders and expeditions
std::string SampleDiplomacyMessages();   // diplomacy, court and plots
std::string SampleComputerMessages();    // the computer players
std::string SampleBattleFlowMessages();  // the battle's flow, view and aftermath
std::string SampleBattleCommandMessages();  // the player's battle commands
std::string SampleEventMessages();       // historical events
std::string SampleToolMessages();        // developer tools
std::string SampleExpeditionMessages();  // the attack and the expedition
std::string SampleGaikouMessages();      // negotiations between houses
std::string SampleCourtMessages();       // the court's petitions and tribute
std::string SampleDomestic2Messages();   // construction units and their work window

} // namespace kit
