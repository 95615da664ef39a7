// Writer of uninstall-information files: key lines and file lines, one a line.
#pragma once

#include <string>
#include <vector>

namespace kit {

class UninstallInfoWriter {
public:
    UninstallInfoWriter& Key(const std::string& key, const std::string& value);
    UninstallInfoWriter& File(const std::string& path);
    // Anything else: comments, section heads, broken lines.
    UninstallInfoWriter& Line(const std::string& text);

    const std::vector<std::string>& Lines() const { return lines_; }
    // CR LF line ends, as the installer writes them. False when the file cannot be written.
    bool Write(const std::string& path) const;

private:
    std::vector<std::string> lines_;
};

}  // namespace kit
