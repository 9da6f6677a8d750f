# solvane_data_file(FILE): a data file the program looks up at run time
# (platform/kernel/data_files.h), such as the help file. It is copied beside
# the executable in the build tree and installed into <prefix>/share/solvane.
include(GNUInstallDirs)
set(SOLVANE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/solvane)
function(solvane_data_file source)
  get_filename_component(name ${source} NAME)
  configure_file(${source} ${CMAKE_BINARY_DIR}/${name} COPYONLY)
  install(FILES ${source} DESTINATION ${SOLVANE_DATA_DIR})
endfunction()
