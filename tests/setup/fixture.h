// A scratch world for setup tests: a home folder with its own registry
// store and mapped folders, a kit folder holding a setup program and its
// script, and helpers to write, read and list files.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/app.h"
#include "core/session.h"
#include "core/text.h"
#include "scratch.h"

namespace setuptest {

namespace fs = std::filesystem;

inline void write_file(const std::string& path, const std::string& text, unsigned mode = 0644)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
}

inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Every entry below a folder with its kind and content, links not followed:
// two equal listings mean nothing below was touched.
inline std::map<std::string, std::string> listing(const std::string& folder)
{
    std::map<std::string, std::string> out;
    if (!fs::exists(folder)) return out;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        std::string rel = fs::relative(it->path(), folder).string();
        if (it->is_symlink()) out[rel] = "link:" + fs::read_symlink(it->path()).string();
        else if (it->is_directory()) out[rel] = "dir";
        else out[rel] = "file:" + read_file(it->path().string());
    }
    return out;
}

// Records every box (text as UTF-8) and answers from a queue, else the default.
class RecordingUi : public q9setup::Ui {
public:
    struct Shown {
        q9setup::Box box;
        std::string text, caption;
        q9setup::Owner owner;
    };
    std::vector<Shown> shown;
    std::vector<q9setup::Answer> answers;

    q9setup::Answer message(q9setup::Box box, const std::string& text, const std::string& caption,
                            q9setup::Owner owner) override
    {
        shown.push_back({box, q9setup::to_utf8(text), q9setup::to_utf8(caption), owner});
        if (!answers.empty()) {
            q9setup::Answer a = answers.front();
            answers.erase(answers.begin());
            return a;
        }
        return box == q9setup::Box::question ? q9setup::Answer::yes : q9setup::Answer::ok;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> t;
        for (const Shown& s : shown) t.push_back(s.text);
        return t;
    }
};

// The world: HOME, the XDG folders and TMPDIR point into a scratch folder
// (child processes see the same), the kit folder holds the real setup
// program and the script the test writes.
class World : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = q9test::scratch_folder();
        home_ = root_ + "/home";
        kit_ = root_ + "/kit/";
        fs::create_directories(home_ + "/tmp");
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ + "/.local/share").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
        setenv("TMPDIR", (home_ + "/tmp").c_str(), 1);
        unsetenv("XDG_DESKTOP_DIR");
        unsetenv("Q9_LANG");  // the default language unless a test asks for another
        fs::create_directories(root_ + "/run");
        fs::permissions(root_ + "/run", fs::perms::owner_all, fs::perm_options::replace);
        places_ = q9setup::detect_places();
        fs::create_directories(kit_);
        fs::copy_file(Q9_SETUP_PROGRAM, kit_ + "setup");
    }

    void script(const std::string& text) { write_file(kit_ + "setup.INF", text); }
    void kit_file(const std::string& name, const std::string& text, unsigned mode = 0644)
    {
        write_file(kit_ + name, text, mode);
    }
    std::string opt(const std::string& folder) const { return home_ + "/.local/opt/" + folder + "/"; }
    std::string reg(const std::string& hive_and_key) const
    {
        return home_ + "/.config/q9/registry/" + hive_and_key;
    }

    // The unattended run of a command through the logic, with its output.
    int run(const std::vector<std::string>& words, const std::string& program, std::string* out = nullptr)
    {
        std::ostringstream printed;
        int status =
            q9setup::run_unattended(q9setup::parse_command_line(words), places_, program, printed).exit_status();
        if (out) *out = printed.str();
        return status;
    }
    int install(std::vector<std::string> words = {}, std::string* out = nullptr)
    {
        words.push_back("--yes");
        return run(words, kit_ + "setup", out);
    }
    // The uninstall run the temporary copy would do, done in this process.
    int remove(const std::string& folder, std::string* out = nullptr)
    {
        return run({"x", folder + "setup", "--yes"}, kit_ + "setup", out);
    }

    std::string root_, home_, kit_;
    q9setup::Places places_;
};

}  // namespace setuptest
