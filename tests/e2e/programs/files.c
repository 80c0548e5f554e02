/*
 * Writes a text file, reads it back by line and by format, then tries to open a missing one.
 */
#include <q9macro.h>

char line[64];

int main()
{
    FILE *f;
    int i;
    int n;
    f = fopen("data.txt", "w");
    for (i = 1; i <= 3; i++)
        fprintf(f, "line %d\n", i * 11);
    fputs("end\n", f);
    fclose(f);
    f = fopen("data.txt", "r");
    n = 0;
    while (fgets(line, 64, f) != NULL) {
        n = n + 1;
        printf("%d: %s", n, line);
    }
    printf("%d %d\n", feof(f), ftell(f));
    rewind(f);
    fscanf(f, "line %d", &i);
    /* fscanf stops after the digits of 11, so fgetc reads the newline. */
    printf("%d %c\n", i, fgetc(f));
    fclose(f);
    f = fopen("missing/nothing.txt", "r");
    printf("%d\n", f == NULL);
    return 0;
}
