/*
 * Keeps four lists, for commands, dumpers, sample writers and picture sizes, which the Registrar
 * constructors fill and the getters hand out by reference. Add puts an entry in its place by file
 * name, so the order does not depend on which registration ran first. WriteSampleSet sorts a copy
 * of the writers by their order number and runs them.
 */
#include "tools/kit/KitCommand.h"

#include <algorithm>

namespace kit {
namespace {
// The entries of one kind, each with the name of the file that registered it.
template <class T>
struct Registered {
    std::vector<T> entries;
    std::vector<std::string> files;

    // After every entry of a file of this name or an earlier one.
    void Add(const T& entry, const char* path)
    {
        std::string name = path;
        const size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos)
            name.erase(0, slash + 1);
        // upper_bound gives the place behind equal names: with files a, a, c, a new b goes to
        // index 2, and so does a third a. The index serves both vectors, which must stay parallel.
        const auto at = std::upper_bound(files.begin(), files.end(), name);
        entries.insert(entries.begin() + (at - files.begin()), entry);
        files.insert(at, name);
    }
};

// Function-local statics: registrations run during static initialisation of
// other files, in no defined order.
Registered<Command>& CommandList()
{
    static Registered<Command> list;
    return list;
}
Registered<Dumper>& DumperList()
{
    static Registered<Dumper> list;
    return list;
}
Registered<SampleWriter>& SampleList()
{
    static Registered<SampleWriter> list;
    return list;
}
Registered<SamplePictureSize>& PictureSizeList()
{
    static Registered<SamplePictureSize> list;
    return list;
}
}  // namespace

const std::vector<SamplePictureSize>& SamplePictureSizes() { return PictureSizeList().entries; }
const SamplePictureSize* FindSamplePictureSize(int id)
{
    // Both ends of a range count, and where ranges overlap the first in list order wins.
    for (const SamplePictureSize& registered : SamplePictureSizes())
        if (id >= registered.first && id <= registered.last)
            return &registered;
    return nullptr;
}
const std::vector<Command>& Commands() { return CommandList().entries; }
const std::vector<Dumper>& Dumpers() { return DumperList().entries; }
const std::vector<SampleWriter>& SampleWriters() { return SampleList().entries; }

bool WriteSampleSet(const std::string& folder, std::vector<std::string>& errors)
{
    std::vector<SampleWriter> writers = SampleWriters();
    // Stable, so writers with equal order numbers keep their file-name order.
    std::stable_sort(writers.begin(), writers.end(),
                     [](const SampleWriter& a, const SampleWriter& b) { return a.order < b.order; });
    // Errors the caller already had in the list do not count as failures of this run.
    const size_t before = errors.size();
    for (const SampleWriter& w : writers) {
        std::string error;
        if (!w.write(folder, error))
            errors.push_back(std::string(w.name) + ": " + error);
    }
    return errors.size() == before;
}

Registrar::Registrar(const Command& c, const char* file) { CommandList().Add(c, file); }
Registrar::Registrar(const Dumper& d, const char* file) { DumperList().Add(d, file); }
Registrar::Registrar(const SampleWriter& s, const char* file) { SampleList().Add(s, file); }
Registrar::Registrar(const SamplePictureSize& s, const char* file) { PictureSizeList().Add(s, file); }

}  // namespace kit
