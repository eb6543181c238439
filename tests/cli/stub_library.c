/* Stands for a library of the same name in the current directory: loaded, it leaves a mark
   file there. */
#include <stdio.h>

__attribute__((constructor)) static void LeaveMark(void) {
    FILE* mark = fopen("stub-library-was-loaded", "w");
    if (mark != NULL) fclose(mark);
}
