#include "tools/kit/SampleMessages.h"

namespace kit {

// Message source (UTF-8 here, compiled to Big5): "@<id>" lines, as in MessageTool.cpp.
std::string SampleDiplomacyMessages()
{
    return std::string(
        // A plotter caught, and what the captor's house does with him.
        "@2015\n[person0.0]不願為[person1.0]效力。[$]\n"
        "@2019\n放[person0.0]回去。[$]\n"
        "@2020\n[person1.0]放走了[person0.0]。[$]\n"
        "@2023\n將[person0.0]處斬。[$]\n"
        "@2024\n[person0.0]被[person1.0]處斬了。[$]\n"
        "@2029\n讓[person0.0]為[person1.0]效力。[$]\n"
        "@2030\n[person0.0]投靠了[person1.0]。[$]\n"
        "@9000\n[person0.0]：「[person1.0]！你在這裡鬼鬼祟祟做什麼？」[$]\n"
        "@9001\n[person0.0]被捕了。該如何處置？[$]\n"
        "@9003\n[person0.0]：「好險，差點就被發現了。」[$]\n");
}

} // namespace kit
