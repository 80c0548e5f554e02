// Runs the window tests headless; one argument picks the test class, without
// one every class runs.
#include "headless_test_main.h"

QObject* make_parse_test();
QObject* make_window_test();
QObject* make_document_test();
QObject* make_user_path_test();
QObject* make_parts_test();
QObject* make_command_line_test();

int main(int argc, char** argv)
{
    return q9dev_test::run_headless_tests(
        argc, argv, Q9_TEST_HOME,
        {make_parse_test, make_window_test, make_document_test, make_user_path_test, make_parts_test,
         make_command_line_test});
}
