/* The C interface from C: the record helpers, counts of a column, a task's life, the
   allocation hook and the reason for a null result. */
#include <stdio.h>
#include <string.h>

#include "tarnex.h"

/* Calls the library from plain C in one main that carries on after a failed check: CHECK prints
   the condition and adds to failures, which sets the exit status at the end. The steps share one
   task and build on each other, since the block counts depend on the calls before them and
   EXITTARNEX has to precede the final count of 0. */
static int failures;
#define CHECK(cond) do { if (!(cond)) { printf("FAILED: %s (line %d)\n", #cond, __LINE__); ++failures; } } while (0)

/* The block must have room for 4 + 8 * n bytes: the header and one double per row. */
static unsigned char* make_column(unsigned char* block, const double* values, uint16_t n) {
    uint16_t i;
    tarnex_record_set_shape(block, n, 1);
    for (i = 0; i < n; ++i) tarnex_record_set_value(block, i, 0, values[i]);
    return block;
}

static int refuse_all(void* context, int pool, uint16_t size, int resize) {
    (void)context; (void)pool; (void)size; (void)resize;
    return 0;
}

int main(void) {
    unsigned char data_block[4 + 8 * 5], bins_block[4 + 8 * 2], odd[1 + 4 + 8 * 6];
    char text[64];
    const double data[5] = {1, 2, 2, 3, 5}, bins[2] = {2, 4};
    ValueArray* d = (ValueArray*)make_column(data_block, data, 5);
    ValueArray* b = (ValueArray*)make_column(bins_block, bins, 2);

    /* The helpers on an odd address: a little-endian header, values row after row. */
    CHECK(tarnex_record_size(2, 3) == sizeof odd - 1 && TARNEX_MAX_VALUES == 8191);
    tarnex_record_set_shape(odd + 1, 0x0102, 3);
    CHECK(odd[1] == 2 && odd[2] == 1 && odd[3] == 3 && odd[4] == 0);
    tarnex_record_set_shape(odd + 1, 2, 3);
    tarnex_record_set_value(odd + 1, 1, 2, -2.5);
    CHECK(tarnex_record_rows(odd + 1) == 2 && tarnex_record_columns(odd + 1) == 3);
    CHECK(tarnex_record_value(odd + 1, 1, 2) == -2.5);
    /* Row 1, column 2 of a three-column record is value 1 * 3 + 2 = 5, hence the offset of 8 * 5
       bytes past the 4-byte header. */
    CHECK(memcmp(odd + 1 + 4 + 8 * 5, &(double){-2.5}, 8) == 0);

    CHECK(INITTARNEX() == 1);
    ValueArray* r = FREQUENCY(d, b);
    CHECK(r != NULL);
    CHECK(tarnex_last_reason(text, sizeof text) == TARNEX_REASON_NONE && text[0] == '\0');
    if (r) {
        CHECK(tarnex_record_rows(r) == 3 && tarnex_record_columns(r) == 1);
        /* A value equal to a bound counts under that bound: 1, 2 and 2 go with 2, 3 goes with 4,
           and 5 exceeds the last bound. */
        CHECK(tarnex_record_value(r, 0, 0) == 3 && tarnex_record_value(r, 1, 0) == 1 &&
              tarnex_record_value(r, 2, 0) == 1);
    }
    CHECK(FREQUENCY(d, NULL) == NULL);
    CHECK(tarnex_last_reason(text, sizeof text) == TARNEX_REASON_NULL_ARGUMENT && strcmp(text, "bins is NULL") == 0);
    /* The refused call has not cost the task its earlier result block. */
    CHECK(tarnex_pool_block_count(0) == 1);
    CHECK(tarnex_pool_block_count(1) == 0);

    tarnex_set_alloc_hook(refuse_all, NULL);
    CHECK(FREQUENCY(d, b) == NULL);
    CHECK(tarnex_last_reason(NULL, 0) == TARNEX_REASON_OUT_OF_MEMORY);
    tarnex_set_alloc_hook(NULL, NULL);
    CHECK(tarnex_pool_block_count(0) == 1);

    CHECK(EXITTARNEX() == 0);
    CHECK(tarnex_pool_block_count(0) == 0);
    CHECK(WEP(0) == 0);

    if (!failures) printf("C interface: all checks passed\n");
    return failures ? 1 : 0;
}
