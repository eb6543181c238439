# The RUNPATHs of the installed programs, in the build tree and installed.
#
# CMake's own build-tree RUNPATH of a target it installs ends in ':' padding, room to write
# the installed one over it in place; an empty entry means the current directory to the
# loader. So the build tree links with a RUNPATH of ours, the build folder padded with '/'
# (the same folder) to the installed one's length, and the install writes the installed one.

# tarnex_runpath(TARGET DESTINATION COMPONENT [RUNPATH]): TARGET, installed into DESTINATION
# (under the prefix) with COMPONENT, has RUNPATH there, or none.
function(tarnex_runpath target destination component)
  set(installed_runpath "${ARGN}")
  set(build_runpath "${PROJECT_BINARY_DIR}")
  string(LENGTH "${installed_runpath}" wanted)
  string(LENGTH "${build_runpath}" have)
  while(have LESS wanted)
    string(APPEND build_runpath "/")
    math(EXPR have "${have} + 1")
  endwhile()
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "${build_runpath}")
  set(file "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>")
  if(installed_runpath STREQUAL "")
    install(CODE "file(RPATH_REMOVE FILE \"${file}\")" COMPONENT ${component})
  else()
    string(REPLACE "$" "\\$" escaped "${installed_runpath}")
    install(CODE "file(RPATH_SET FILE \"${file}\" NEW_RPATH \"${escaped}\")" COMPONENT ${component})
  endif()
endfunction()
