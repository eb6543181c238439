# The tool's plotting part, libtarnex-plot.so (PLplot and the pictures of --plot),
# lives in a folder of its own under the library directory. The tool finds it by the
# path from its own folder to there, so the build tree lays the two out alike.
include(GNUInstallDirs)
set(TARNEX_PLOT_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/tarnex)
set(TARNEX_PLOT_INSTALLED ${CMAKE_INSTALL_FULL_LIBDIR}/tarnex/libtarnex-plot.so)
file(RELATIVE_PATH TARNEX_PLOT_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${TARNEX_PLOT_INSTALLED})

# Tells the sources of target where the plotting part is.
function(tarnex_locate_plot_part target)
  target_compile_definitions(${target} PRIVATE TARNEX_PLOT_FROM_BIN="${TARNEX_PLOT_FROM_BIN}"
                             TARNEX_PLOT_INSTALLED="${TARNEX_PLOT_INSTALLED}")
endfunction()
