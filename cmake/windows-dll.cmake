# TARNEX.DLL: its file name, its exports by name and ordinal (written from the
# list in src/resources/exports.h) and its resources (the string table and the
# version block).
set(resources ${PROJECT_SOURCE_DIR}/src/resources)

set_target_properties(tarnex PROPERTIES OUTPUT_NAME TARNEX PREFIX "" SUFFIX ".DLL"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# One line of the module definition per export. On i686 each __stdcall name maps
# to its symbol, which carries its argument bytes (FREQUENCY = FREQUENCY@8); the
# import library lists the decorated names. x86-64 has one calling convention
# and no decoration: the plain names alone.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${resources}/exports.h)
file(READ ${resources}/exports.h export_text)
string(REGEX MATCHALL "EXPORT\\([A-Za-z_]+, [0-9]+, [0-9]+, [A-Z]+\\)" export_lines "${export_text}")
set(def_text "LIBRARY TARNEX\nEXPORTS\n")
set(implib_def "${def_text}")
foreach(line ${export_lines})
  if(NOT line MATCHES "EXPORT\\(([A-Za-z_]+), ([0-9]+), ([0-9]+), (STDCALL|CDECL)\\)")
    message(FATAL_ERROR "exports.h: cannot read the line '${line}'")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(ordinal ${CMAKE_MATCH_2})
  if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_MATCH_4 STREQUAL "STDCALL")
    string(APPEND def_text "    ${name} = ${name}@${CMAKE_MATCH_3} @${ordinal}\n")
    string(APPEND implib_def "    ${name}@${CMAKE_MATCH_3} @${ordinal}\n")
  else()
    string(APPEND def_text "    ${name} @${ordinal}\n")
    string(APPEND implib_def "    ${name} @${ordinal}\n")
  endif()
endforeach()

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # --kill-at drops the decorated names that dllexport would export beside the plain ones.
  target_link_options(tarnex PRIVATE -Wl,--kill-at)
  # The import library the linker writes then knows only the plain names, but
  # a caller compiled with tarnex.h asks for FREQUENCY@8: dlltool writes one
  # that takes the decorated names and imports the plain ones.
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/TARNEX-implib.def CONTENT "${implib_def}")
  add_custom_command(TARGET tarnex POST_BUILD
    COMMAND ${CMAKE_DLLTOOL} --kill-at --def ${CMAKE_BINARY_DIR}/TARNEX-implib.def --dllname TARNEX.DLL
            --output-lib $<TARGET_LINKER_FILE:tarnex>
    VERBATIM)
endif()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/TARNEX.def CONTENT "${def_text}")

configure_file(${resources}/tarnex.rc.in ${CMAKE_BINARY_DIR}/tarnex.rc @ONLY)
target_sources(tarnex PRIVATE ${CMAKE_BINARY_DIR}/TARNEX.def ${CMAKE_BINARY_DIR}/tarnex.rc)
