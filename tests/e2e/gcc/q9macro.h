/* Stands in for the kit header when a test builds a macro with gcc to
 * compare the outputs: the C library under the names the kit uses. */
#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#define mommove memmove
#define strbrk strpbrk
