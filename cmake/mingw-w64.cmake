# Cross-builds TARNEX.DLL with Debian's mingw-w64 (win32 thread model).
# Included by mingw-w64-x86_64.cmake and mingw-w64-i686.cmake, which set
# TARNEX_MINGW_TRIPLET and CMAKE_SYSTEM_PROCESSOR first.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${TARNEX_MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${TARNEX_MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${TARNEX_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARNEX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's run time goes into each binary, so TARNEX.DLL and the test
# programs need no mingw DLL beside them.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest runs the Windows programs under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
