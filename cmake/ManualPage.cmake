include(GNUInstallDirs)
find_program(ORVALLO_GZIP gzip)

# orvallo_manual_page(PAGE): configures PAGE (a path, relative to the calling folder or absolute) (the project's version goes into it) and installs
# it into man1, gzipped as Debian keeps manual pages; -n leaves the name and time out of the
# archive, so every build gives the same bytes. Without gzip it is installed as it is.
function(orvallo_manual_page page)
  get_filename_component(name ${page} NAME)
  set(configured ${CMAKE_CURRENT_BINARY_DIR}/${name})
  configure_file(${page} ${configured} @ONLY)
  if(NOT ORVALLO_GZIP)
    install(FILES ${configured} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    return()
  endif()
  add_custom_command(
    OUTPUT ${configured}.gz
    COMMAND ${ORVALLO_GZIP} -9 -n -c ${configured} > ${configured}.gz
    DEPENDS ${configured}
    COMMENT "Compressing the manual page ${name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER ${name} target)
  add_custom_target(manual_${target} ALL DEPENDS ${configured}.gz)
  install(FILES ${configured}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
