/*
 * Sorts structures and ints with qsort through comparison functions, then searches the sorted
 * ints.
 */
#include <q9macro.h>

struct item {
    char name[8];
    int score;
};

struct item items[4];
int values[8];

int by_score(struct item *a, struct item *b)
{
    /* Taking a from b puts the highest score first: bob, cy, ann, dee. */
    return b->score - a->score;
}

int ascending(int *a, int *b)
{
    return *a - *b;
}

void set(int i, char *name, int score)
{
    strcpy(items[i].name, name);
    items[i].score = score;
}

int main()
{
    int i;
    int key;
    int *found;
    set(0, "ann", 30);
    set(1, "bob", 90);
    set(2, "cy", 60);
    set(3, "dee", 10);
    qsort(items, 4, sizeof(struct item), by_score);
    for (i = 0; i < 4; i++)
        printf("%s=%d ", items[i].name, items[i].score);
    printf("\n");
    /* This gives 0 4 8 1 5 9 2 6, which sorts to 0 1 2 4 5 6 8 9. */
    for (i = 0; i < 8; i++)
        values[i] = (i * 37) % 11;
    qsort(values, 8, sizeof(int), ascending);
    for (i = 0; i < 8; i++)
        printf("%d ", values[i]);
    printf("\n");
    key = 8;
    /* bsearch needs the order that ascending produced; 8 is found at index 6. */
    found = bsearch(&key, values, 8, sizeof(int), ascending);
    printf("%d\n", found - values);
    return 0;
}
