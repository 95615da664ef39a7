/*
 * Writes the sample set to one folder on first use by whichever accessor is called first, then
 * serves that folder, its write errors and its files' bytes to the tests.
 */
#include "tests/tools/SampleSet.h"

#include "tools/kit/ArchiveKit.h"
#include "tools/kit/KitCommand.h"

#include <memory>

namespace {

struct Written {
    TempDir dir;
    std::vector<std::string> errors;
    Written() { kit::WriteSampleSet(dir.Root().string(), errors); }
};

const Written& Set()
{
    // Initialised once per process, so references handed out stay valid until static destruction
    // at exit.
    static const std::unique_ptr<Written> once(new Written);
    return *once;
}

} // namespace

const TempDir& SampleSetFolder() { return Set().dir; }
const std::vector<std::string>& SampleSetErrors() { return Set().errors; }

std::vector<uint8_t> SampleSetFile(const std::string& name)
{
    std::vector<uint8_t> bytes;
    vkkit::ReadFileBytes(SampleSetFolder().Path(name), bytes);
    return bytes;
}
