// The child processes of a build and a run, and the line jumps.
#include "build_steps.h"

#include "build_plan.h"
#include "output_text.h"

#include "file_names.h"

#include <cctype>
#include <string>

namespace q9dev {
namespace {

// "(line N)" of q9run's English run-time errors, "(N行)" of its Japanese ones.
constexpr char kRunLineEn[] = "(line ";
constexpr char kRunLineJa[] = "\x8D\x73)";  // 行) in CP932

// Larger numbers name no line of any source the editor holds.
constexpr long long kMaxLineNumber = 100000000;

// Digits at s[i...] as a number; -1 when there are none.
int number_at(const std::string& s, size_t i, size_t* end = nullptr)
{
    size_t j = i;
    long v = 0;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])) && v < 100000000)
        v = v * 10 + (s[j++] - '0');
    if (end) *end = j;
    return j == i ? -1 : int(v);
}

}  // namespace

std::vector<RunStep> build_steps(const QString& program_folder, const QString& source_path,
                                 bool listing)
{
    const BuildPlan plan = plan_build(file_name_bytes(source_path), file_name_bytes(program_folder), listing);
    std::vector<RunStep> steps;
    for (const BuildStep& s : plan.steps) {
        RunStep r;
        r.program = decode_file_name(s.program);
        for (size_t i = 1; i < s.argv.size(); ++i) r.arguments << decode_file_name(s.argv[i]);
        for (const std::string& f : s.delete_after) r.delete_after << decode_file_name(f);
        r.result_counts = s.counts;
        steps.push_back(r);
    }
    return steps;
}

QString package_path(const QString& source_path)
{
    const QString name = last_part(source_path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return folder_of(source_path) + u'/' + (dot < 0 ? name : name.left(dot)) + u".q9p"_qs;
}

RunStep run_step(const QString& program_folder, const QString& package_name)
{
    return {program_folder + u"q9run"_qs, {u"-j"_qs, package_name}, {}, true};
}

int message_line_number(const QByteArray& cp932_line)
{
    const std::string s = cp932_line.left(kJumpLineBytes).toStdString();
    // A tool message: a word, white space, a number and a colon.
    if (auto n = jump_line_number(s); n && *n > 0 && *n <= kMaxLineNumber) return int(*n);
    // A run-time error of q9run.
    if (size_t p = s.find(kRunLineEn); p != std::string::npos) {
        size_t end = 0;
        int n = number_at(s, p + sizeof kRunLineEn - 1, &end);
        if (n > 0 && end < s.size() && s[end] == ')') return n;
    }
    if (size_t p = s.find(kRunLineJa); p != std::string::npos) {
        size_t b = p;
        while (b > 0 && std::isdigit(static_cast<unsigned char>(s[b - 1]))) --b;
        if (b > 0 && s[b - 1] == '(') {
            int n = number_at(s, b);
            if (n > 0) return n;
        }
    }
    return 0;
}

}  // namespace q9dev
