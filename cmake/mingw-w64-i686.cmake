# Toolchain for the 32-bit TARNEX.DLL, whose exports are __stdcall.
set(TARNEX_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
