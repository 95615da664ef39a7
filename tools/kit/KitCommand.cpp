#include "tools/kit/KitCommand.h"

#include <algorithm>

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
std::vector<SamplePictureSize>& PictureSizeList()
{
    static std::vector<SamplePictureSize> list;
    return list;
}
}  // namespace

const std::vector<SamplePictureSize>& SamplePictureSizes() { return PictureSizeList(); }
const std::vector<Command>& Commands() { return CommandList(); }
const std::vector<Dumper>& Dumpers() { return DumperList(); }
const std::vector<SampleWriter>& SampleWriters() { return SampleList(); }

bool WriteSampleSet(const std::string& folder, std::vector<std::string>& errors)
{
    std::vector<SampleWriter> writers = SampleWriters();
    std::stable_sort(writers.begin(), writers.end(),
                     [](const SampleWriter& a, const SampleWriter& b) { return a.order < b.order; });
    const size_t before = errors.size();
    for (const SampleWriter& w : writers) {
        std::string error;
        if (!w.write(folder, error))
            errors.push_back(std::string(w.name) + ": " + error);
    }
    return errors.size() == before;
}

Registrar::Registrar(const Command& c) { CommandList().push_back(c); }
Registrar::Registrar(const Dumper& d) { DumperList().push_back(d); }
Registrar::Registrar(const SampleWriter& s) { SampleList().push_back(s); }
Registrar::Registrar(const SamplePictureSize& s) { PictureSizeList().push_back(s); }

}  // namespace kit
