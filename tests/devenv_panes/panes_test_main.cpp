// Runs the pane tests headless; one argument picks the test class, without
// one every class runs.
#include "headless_test_main.h"

QObject* make_designer_pane_test();
QObject* make_thumbnail_pane_test();

int main(int argc, char** argv)
{
    return q9dev_test::run_headless_tests(argc, argv, Q9_TEST_HOME,
                                          {make_designer_pane_test, make_thumbnail_pane_test});
}
