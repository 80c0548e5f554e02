// One main for the headless Qt Test programs of q9dev: a scratch home per
// test class and the offscreen platform, then the chosen classes run.
#pragma once

#include <QObject>
#include <initializer_list>

namespace q9dev_test {

using TestClassMaker = QObject* (*)();

// HOME and the XDG folders point at a folder of home_root named after the
// chosen class ("all" without one); the offscreen platform stands in for a
// display unless QT_QPA_PLATFORM says otherwise. argv[1], when given, picks
// the test class by name; further arguments go to Qt Test. Returns the exit
// status: 0 when every class ran clean.
int run_headless_tests(int argc, char** argv, const char* home_root,
                       std::initializer_list<TestClassMaker> classes);

}  // namespace q9dev_test
