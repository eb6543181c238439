# The web page from a native build: the same sources configured again with
# emscripten's toolchain in web-wasm/, the page written to web/.
find_program(TARNEX_EMCMAKE emcmake)
if(TARNEX_BUILD_WEB STREQUAL "AUTO" AND (CMAKE_CROSSCOMPILING OR TARNEX_SANITIZE))
  message(STATUS "Web page: not built in a cross or sanitizer build (TARNEX_BUILD_WEB=ON builds it)")
  return()
endif()
if(NOT TARNEX_EMCMAKE)
  if(TARNEX_BUILD_WEB STREQUAL "ON")
    message(FATAL_ERROR "TARNEX_BUILD_WEB=ON needs emscripten's emcmake (scripts/deps-web.sh installs it)")
  endif()
  message(STATUS "Web page: not built, emscripten not found (scripts/deps-web.sh installs it)")
  return()
endif()

include(ExternalProject)
# emscripten's JavaScript optimiser needs Debian's node-acorn, which a Node.js
# from elsewhere does not look for.
set(web_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
ExternalProject_Add(tarnex_web_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/web-wasm
  CONFIGURE_COMMAND ${web_env} ${TARNEX_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> -G ${CMAKE_GENERATOR}
                    -DCMAKE_BUILD_TYPE=Release -DTARNEX_BUILD_TESTS=OFF -DTARNEX_BUILD_CLI=OFF -DTARNEX_BUILD_CALC=OFF
                    -DTARNEX_BUILD_WEB=ON -DTARNEX_WERROR=${TARNEX_WERROR} -DTARNEX_WEB_OUTPUT=${CMAKE_BINARY_DIR}/web -DTARNEX_WEB_PACKAGE_OUTPUT=${CMAKE_BINARY_DIR}/web-package
                    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -Wno-dev
  BUILD_COMMAND ${web_env} ${CMAKE_COMMAND} --build <BINARY_DIR>
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)
message(STATUS "Web page: built into ${CMAKE_BINARY_DIR}/web")
