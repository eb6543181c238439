# The Debian packages, one an install component: `cpack -G DEB` in a build
# configured by scripts/debs.sh (prefix /usr, TARNEX_DEBIAN_LAYOUT on).
set(deb_version ${PROJECT_VERSION})
set(deb_maintainer "TARNEX developers <tarnex@example.org>")
set(deb_components runtime development tool python)
set(deb_runtime_name libtarnex1)
set(deb_development_name libtarnex-dev)
set(deb_tool_name tarnex)
set(deb_python_name python3-tarnex)

if(TARNEX_DEBIAN_LAYOUT)
  # Every package carries the copyright file and the changelog in its own doc folder.
  string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  foreach(component IN LISTS deb_components)
    set(package ${deb_${component}_name})
    set(doc ${PROJECT_BINARY_DIR}/debian/${package})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${doc}/copyright COPYONLY)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${doc}/changelog @ONLY)
    execute_process(COMMAND gzip -9nf ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${doc}/copyright ${doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
            COMPONENT ${component})
  endforeach()
endif()

set(CPACK_PACKAGE_NAME tarnex)
set(CPACK_PACKAGE_VENDOR "TARNEX developers")
set(CPACK_PACKAGE_CONTACT "${deb_maintainer}")
set(CPACK_PACKAGE_VERSION ${deb_version})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${deb_components})

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${deb_maintainer}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The tool's libtarnex.so.1 is in this build, not yet on the machine.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(same_version "(= ${deb_version})")

# CPack indents the lines after the summary and writes an empty line as " .".
set(common_text
"TARNEX is a library of numerical worksheet functions: histogram counts
(FREQUENCY), the eigen-decomposition of a symmetric matrix (DIAGONALIZE),
least-squares polynomial fits with their statistics (POLYCURVEFIT), natural
cubic splines (CUBICSPLINES, CALCSPLINE), and Savitzky-Golay and weighted
smoothing (SMOOTHSG, SMOOTHWEIGHTS). Every result is bit-exact to the
defined algorithm.
")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${deb_runtime_name})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# What a package linked against libtarnex.so.1 depends on, and libc's ldconfig
# trigger in place of maintainer scripts that run ldconfig themselves.
file(WRITE ${PROJECT_BINARY_DIR}/debian/control/shlibs
     "libtarnex ${PROJECT_VERSION_MAJOR} ${deb_runtime_name} (>= ${deb_version})\n")
file(WRITE ${PROJECT_BINARY_DIR}/debian/control/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${PROJECT_BINARY_DIR}/debian/control/shlibs ${PROJECT_BINARY_DIR}/debian/control/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "numerical worksheet functions - shared library
${common_text}
This package holds the shared library, libtarnex.so.1, with the C interface.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${deb_development_name})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${deb_runtime_name} ${same_version}")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "numerical worksheet functions - development files
${common_text}
This package holds what C and C++ programs build against: the headers
tarnex.h (C) and tarnex.hpp (C++), the CMake package (find_package(tarnex)
gives the target tarnex::tarnex), the pkg-config file tarnex.pc and the
examples.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME ${deb_tool_name})
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION science)
# --plot draws SVG with the driver libplplot17 carries (shlibdeps finds the library)
# and PNG with the cairo driver, a package of its own that nothing links against.
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "${deb_runtime_name} ${same_version}, plplot-driver-cairo")
set(CPACK_DEBIAN_TOOL_DESCRIPTION "numerical worksheet functions - command-line tool
${common_text}
This package holds the tool tarnex, which runs every function on CSV
files and prints the result as CSV, and its manual page.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME ${deb_python_name})
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3, ${deb_runtime_name} (>= ${deb_version})")
set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS python3-numpy)
foreach(script postinst prerm)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/${deb_python_name}.${script}
                 ${PROJECT_BINARY_DIR}/debian/python-control/${script} COPYONLY)
  list(APPEND CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/python-control/${script})
endforeach()
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "numerical worksheet functions - Python 3 module
${common_text}
This package holds the Python 3 module tarnex, which calls the shared
library through ctypes and returns NumPy arrays when NumPy is installed.")

include(CPack)
