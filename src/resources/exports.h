/* TARNEX.DLL's exports: the one list from which the module definition (the
   exports by name and ordinal) is written and against which the Windows tests
   and the Python module's prototypes are checked. EXPORT(name, ordinal, argument
   bytes, convention): the bytes are those of the 32-bit call, the convention
   STDCALL for the worksheet functions and the lifecycle (exported as name, the
   symbol being name@bytes) or CDECL for the tarnex_* helpers. A new export is
   one more line here, with the next ordinal, besides its declaration in
   tarnex.h. The format of the lines is read by cmake/windows-dll.cmake. */
#ifndef TARNEX_RESOURCES_EXPORTS_H
#define TARNEX_RESOURCES_EXPORTS_H

#define TARNEX_EXPORT_LIST(EXPORT)                   \
    EXPORT(LIBMAIN, 1, 16, STDCALL)                  \
    EXPORT(WEP, 2, 4, STDCALL)                       \
    EXPORT(FREQUENCY, 3, 8, STDCALL)                 \
    EXPORT(DIAGONALIZE, 4, 4, STDCALL)               \
    EXPORT(POLYCURVEFIT, 5, 12, STDCALL)             \
    EXPORT(CUBICSPLINES, 6, 8, STDCALL)              \
    EXPORT(CALCSPLINE, 7, 12, STDCALL)               \
    EXPORT(SMOOTHSG, 8, 12, STDCALL)                 \
    EXPORT(SMOOTHWEIGHTS, 9, 12, STDCALL)            \
    EXPORT(INITTARNEX, 10, 0, STDCALL)               \
    EXPORT(EXITTARNEX, 11, 0, STDCALL)               \
    EXPORT(tarnex_set_host, 12, 4, CDECL)            \
    EXPORT(tarnex_set_alloc_hook, 13, 8, CDECL)      \
    EXPORT(tarnex_pool_block_count, 14, 4, CDECL)    \
    EXPORT(tarnex_last_reason, 15, 8, CDECL)         \
    EXPORT(tarnex_diagonalize_accurate, 16, 4, CDECL)    \
    EXPORT(tarnex_calcspline_many, 17, 12, CDECL)

#endif
