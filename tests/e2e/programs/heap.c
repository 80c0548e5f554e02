/*
 * Builds, sums and frees a linked list, then grows a zeroed array.
 */
#include <q9macro.h>

struct node {
    int value;
    struct node *next;
};

struct node *push(struct node *list, int v)
{
    struct node *n;
    n = malloc(sizeof(struct node));
    n->value = v;
    /* New nodes go in front, so the list runs from 25 down to 1: sum is 55 and list->value is 25. */
    n->next = list;
    return n;
}

int main()
{
    struct node *list;
    struct node *n;
    int i;
    int sum;
    int *nums;
    list = NULL;
    for (i = 1; i <= 5; i++)
        list = push(list, i * i);
    sum = 0;
    for (n = list; n != NULL; n = n->next)
        sum = sum + n->value;
    printf("%d %d\n", sum, list->value);
    while (list != NULL) {
        /* The link is read before free, since the node can't be used afterwards. */
        n = list->next;
        free(list);
        list = n;
    }
    nums = calloc(4, sizeof(int));
    printf("%d\n", nums[3]);
    nums = realloc(nums, 8 * sizeof(int));
    nums[7] = 3;
    printf("%d\n", nums[7]);
    free(nums);
    return 0;
}
