/*
 * Gives a test its own folder under the system's temporary directory and can make a folder the
 * working directory for a scope. Both classes act in the constructor and undo it in the
 * destructor. Declare a ScopedCurrentDir after the TempDir it enters: destroyed first, it leaves
 * the folder before that is removed.
 */
#pragma once
// A fresh folder for one test's files, removed with everything in it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir()
    {
        // Tells apart folders made by one process at the same clock reading.
        static std::atomic<int> serial{0};
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        m_path = std::filesystem::temp_directory_path() /
                 ("vk-runtime-" + std::to_string(stamp) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir()
    {
        // With an error_code a failed removal does not throw out of the destructor, which would
        // end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Path(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Root() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Runs the scope inside a folder (for relative names) and goes back.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& dir) : m_saved(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~ScopedCurrentDir()
    {
        std::error_code ec;
        std::filesystem::current_path(m_saved, ec);
    }
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::filesystem::path m_saved;
};
