#include "tools/kit/KitCommand.h"

namespace kit {
namespace {
// Function-local statics: registrations run during static initialisation of
// other files, in no defined order.
std::vector<Command>& CommandList()
{
    static std::vector<Command> list;
    return list;
}
std::vector<Dumper>& DumperList()
{
    static std::vector<Dumper> list;
    return list;
}
std::vector<SampleWriter>& SampleList()
{
    static std::vector<SampleWriter> list;
    return list;
}
}  // namespace

const std::vector<Command>& Commands() { return CommandList(); }
const std::vector<Dumper>& Dumpers() { return DumperList(); }
const std::vector<SampleWriter>& SampleWriters() { return SampleList(); }

Registrar::Registrar(const Command& c) { CommandList().push_back(c); }
Registrar::Registrar(const Dumper& d) { DumperList().push_back(d); }
Registrar::Registrar(const SampleWriter& s) { SampleList().push_back(s); }

}  // namespace kit
