# What `cmake --install` puts under the prefix, in four components, one Debian
# package each (cmake/packaging.cmake):
#   runtime      libtarnex.so.1
#   development  tarnex.h, tarnex.hpp, the libtarnex.so link, the CMake package, tarnex.pc, the C and C++ examples
#   tool         bin/tarnex, its plotting part and its manual page
#   python       the Python module
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TARNEX_INSTALL_PYTHONDIR "lib/python3/dist-packages" CACHE STRING
    "Where the Python module goes, under the prefix (Debian's python3 reads /usr/lib/python3/dist-packages)")
option(TARNEX_DEBIAN_LAYOUT "Install the documentation the Debian packages carry (copyright, changelog)" OFF)
set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tarnex)
if(TARNEX_DEBIAN_LAYOUT)
  set(example_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/libtarnex-dev/examples)
else()
  set(example_dir ${CMAKE_INSTALL_DOCDIR}/examples)
endif()

install(TARGETS tarnex EXPORT tarnex-targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)
install(FILES include/tarnex.h include/tarnex_arrays.h include/tarnex.hpp DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(FILES examples/c/frequency.c examples/cpp/day_of_samples.cpp DESTINATION ${example_dir} COMPONENT development)

# The CMake package: find_package(tarnex) gives the imported target tarnex::tarnex.
target_include_directories(tarnex INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
install(EXPORT tarnex-targets NAMESPACE tarnex:: DESTINATION ${cmake_dir} COMPONENT development)
configure_package_config_file(cmake/tarnex-config.cmake.in ${PROJECT_BINARY_DIR}/tarnex-config.cmake
                              INSTALL_DESTINATION ${cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tarnex-config-version.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tarnex-config.cmake ${PROJECT_BINARY_DIR}/tarnex-config-version.cmake
        DESTINATION ${cmake_dir} COMPONENT development)

# tarnex.pc names the prefix installed into, which `cmake --install --prefix` may
# choose only then: the file is written at install time.
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(libdir \"${CMAKE_INSTALL_LIBDIR}\")
  set(includedir \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(version \"${PROJECT_VERSION}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/cmake/tarnex.pc.in\" \"${PROJECT_BINARY_DIR}/pkgconfig/tarnex.pc\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\" TYPE FILE
       FILES \"${PROJECT_BINARY_DIR}/pkgconfig/tarnex.pc\")
  " COMPONENT development)

if(TARGET tarnex_cli)
  include(${PROJECT_SOURCE_DIR}/cmake/runpath.cmake)
  # A prefix outside the loader's path: the tool finds the library beside it.
  set(tool_runpath "")
  if(NOT "${CMAKE_INSTALL_FULL_LIBDIR}" IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
    file(RELATIVE_PATH lib_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
    set(tool_runpath "$ORIGIN/${lib_from_bin}")
  endif()
  install(TARGETS tarnex_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
  tarnex_runpath(tarnex_cli ${CMAKE_INSTALL_BINDIR} tool ${tool_runpath})
  include(${PROJECT_SOURCE_DIR}/cmake/plot-part.cmake)
  if(TARGET tarnex_plot)
    # The tool has loaded the library when it loads its plotting part.
    install(TARGETS tarnex_plot LIBRARY DESTINATION ${TARNEX_PLOT_INSTALL_DIR} COMPONENT tool)
    tarnex_runpath(tarnex_plot ${TARNEX_PLOT_INSTALL_DIR} tool)
  endif()

  # tarnex(1), written from the tool's own help.
  set(man_page ${PROJECT_BINARY_DIR}/man/tarnex.1)
  add_custom_command(OUTPUT ${man_page} ${man_page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/man-page.sh $<TARGET_FILE:tarnex_cli> ${PROJECT_VERSION} ${man_page}
    COMMAND gzip -9nkf ${man_page}
    DEPENDS tarnex_cli ${PROJECT_SOURCE_DIR}/cmake/man-page.sh
    COMMENT "Writing the manual page tarnex(1)" VERBATIM)
  add_custom_target(tarnex_man ALL DEPENDS ${man_page}.gz)
  install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
endif()

install(DIRECTORY python/tarnex DESTINATION ${TARNEX_INSTALL_PYTHONDIR} COMPONENT python
        FILES_MATCHING PATTERN "*.py" PATTERN "__pycache__" EXCLUDE)
# The prototypes the module declares are read from the export manifest.
install(FILES src/resources/exports.json DESTINATION ${TARNEX_INSTALL_PYTHONDIR}/tarnex COMPONENT python)

include(cmake/packaging.cmake)
