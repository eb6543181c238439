/* The C interface from C: counts of a column, a task's life, the allocation hook. */
#include <stdio.h>
#include <string.h>

#include "tarnex.h"

static int failures;
#define CHECK(cond) do { if (!(cond)) { printf("FAILED: %s (line %d)\n", #cond, __LINE__); ++failures; } } while (0)

static unsigned char* make_column(unsigned char* block, const double* values, uint16_t n) {
    uint16_t header[2] = {n, 1};
    memcpy(block, header, 4);
    memcpy(block + 4, values, 8 * (size_t)n);
    return block;
}

static int refuse_all(void* context, int pool, uint16_t size, int resize) {
    (void)context; (void)pool; (void)size; (void)resize;
    return 0;
}

int main(void) {
    unsigned char data_block[4 + 8 * 5], bins_block[4 + 8 * 2];
    const double data[5] = {1, 2, 2, 3, 5}, bins[2] = {2, 4};
    ValueArray* d = (ValueArray*)make_column(data_block, data, 5);
    ValueArray* b = (ValueArray*)make_column(bins_block, bins, 2);

    CHECK(INITTARNEX() == 1);
    ValueArray* r = FREQUENCY(d, b);
    CHECK(r != NULL);
    if (r) {
        uint16_t shape[2];
        double counts[3];
        memcpy(shape, r, 4);
        memcpy(counts, (const unsigned char*)r + 4, sizeof counts);
        CHECK(shape[0] == 3 && shape[1] == 1);
        CHECK(counts[0] == 3 && counts[1] == 1 && counts[2] == 1);
    }
    CHECK(tarnex_pool_block_count(0) == 1);
    CHECK(tarnex_pool_block_count(1) == 0);

    tarnex_set_alloc_hook(refuse_all, NULL);
    CHECK(FREQUENCY(d, b) == NULL);
    tarnex_set_alloc_hook(NULL, NULL);
    CHECK(tarnex_pool_block_count(0) == 1);

    CHECK(EXITTARNEX() == 0);
    CHECK(tarnex_pool_block_count(0) == 0);
    CHECK(WEP(0) == 0);

    if (!failures) printf("C interface: all checks passed\n");
    return failures ? 1 : 0;
}
