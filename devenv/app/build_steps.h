// The child processes of a build and of a run, and the source line a line of
// the output pane leads to.
#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

#include "process_runner.h"

namespace q9dev {

// The steps that build a source: q9cpp, q9cc, q9bind, and with the listing
// q9dis, each with the intermediate files to delete after it.
std::vector<RunStep> build_steps(const QString& program_folder, const QString& source_path,
                                 bool listing);

// The package a source builds into: the same path with the extension .q9p.
QString package_path(const QString& source_path);

// Running a package with the host simulator.
RunStep run_step(const QString& program_folder, const QString& package_name);

// The 1-based source line a line of the output names, or 0: a tool message
// "name N: text" or a run-time error "... (line N): text" / "... (N行): text".
int message_line_number(const QByteArray& cp932_line);

}  // namespace q9dev
