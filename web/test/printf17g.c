/* Prints each double read from standard input (one a line, as its 16 hex digits)
   as C's printf("%.17g") writes it: what the page's formatNumber is held to. */
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

int main(void) {
    char line[64];
    while (fgets(line, sizeof line, stdin)) {
        uint64_t bits;
        if (sscanf(line, "%" SCNx64, &bits) != 1) {
            fprintf(stderr, "printf17g: not a hex double: %s", line);
            return 2;
        }
        double value;
        memcpy(&value, &bits, sizeof value);
        printf("%.17g\n", value);
    }
    return 0;
}
