# Windows: one folder holds orvallo.exe, orvallo-cli.exe, the Qt and MinGW runtime DLLs and Qt's
# plugins (Qt looks for platforms/ and styles/ beside the executable). `cmake --install` lays it
# out; CPack packs it as a zip (ZIP) and as an installer (NSIS) with a Start-menu entry.

install(TARGETS orvallo orvallo-cli RUNTIME DESTINATION .)

# Qt, found through the imported targets' locations, so any Qt prefix serves.
foreach(module Core Gui Widgets SerialPort)
  install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION .)
endforeach()
get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT _qt_core_dll)
  get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(_qt_prefix "${_qt_core_dll}/../.." ABSOLUTE)
install(FILES ${_qt_prefix}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${_qt_prefix}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)

# The MinGW runtime the compiler links against: C++ library, exception unwinding, threads.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE _runtime_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_runtime_dll}" OR NOT EXISTS "${_runtime_dll}")
    message(FATAL_ERROR "The MinGW runtime ${dll} was not found beside ${CMAKE_CXX_COMPILER}")
  endif()
  install(FILES ${_runtime_dll} DESTINATION .)
endforeach()

# The DLLs come with their debugging symbols (libstdc++ is 23 MB with them, 2 without); an
# install with --strip, and so every package, strips them as it strips the programs.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB_RECURSE dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
    foreach(dll IN LISTS dlls)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${dll}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME orvallo)
set(CPACK_PACKAGE_VENDOR "Orvallo developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME orvallo-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Orvallo V3")
set(CPACK_PACKAGE_EXECUTABLES orvallo "Orvallo V3")
set(CPACK_STRIP_FILES ON)
# The installer's file name ends in -setup.exe (packaging/windows-cpack.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/windows-cpack.cmake)

# Installed for every user of the machine (the installer asks for administrator rights), under
# Program Files, with an uninstaller.
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# A 64-bit installer (Debian's nsis has the amd64 stubs), like the program it installs.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_DISPLAY_NAME "Orvallo V3")
set(CPACK_NSIS_PACKAGE_NAME "Orvallo V3")
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_SOURCE_DIR}/orvallo.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_SOURCE_DIR}/orvallo.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME orvallo.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
include(${CMAKE_CURRENT_SOURCE_DIR}/windows-file-type.cmake)
include(CPack)
