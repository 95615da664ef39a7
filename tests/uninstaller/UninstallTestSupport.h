// Fixtures of the uninstaller tests: answered boxes, throwaway folders,
// registry keys and files of a generated installed copy.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace undroa_test {

struct Box {
    std::string text;
    std::string caption;
    unsigned type = 0;
};

// Answers every box of the uninstaller: queued answers first, then Yes to a
// question, Abort to a retry box and OK to the rest.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    void Answer(int id) { answers_.push_back(id); }
    // Boxes whose text holds part are answered with id (before the queue).
    void AnswerWhen(const std::string& part, int id) { rules_.emplace_back(part, id); }
    const std::vector<Box>& Boxes() const { return boxes_; }
    std::vector<std::string> Texts() const;
    std::string Describe() const;  // every box, for failure messages
    bool Shown(const std::string& text) const;

private:
    std::vector<Box> boxes_;
    std::deque<int> answers_;
    std::vector<std::pair<std::string, int>> rules_;
};

// A fresh folder under the temporary folder, removed with all it holds.
class TempFolder {
public:
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

void RemoveTree(const std::string& path);
void MakeFolders(const std::string& path);
void WriteFile(const std::string& path, const std::string& content = "x");
bool Exists(const std::string& path);

void SetRegString(HKEY root, const std::string& key, const std::string& name, const std::string& value);
void MakeKey(HKEY root, const std::string& key);
bool RegKeyExists(HKEY root, const std::string& key);
bool RegValueExists(HKEY root, const std::string& key, const std::string& name);
void DeleteRegTree(HKEY root, const std::string& key);

// A link at link to the folder or file target: a junction (isFolder) or a
// symbolic link, made by the system where it can, else (under Wine, which
// makes neither) by a Unix symbolic link, which Wine reads as one. False
// when no link could be made.
bool MakeLink(const std::string& link, const std::string& target, bool isFolder);
// Removes the link itself, never what it points at.
void RemoveLink(const std::string& link);

// A shell link at shortcut that starts target.
bool MakeShortcut(const std::string& shortcut, const std::string& target);

std::string WindowsFolder();
std::string ProgramsFolder();
// A program built beside the test program (a Unix path made into a Windows one).
std::string HostPath(const std::string& unixPath);

}  // namespace undroa_test
