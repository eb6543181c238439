#include <stdio.h>
#include <string.h>
#include "tarnex.h"

int main(void) {
    /* A ValueArray: uint16 rows, uint16 columns, then the doubles row after row. */
    unsigned char data[4 + 5 * 8], bins[4 + 2 * 8];
    double d[5] = {1, 2, 2, 3, 5}, b[2] = {2, 4}, counts[3];
    uint16_t dh[2] = {5, 1}, bh[2] = {2, 1};
    memcpy(data, dh, 4); memcpy(data + 4, d, sizeof d);
    memcpy(bins, bh, 4); memcpy(bins + 4, b, sizeof b);
    ValueArray* r = FREQUENCY((ValueArray*)data, (ValueArray*)bins);  /* 3 x 1 */
    if (r) { memcpy(counts, (unsigned char*)r + 4, sizeof counts);
             printf("%g %g %g\n", counts[0], counts[1], counts[2]); }  /* 3 1 1 */
    return EXITTARNEX();   /* frees this thread's result; 0 tasks left */
}
