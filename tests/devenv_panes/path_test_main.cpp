// Runs the whole-path tests of the designer and thumbnail panes in the q9dev
// window, headless.
#include "headless_test_main.h"

QObject* make_pane_path_test();

int main(int argc, char** argv)
{
    return q9dev_test::run_headless_tests(argc, argv, Q9_TEST_HOME, {make_pane_path_test});
}
