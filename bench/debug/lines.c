/* A line of output for each of 100,000 host-service calls: under the
   debugger the output and the trace take turns line by line, so that
   neither gathers into long runs of its own. */
#include <q9macro.h>

#define CALLS 100000

int main()
{
    int i;
    int layer;
    layer = 0;
    for (i = 0; i < CALLS; i++) {
        layer = layer + q9GetCurrentLayer();
        printf("call %d\n", i);
    }
    printf("%d calls, layer %d\n", CALLS, layer);
    return 0;
}
