# TARNEX.DLL: its file name, its exports by name and ordinal (src/resources/tarnex.def)
# and its resources (the string table and the version block).
set(resources ${PROJECT_SOURCE_DIR}/src/resources)

set_target_properties(tarnex PROPERTIES OUTPUT_NAME TARNEX PREFIX "" SUFFIX ".DLL"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${resources}/tarnex.def)
file(READ ${resources}/tarnex.def def_text)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # The .def names each __stdcall symbol (FREQUENCY@8); --kill-at drops the
  # decorated names that dllexport would export beside the plain ones.
  target_link_options(tarnex PRIVATE -Wl,--kill-at)
  # The import library the linker writes then knows only the plain names, but
  # a caller compiled with tarnex.h asks for FREQUENCY@8: dlltool writes one
  # that takes the decorated names and imports the plain ones.
  string(REGEX REPLACE "([A-Za-z_]+) *= *[A-Za-z_]+(@[0-9]+)" "\\1\\2" implib_def "${def_text}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/TARNEX-implib.def CONTENT "${implib_def}")
  add_custom_command(TARGET tarnex POST_BUILD
    COMMAND ${CMAKE_DLLTOOL} --kill-at --def ${CMAKE_BINARY_DIR}/TARNEX-implib.def --dllname TARNEX.DLL
            --output-lib $<TARGET_LINKER_FILE:tarnex>
    VERBATIM)
else()
  # x86-64 has one calling convention and no decoration: the plain names alone.
  string(REGEX REPLACE "= *[A-Za-z_]+@[0-9]+ *" "" def_text "${def_text}")
endif()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/TARNEX.def CONTENT "${def_text}")

configure_file(${resources}/tarnex.rc.in ${CMAKE_BINARY_DIR}/tarnex.rc @ONLY)
target_sources(tarnex PRIVATE ${CMAKE_BINARY_DIR}/TARNEX.def ${CMAKE_BINARY_DIR}/tarnex.rc)
