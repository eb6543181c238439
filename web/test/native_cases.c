/* Runs calls read from standard input through the native library and prints
   what each returned, as bits, for the web build's results to be compared with.

   One call a line: the export's name (any the page binds), then its arguments,
   separated by spaces:
     a:ROWS:COLUMNS:HEX,HEX,...   a record (HEX: a double's 16 hex digits)
     i:N                          an integer (degree, window, order)
     d:HEX                        a double, passed by address (t, divisor)
   One JSON object a line back: {"messages": [...], "reason": {"code", "text"}
   (tarnex_last_reason after the call), "result": null or
   {"rows", "columns", "bits"}, "inputs": [the records after the call]}.

   Besides the exports, tarnex_diagonalize_array and tarnex_diagonalize_accurate_array
   on one record's n x n values (any n a record's header holds): the result laid out as
   the record export's, the eigenvectors over the eigenvalues, and the rotated matrix as
   the record after the call. */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tarnex.h"

enum { kMaxArgs = 3 };

#include "../src/host.h" /* the page's own host, linked in */
static void fail(const char* what, const char* token) {
    fprintf(stderr, "native_cases: %s: %s\n", what, token);
    exit(2);
}

static double fromHex(const char* text) {
    uint64_t bits = strtoull(text, NULL, 16);
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

/* A record in a block of exactly its size, from "ROWS:COLUMNS:HEX,HEX,...". */
static unsigned char* parseArray(char* text) {
    char* end;
    unsigned long rows = strtoul(text, &end, 10);
    if (*end != ':') fail("bad record", text);
    unsigned long columns = strtoul(end + 1, &end, 10);
    if (*end != ':' || rows > 65535 || columns > 65535) fail("bad record", text);
    size_t count = rows * columns;
    unsigned char* block = malloc(4 + 8 * count + 1);
    uint16_t header[2] = {(uint16_t)rows, (uint16_t)columns};
    memcpy(block, header, 4);
    char* hex = end + 1;
    for (size_t i = 0; i < count; ++i) {
        char* next = strchr(hex, ',');
        if (next == NULL && i + 1 < count) fail("too few values in record", text);
        double value = fromHex(hex);
        memcpy(block + 4 + 8 * i, &value, 8);
        if (next) hex = next + 1;
    }
    return block;
}

static void printRecord(const unsigned char* record) {
    uint16_t header[2];
    memcpy(header, record, 4);
    printf("{\"rows\":%u,\"columns\":%u,\"bits\":[", header[0], header[1]);
    for (size_t i = 0; i < (size_t)header[0] * header[1]; ++i) {
        uint64_t bits;
        memcpy(&bits, record + 4 + 8 * i, 8);
        printf("%s\"%016" PRIx64 "\"", i ? "," : "", bits);
    }
    printf("]}");
}

/* Every export the page binds, from the export manifest (the web build's exports/native_calls.inc). */
static ValueArray* call(const char* name, unsigned char** a, long* n, double* d) {
    (void)n;
    (void)d;
#include "native_calls.inc"
    fail("no such export", name);
    return NULL;
}

/* The eigen-solvers on arrays, for the orders past a record's result: *handled says whether name
   is one; the result record (malloc'd), or NULL for a refusal. The matrix record gets the rotated
   matrix. */
static unsigned char* callArray(const char* name, unsigned char* matrix, int* handled) {
    tarnex_status (*solve)(const double*, size_t, double*, double*, double*, void*, size_t) = NULL;
    if (strcmp(name, "tarnex_diagonalize_array") == 0) solve = tarnex_diagonalize_array;
    if (strcmp(name, "tarnex_diagonalize_accurate_array") == 0) solve = tarnex_diagonalize_accurate_array;
    *handled = solve != NULL;
    if (solve == NULL) return NULL;
    if (matrix == NULL) fail("no matrix for", name);
    uint16_t header[2];
    memcpy(header, matrix, 4);
    const size_t n = header[0];
    if (header[1] != n) fail("not square for", name);
    double* values = malloc(8 * n * n + 1);
    double* rotated = malloc(8 * n * n + 1);
    double* vectors = malloc(8 * (n * n + n) + 1);
    memcpy(values, matrix + 4, 8 * n * n);
    tarnex_status status = solve(values, n, vectors, vectors + n * n, rotated, NULL, 0);
    unsigned char* result = NULL;
    if (status >= 0) {
        /* The record's values start 4 bytes in: copied, never read as doubles in place. */
        memcpy(matrix + 4, rotated, 8 * n * n);
        result = malloc(4 + 8 * (n * n + n));
        const uint16_t shape[2] = {(uint16_t)(n + 1), (uint16_t)n};
        memcpy(result, shape, 4);
        memcpy(result + 4, vectors, 8 * (n * n + n));
    }
    free(values);
    free(rotated);
    free(vectors);
    return result;
}

int main(void) {
    web_install_host();
    char* line = NULL;
    size_t capacity = 0;
    while (getline(&line, &capacity, stdin) > 0) {
        line[strcspn(line, "\r\n")] = '\0';
        if (line[0] == '\0') continue;
        char* name = strtok(line, " ");
        unsigned char* arrays[kMaxArgs] = {0};
        long integers[kMaxArgs] = {0};
        double doubles[kMaxArgs] = {0};
        int count = 0;
        for (char* token; (token = strtok(NULL, " ")) != NULL; ++count) {
            if (count == kMaxArgs) fail("too many arguments", token);
            if (strncmp(token, "a:", 2) == 0) arrays[count] = parseArray(token + 2);
            else if (strncmp(token, "i:", 2) == 0) integers[count] = strtol(token + 2, NULL, 10);
            else if (strncmp(token, "d:", 2) == 0) doubles[count] = fromHex(token + 2);
            else fail("bad argument", token);
        }
        web_clear_messages();
        int onArrays = 0;
        unsigned char* solved = callArray(name, arrays[0], &onArrays);
        ValueArray* result = onArrays ? (ValueArray*)solved : call(name, arrays, integers, doubles);
        printf("{\"messages\":[");
        int first = 1;
        for (const char* m = web_messages(); *m; first = 0) {
            const char* end = strchr(m, '\n');
            printf("%s\"%.*s\"", first ? "" : ",", (int)(end - m), m);
            m = end + 1;
        }
        char reason[512];
        int32_t code = tarnex_last_reason(reason, sizeof reason);
        printf("],\"reason\":{\"code\":%d,\"text\":\"%s\"},\"result\":", (int)code, reason);
        if (result) printRecord((const unsigned char*)result);
        else printf("null");
        printf(",\"inputs\":[");
        for (int i = 0; i < count; ++i) {
            printf("%s", i ? "," : "");
            if (arrays[i]) printRecord(arrays[i]);
            else printf("null");
            free(arrays[i]);
        }
        printf("]}\n");
        free(solved);
    }
    free(line);
    EXITTARNEX();
    return 0;
}
