// Shared helpers of the preprocessor tests: in-memory runs at a fixed time,
// CP932 conversion for the Japanese messages, and small files on disk.
#pragma once
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "iconv_cp932.h"
#include "q9cpp.h"
#include "scratch.h"

namespace pptest {

// 3 February 2002, 04:05:06: fixes __DATE__ and __TIME__.
inline std::tm fixed_time()
{
    std::tm t{};
    t.tm_year = 102;
    t.tm_mon = 1;
    t.tm_mday = 3;
    t.tm_hour = 4;
    t.tm_min = 5;
    t.tm_sec = 6;
    return t;
}

inline q9pp::RunResult run(const std::vector<std::string>& args, const std::string& input = "")
{
    std::tm t = fixed_time();
    return q9pp::preprocess(args, input, &t);
}

using q9test::cp932;

inline void write_file(const std::string& path, const std::string& text)
{
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A scratch folder that the test works in as its current folder, so that
// relative names behave as on a command line.
class InFolder {
public:
    InFolder() : old_(std::filesystem::current_path()), dir_(q9test::scratch_folder())
    {
        std::filesystem::current_path(dir_);
    }
    ~InFolder()
    {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }

private:
    std::filesystem::path old_;
    std::string dir_;
};

}  // namespace pptest
