#include "tests/tools/SampleSet.h"

#include "tools/kit/KitCommand.h"

#include <fstream>
#include <iterator>
#include <memory>

namespace {

struct Written {
    TempDir dir;
    std::vector<std::string> errors;
    Written() { kit::WriteSampleSet(dir.Root().string(), errors); }
};

const Written& Set()
{
    static const std::unique_ptr<Written> once(new Written);
    return *once;
}

} // namespace

const TempDir& SampleSetFolder() { return Set().dir; }
const std::vector<std::string>& SampleSetErrors() { return Set().errors; }

std::vector<uint8_t> SampleSetFile(const std::string& name)
{
    std::ifstream in(SampleSetFolder().Path(name), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
