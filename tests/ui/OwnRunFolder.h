#pragma once
// A run folder of the test's own: the real one's files linked in, with an empty recordings folder and a log
// of its own, so that the recordings a test makes or lists meet no other test's.

#include <filesystem>
#include <string>
#include <unistd.h>

class OwnRunFolder
{
public:
    OwnRunFolder() : m_path(std::filesystem::temp_directory_path() / ("vnh-run-" + std::to_string(getpid())))
    {
        namespace fs = std::filesystem;
        fs::remove_all(m_path);
        fs::create_directories(Recordings());
        for (const fs::directory_entry& entry : fs::directory_iterator(VNH_RUN_DIR))
            if (entry.path().filename() != "Assets" && entry.path().filename() != "LOG.html")
                fs::create_symlink(entry.path(), m_path / entry.path().filename());
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(VNH_RUN_DIR) / "Assets"))
            if (entry.path().filename() != "Recorded Games")
                fs::create_symlink(entry.path(), m_path / "Assets" / entry.path().filename());
    }
    ~OwnRunFolder() { std::filesystem::remove_all(m_path); }
    OwnRunFolder(const OwnRunFolder&) = delete;
    OwnRunFolder& operator=(const OwnRunFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path Recordings() const { return m_path / "Assets" / "Recorded Games"; }

private:
    std::filesystem::path m_path;
};
