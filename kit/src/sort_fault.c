/*
 * sort_fault.c - an exercise for the debugger: sort.c's parts, listed by
 * stock, come out in the wrong order.
 *
 * Build it with q9dev (F5 builds for the debugger and starts it) or
 * with q9cc -g, set a breakpoint in by_stock, watch parts[0].stock and a->stock
 * against b->stock, and find the line that makes qsort keep the wrong order.
 * sort.c holds the listing as it should be.
 */
#include <q9macro.h>

struct part {
    char name[12];
    int stock;
    double price;
};

struct part parts[5];

typedef int (*COMPARE)(struct part *a, struct part *b);

int by_name(struct part *a, struct part *b)
{
    return strcmp(a->name, b->name);
}

int by_stock(struct part *a, struct part *b)
{
    return a->stock > b->stock;
}

void add_part(int i, char *name, int stock, double price)
{
    strcpy(parts[i].name, name);
    parts[i].stock = stock;
    parts[i].price = price;
}

void list(char *title, COMPARE order)
{
    int i;
    qsort(parts, 5, sizeof(struct part), order);
    printf("%s:\n", title);
    for (i = 0; i < 5; i++)
        printf("  %-8s %4d %8.2f\n", parts[i].name, parts[i].stock, parts[i].price);
}

int main()
{
    add_part(0, "washer", 900, 0.05);
    add_part(1, "bolt", 120, 0.40);
    add_part(2, "nut", 300, 0.10);
    add_part(3, "hinge", 12, 3.75);
    add_part(4, "bracket", 45, 1.20);
    list("by name", by_name);
    list("by stock", by_stock);
    return 0;
}
