// q9cpp: the preprocessor of the Q9 macro kit.
#include "q9cpp.h"

int main(int argc, char** argv)
{
    return q9pp::run_program(argc, argv);
}
