# TARNEX.DLL: its file name, its exports by name and ordinal (written from the
# manifest src/resources/exports.json) and its resources (the string table and the
# version block).
set(resources ${PROJECT_SOURCE_DIR}/src/resources)

set_target_properties(tarnex PROPERTIES OUTPUT_NAME TARNEX PREFIX "" SUFFIX ".DLL"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The module definition and the import library's come from the export manifest
# (cmake/exports.py): on i686 each __stdcall name maps to its decorated symbol.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # --kill-at drops the decorated names that dllexport would export beside the plain ones.
  target_link_options(tarnex PRIVATE -Wl,--kill-at)
  # The import library the linker writes then knows only the plain names, but
  # a caller compiled with tarnex.h asks for FREQUENCY@8: dlltool writes one
  # that takes the decorated names and imports the plain ones.
  # dlltool leaves two empty files in TMPDIR on every run: it gets a folder of the build's own.
  set(dlltool_tmp ${CMAKE_BINARY_DIR}/dlltool-tmp)
  add_custom_command(TARGET tarnex POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dlltool_tmp}
    COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${dlltool_tmp}
            ${CMAKE_DLLTOOL} --kill-at --def ${TARNEX_EXPORTS_DIR}/TARNEX-implib.def --dllname TARNEX.DLL
            --output-lib $<TARGET_LINKER_FILE:tarnex>
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${dlltool_tmp}
    VERBATIM)
endif()

configure_file(${resources}/tarnex.rc.in ${CMAKE_BINARY_DIR}/tarnex.rc @ONLY)
target_sources(tarnex PRIVATE ${TARNEX_EXPORTS_DIR}/TARNEX.def ${CMAKE_BINARY_DIR}/tarnex.rc)
