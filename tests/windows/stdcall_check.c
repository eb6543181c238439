/* The calling conventions of the 32-bit TARNEX.DLL, checked from a caller that
 * another compiler built (clang, where the DLL is GCC's): every __stdcall export
 * removes its own arguments, and the __cdecl helpers leave theirs to the caller.
 * Each export is asked for by name and called from a few lines of assembly that
 * push its arguments, call it and measure how far the stack pointer is from where
 * it stood before the pushes. Then each is called again through a pointer of its
 * C type, as a host would, and the results are checked. Prints one line an export
 * and exits 0 when every one keeps its convention. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#if !defined(__i386__)
#error "the stack check is for 32-bit x86"
#endif

typedef struct {
    uint32_t result;  /* eax after the call */
    int32_t left;     /* bytes of arguments still on the stack after it returned */
} Call;

/* Pushes count 32-bit words args[count-1] ... args[0] (the first argument
   lowest), calls fn, and reports what the callee left on the stack. esi, ebx and
   edi survive the call under both conventions. */
static Call CallCounting(void* fn, const uint32_t* args, int32_t count) {
    Call call;
    int32_t left = count;
    __asm__ volatile(
        "movl %%esp, %%edi\n\t"
        "1:\n\t"
        "testl %%ecx, %%ecx\n\t"
        "jz 2f\n\t"
        "pushl -4(%%ebx,%%ecx,4)\n\t"
        "decl %%ecx\n\t"
        "jmp 1b\n\t"
        "2:\n\t"
        "calll *%%esi\n\t"
        "movl %%edi, %%ecx\n\t"
        "subl %%esp, %%ecx\n\t"
        "movl %%edi, %%esp\n\t"
        : "=a"(call.result), "+c"(left)
        : "S"(fn), "b"(args)
        : "edx", "edi", "memory", "cc");
    call.left = left;
    return call;
}

/* A ValueArray: uint16 rows, uint16 columns, then the doubles. */
typedef struct {
    unsigned char bytes[4 + 8 * 8];
} Record;
static Record MakeRecord(uint16_t rows, uint16_t columns, const double* values) {
    Record r;
    memset(&r, 0, sizeof r);
    memcpy(r.bytes, &rows, 2);
    memcpy(r.bytes + 2, &columns, 2);
    memcpy(r.bytes + 4, values, 8u * rows * columns);
    return r;
}
static double Value(uint32_t record, int i) {
    double v;
    memcpy(&v, (const unsigned char*)(uintptr_t)record + 4 + 8 * i, 8);
    return v;
}

typedef void* (__stdcall* Frequency)(const void*, const void*);
typedef void* (__stdcall* Polycurvefit)(const void*, const void*, int16_t);
typedef void* (__stdcall* Smoothsg)(const void*, uint16_t, uint16_t);
typedef int16_t (__stdcall* Inittarnex)(void);
typedef uint32_t (__cdecl* PoolBlockCount)(int);

static int failures = 0;

static uint32_t Check(HMODULE dll, const char* name, int stdcall, const uint32_t* args, int32_t count) {
    void* fn = (void*)GetProcAddress(dll, name);
    if (fn == NULL) {
        printf("%-24s not exported\n", name);
        ++failures;
        return 0;
    }
    const Call call = CallCounting(fn, args, count);
    const int32_t want = stdcall ? 0 : 4 * count;
    const int ok = call.left == want;
    printf("%-24s %-8s %2d bytes of arguments, %2d left on the stack: %s\n", name, stdcall ? "__stdcall" : "__cdecl",
           (int)(4 * count), (int)call.left, ok ? "right" : "WRONG");
    if (!ok) ++failures;
    return call.result;
}

static void Expect(int condition, const char* what) {
    if (!condition) {
        printf("wrong result: %s\n", what);
        ++failures;
    }
}

int main(void) {
    HMODULE dll = LoadLibraryA("TARNEX.DLL");
    if (dll == NULL) {
        printf("TARNEX.DLL does not load\n");
        return 1;
    }
    const double data[5] = {1, 2, 2, 3, 5}, bounds[2] = {2, 4}, sym[4] = {2, 1, 1, 2};
    const double xs[4] = {0, 1, 2, 3}, ys[4] = {1, 3, 3, 5}, table[4] = {0, 1, 0, 0}, ones[3] = {1, 1, 1};
    const double t = 0.5, divisor = 3;
    Record dataR = MakeRecord(5, 1, data), boundsR = MakeRecord(2, 1, bounds), matrix = MakeRecord(2, 2, sym);
    Record xR = MakeRecord(4, 1, xs), yR = MakeRecord(4, 1, ys), knots = MakeRecord(2, 1, xs);
    Record tableR = MakeRecord(1, 4, table), weights = MakeRecord(1, 3, ones);
#define P(p) ((uint32_t)(uintptr_t)(p))

    {
        const uint32_t a[] = {P(&dataR), P(&boundsR)};
        const uint32_t r = Check(dll, "FREQUENCY", 1, a, 2);
        Expect(r != 0 && Value(r, 0) == 3 && Value(r, 1) == 1 && Value(r, 2) == 1, "FREQUENCY counts 3 1 1");
    }
    {
        const uint32_t a[] = {P(&matrix)};
        const uint32_t r = Check(dll, "DIAGONALIZE", 1, a, 1);
        Expect(r != 0 && fabs(Value(r, 4) - 3) < 1e-6 && fabs(Value(r, 5) - 1) < 1e-6, "DIAGONALIZE eigenvalues 3 1");
    }
    {
        /* A 16-bit argument takes a 4-byte slot; the bits above it are no part of it. */
        const uint32_t a[] = {P(&xR), P(&yR), 0xABCD0001u};
        const uint32_t r = Check(dll, "POLYCURVEFIT", 1, a, 3);
        Expect(r != 0, "POLYCURVEFIT gives a result");
    }
    {
        const uint32_t a[] = {P(&xR), P(&yR)};
        Expect(Check(dll, "CUBICSPLINES", 1, a, 2) != 0, "CUBICSPLINES gives a table");
    }
    {
        const uint32_t a[] = {P(&knots), P(&tableR), P(&t)};
        const uint32_t r = Check(dll, "CALCSPLINE", 1, a, 3);
        Expect(r != 0 && Value(r, 0) == 0.5, "CALCSPLINE of 0 + u at 0.5");
    }
    {
        const uint32_t a[] = {P(&dataR), 0xFFFF0001u, 0xFFFF0000u};
        Expect(Check(dll, "SMOOTHSG", 1, a, 3) != 0, "SMOOTHSG window 1, order 0 gives a result");
    }
    {
        const uint32_t a[] = {P(&dataR), P(&weights), P(&divisor)};
        const uint32_t r = Check(dll, "SMOOTHWEIGHTS", 1, a, 3);
        Expect(r != 0 && Value(r, 2) == 7.0 / 3, "SMOOTHWEIGHTS moving average of 2, 2, 3");
    }
    Expect(Check(dll, "INITTARNEX", 1, NULL, 0) == 1, "INITTARNEX gives 1");
    {
        const uint32_t a[] = {0};
        Check(dll, "WEP", 1, a, 1);
    }
    {
        const uint32_t a[] = {0, 0, 0, P("")};
        Expect((Check(dll, "LIBMAIN", 1, a, 4) & 0xFFFF) == 1, "LIBMAIN gives 1");
    }
    {
        const uint32_t a[] = {0};
        Check(dll, "tarnex_set_host", 0, a, 1);
        Check(dll, "tarnex_pool_block_count", 0, a, 1);
    }
    {
        const uint32_t a[] = {0, 0};
        Check(dll, "tarnex_set_alloc_hook", 0, a, 2);
    }

    /* As a host calls them: through pointers of their C types. */
    Frequency frequency = (Frequency)(void (*)(void))GetProcAddress(dll, "FREQUENCY");
    Polycurvefit polycurvefit = (Polycurvefit)(void (*)(void))GetProcAddress(dll, "POLYCURVEFIT");
    Smoothsg smoothsg = (Smoothsg)(void (*)(void))GetProcAddress(dll, "SMOOTHSG");
    Inittarnex exittarnex = (Inittarnex)(void (*)(void))GetProcAddress(dll, "EXITTARNEX");
    PoolBlockCount blocks = (PoolBlockCount)(void (*)(void))GetProcAddress(dll, "tarnex_pool_block_count");
    for (int i = 0; i < 3; ++i) {
        const uint32_t r = P(frequency(&dataR, &boundsR));
        Expect(r != 0 && Value(r, 0) == 3, "FREQUENCY through its pointer");
        Expect(P(polycurvefit(&xR, &yR, 1)) != 0, "POLYCURVEFIT through its pointer");
        Expect(P(smoothsg(&dataR, 1, 0)) != 0, "SMOOTHSG through its pointer");
        Expect(blocks(0) == 1, "one result block");
    }
    {
        const uint32_t none[1] = {0};
        const uint32_t r = Check(dll, "EXITTARNEX", 1, none, 0);
        Expect((r & 0xFFFF) == 0, "EXITTARNEX leaves no task");
    }
    (void)exittarnex;
    printf("%s\n", failures == 0 ? "every export keeps its calling convention" : "calling conventions broken");
    return failures == 0 ? 0 : 1;
}
