/*
 * Collects lines in memory in the order of the calls, which can be chained, and puts them on disk
 * in one go.
 */
#include "tools/kit/UninstallInfo.h"

#include <cstdio>

namespace kit {

UninstallInfoWriter& UninstallInfoWriter::Key(const std::string& key, const std::string& value)
{
    lines_.push_back(key + "=" + value);
    return *this;
}

UninstallInfoWriter& UninstallInfoWriter::File(const std::string& path)
{
    lines_.push_back(path);
    return *this;
}

UninstallInfoWriter& UninstallInfoWriter::Line(const std::string& text)
{
    lines_.push_back(text);
    return *this;
}

bool UninstallInfoWriter::Write(const std::string& path) const
{
    // Binary mode keeps a Windows runtime from turning each CR LF into CR CR LF.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = true;
    for (const std::string& line : lines_) {
        ok = ok && std::fwrite(line.data(), 1, line.size(), file) == line.size();
        ok = ok && std::fwrite("\r\n", 1, 2, file) == 2;
    }
    // fclose stands first so that the file is closed even after a failed write.
    return std::fclose(file) == 0 && ok;
}

}  // namespace kit
