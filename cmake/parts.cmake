# The optional parts of the build. Each has an option TARNEX_BUILD_<PART> that
# takes AUTO (the default: built when its packages are found, else skipped with
# one status line), ON (required: configuring fails, naming the Debian package
# to install, when they are missing) or OFF. Each part is decided here, once,
# before any folder is added; the decision then shadows the cache entry as a
# plain ON/OFF variable, so the rest of the build tests `if(TARNEX_BUILD_<PART>)`.
#
# A new part follows the same three steps: tarnex_part_option(), then, unless
# it is OFF, look for its packages quietly, then tarnex_part_decide().

# Declares the option NAME (AUTO, ON or OFF; the usual spellings of true and
# false are taken as ON and OFF).
function(tarnex_part_option name default help)
  set(${name} ${default} CACHE STRING "${help}: AUTO (when found), ON (required) or OFF")
  set_property(CACHE ${name} PROPERTY STRINGS AUTO ON OFF)
  string(TOUPPER "${${name}}" value)
  if(value MATCHES "^(ON|YES|TRUE|Y|1)$")
    set(value ON)
  elseif(value MATCHES "^(OFF|NO|FALSE|N|0)$")
    set(value OFF)
  elseif(NOT value STREQUAL "AUTO")
    message(FATAL_ERROR "${name}=${${name}}: give AUTO, ON or OFF")
  endif()
  set(${name} ${value} PARENT_SCOPE)
endfunction()

# Turns NAME into ON or OFF. found: whether its packages were found; what: the
# part, for the messages; missing: what is missing and the Debian packages
# that bring it. A part that is AUTO and not found is skipped with one line,
# or with none when QUIET follows: the build's own choice (another part off, a
# cross or sanitizer build) rather than a missing package.
function(tarnex_part_decide name found what missing)
  if(${name} STREQUAL "OFF")
    set(decision OFF)
  elseif(found)
    set(decision ON)
  elseif(${name} STREQUAL "ON")
    message(FATAL_ERROR "${name}=ON, but ${what} cannot be built: ${missing}")
  else()
    if(NOT ARGV4 STREQUAL "QUIET")
      message(STATUS "Skipping ${what}: ${missing} (${name}=OFF hides this line, ON makes it an error)")
    endif()
    set(decision OFF)
  endif()
  set(${name} ${decision} PARENT_SCOPE)
endfunction()

# Why a part that runs on the build machine is not built in a cross build.
set(cross_reason "a cross build (its programs would not run here)")

# The tests: the GoogleTest suites (the Windows build runs its own programs under Wine instead).
tarnex_part_option(TARNEX_BUILD_TESTS AUTO "Build the tests")
set(found TRUE)
if(NOT TARNEX_BUILD_TESTS STREQUAL "OFF" AND NOT WIN32)
  find_package(GTest QUIET CONFIG)
  set(found ${GTest_FOUND})
endif()
tarnex_part_decide(TARNEX_BUILD_TESTS "${found}" "the tests" "GoogleTest not found (Debian: libgtest-dev libgmock-dev)")

# The tool, tarnex.
tarnex_part_option(TARNEX_BUILD_CLI AUTO "Build the tarnex command-line tool")
set(found FALSE)
if(NOT TARNEX_BUILD_CLI STREQUAL "OFF")
  find_package(CLI11 QUIET CONFIG)
  set(found ${CLI11_FOUND})
endif()
tarnex_part_decide(TARNEX_BUILD_CLI "${found}" "the command-line tool" "CLI11 not found (Debian: libcli11-dev)")

# The tool's pictures (--plot): a part the tool loads only when asked to draw.
tarnex_part_option(TARNEX_BUILD_PLOT AUTO "Build the tool's pictures (--plot), with PLplot")
set(plot_required ${TARNEX_BUILD_PLOT})
set(found FALSE)
set(missing "PLplot not found (Debian: libplplot-dev plplot-driver-cairo)")
set(quiet "")
if(NOT TARNEX_BUILD_CLI)
  set(missing "the tool is not built")
  set(quiet QUIET)
elseif(NOT TARNEX_BUILD_PLOT STREQUAL "OFF")
  find_path(PLPLOT_INCLUDE_DIR plplot/plplot.h)
  find_library(PLPLOT_LIBRARY plplot)
  if(PLPLOT_INCLUDE_DIR AND PLPLOT_LIBRARY)
    # Its palettes and fonts, which the pictures are pointed at: left to itself PLplot reads
    # them from the current directory first.
    cmake_path(GET PLPLOT_INCLUDE_DIR PARENT_PATH plplot_prefix)
    file(GLOB plplot_data LIST_DIRECTORIES true "${plplot_prefix}/share/plplot*/cmap0_default.pal")
    if(plplot_data)
      list(GET plplot_data 0 plplot_data)
      cmake_path(GET plplot_data PARENT_PATH TARNEX_PLPLOT_DATA)
      set(found TRUE)
    else()
      set(missing "PLplot's data files (cmap0_default.pal) not found under ${plplot_prefix}/share (Debian: libplplot-data)")
    endif()
  endif()
endif()
tarnex_part_decide(TARNEX_BUILD_PLOT "${found}" "the tool's pictures" "${missing}" ${quiet})

# The pictures' tests render the SVG and read the PNG pixels: required with the pictures.
set(TARNEX_TEST_PLOT OFF)
if(TARNEX_BUILD_TESTS AND TARNEX_BUILD_PLOT)
  find_package(PNG QUIET)
  find_program(TARNEX_RSVG_CONVERT rsvg-convert)
  if(PNG_FOUND AND TARNEX_RSVG_CONVERT)
    set(TARNEX_TEST_PLOT ON)
  elseif(plot_required STREQUAL "ON")
    message(FATAL_ERROR "TARNEX_BUILD_PLOT=ON, but the tests of the tool's pictures cannot be built: "
                        "libpng or rsvg-convert not found (Debian: libpng-dev librsvg2-bin)")
  else()
    message(STATUS "Skipping the tests of the tool's pictures: libpng or rsvg-convert not found "
                   "(Debian: libpng-dev librsvg2-bin)")
  endif()
endif()

# The Python module's tests, run by ctest with pytest against this build's library and tool.
tarnex_part_option(TARNEX_BUILD_PYTHON_TESTS AUTO "Run the Python module's tests (pytest) in ctest")
set(found FALSE)
set(quiet QUIET)
if(NOT TARNEX_BUILD_TESTS)
  set(missing "the tests are not built")
elseif(TARNEX_SANITIZE OR CMAKE_C_FLAGS MATCHES "-fsanitize")
  set(missing "a sanitizer build (Python cannot load a sanitized library)")
elseif(CMAKE_CROSSCOMPILING OR WIN32)
  set(missing "${cross_reason}")
else()
  set(quiet "")
  set(missing "python3 with pytest not found (Debian: python3 python3-pytest)")
  if(NOT TARNEX_BUILD_PYTHON_TESTS STREQUAL "OFF")
    find_program(TARNEX_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
    find_program(TARNEX_PYTHON3 python3)
    if(TARNEX_PYTHON3)
      execute_process(COMMAND ${TARNEX_PYTHON3} -c "import pytest" RESULT_VARIABLE no_pytest OUTPUT_QUIET ERROR_QUIET)
      if(no_pytest EQUAL 0)
        set(found TRUE)
      endif()
    endif()
  endif()
endif()
tarnex_part_decide(TARNEX_BUILD_PYTHON_TESTS "${found}" "the Python module's tests" "${missing}" ${quiet})

# The benchmarks: a developer's build, so AUTO builds them only beside the tests.
tarnex_part_option(TARNEX_BUILD_BENCH AUTO "Build the benchmarks, with Google Benchmark")
set(found FALSE)
set(quiet QUIET)
if(NOT TARNEX_BUILD_TESTS AND TARNEX_BUILD_BENCH STREQUAL "AUTO")
  set(missing "the tests are not built")
elseif(CMAKE_CROSSCOMPILING OR WIN32)
  set(missing "${cross_reason}")
else()
  set(quiet "")
  set(missing "Google Benchmark not found (Debian: libbenchmark-dev)")
  if(NOT TARNEX_BUILD_BENCH STREQUAL "OFF")
    find_package(benchmark QUIET CONFIG)
    set(found ${benchmark_FOUND})
  endif()
endif()
tarnex_part_decide(TARNEX_BUILD_BENCH "${found}" "the benchmarks" "${missing}" ${quiet})

# The Calc extension needs the office SDK's unoidl-write and the office's type
# libraries, of the machine that builds: a cross build would find the host's SDK
# but no office for the target.
tarnex_part_option(TARNEX_BUILD_CALC AUTO "Build the Calc extension tarnex.oxt")
set(found FALSE)
set(quiet QUIET)
if(CMAKE_CROSSCOMPILING OR WIN32)
  set(missing "${cross_reason}")
else()
  set(quiet "")
  set(missing "the office SDK's unoidl-write and cppumaker not found (Debian: libreoffice-dev libreoffice-calc)")
  if(NOT TARNEX_BUILD_CALC STREQUAL "OFF")
    find_program(TARNEX_UNOIDL_WRITE unoidl-write PATHS /usr/lib/libreoffice/sdk/bin)
    find_program(TARNEX_CPPUMAKER cppumaker PATHS /usr/lib/libreoffice/sdk/bin)
    find_path(TARNEX_LIBREOFFICE_PROGRAM types.rdb PATHS /usr/lib/libreoffice/program)
    if(TARNEX_UNOIDL_WRITE AND TARNEX_CPPUMAKER AND TARNEX_LIBREOFFICE_PROGRAM)
      set(found TRUE)
    endif()
  endif()
endif()
tarnex_part_decide(TARNEX_BUILD_CALC "${found}" "the Calc extension" "${missing}" ${quiet})

set(built "the library")
foreach(part "TESTS;the tests" "CLI;the tool" "PLOT;its pictures" "PYTHON_TESTS;the Python tests"
             "BENCH;the benchmarks" "CALC;the Calc extension")
  list(GET part 0 name)
  list(GET part 1 label)
  if(TARNEX_BUILD_${name})
    list(APPEND built "${label}")
  endif()
endforeach()
list(JOIN built ", " built)
message(STATUS "Building: ${built}")
