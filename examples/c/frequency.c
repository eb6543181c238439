#include <stdio.h>
#include "tarnex.h"

int main(void) {
    /* A ValueArray: uint16 rows, uint16 columns, then the doubles row after row. */
    unsigned char data[4 + 5 * 8], bins[4 + 2 * 8];
    double d[5] = {1, 2, 2, 3, 5}, b[2] = {2, 4};
    tarnex_record_set_shape(data, 5, 1);
    tarnex_record_set_shape(bins, 2, 1);
    for (int i = 0; i < 5; ++i) tarnex_record_set_value(data, i, 0, d[i]);
    for (int i = 0; i < 2; ++i) tarnex_record_set_value(bins, i, 0, b[i]);
    ValueArray* r = FREQUENCY((ValueArray*)data, (ValueArray*)bins);  /* 3 x 1 */
    if (r) {
        for (int i = 0; i < tarnex_record_rows(r); ++i) printf(i ? " %g" : "%g", tarnex_record_value(r, i, 0));
        printf("\n");                                                    /* 3 1 1 */
    } else {
        char why[128];
        tarnex_last_reason(why, sizeof why);                              /* e.g. "bins hold no bound" */
        printf("no result: %s\n", why);
    }
    return EXITTARNEX();   /* frees this thread's result; 0 tasks left */
}
