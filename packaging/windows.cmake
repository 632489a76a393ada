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

# Licences: the program's own (GPL-3.0-or-later) beside it, and in licenses/ those of what ships
# with it: Qt under the LGPL 3 (which adds to the GPL 3) with where its source is, and the MinGW
# runtime as Debian's packages of it state them.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION licenses RENAME LGPL-3.0.txt)
install(FILES /usr/share/common-licenses/GPL-3 DESTINATION licenses RENAME GPL-3.0.txt)
set(_qt_stamp ${_qt_prefix}/orvallo-cache-complete)
set(ORVALLO_QTBASE_SOURCE "Qt's qtbase-everywhere-src-6.4.2")
set(ORVALLO_QTSERIALPORT_SOURCE "Qt's qtserialport-everywhere-src-6.4.2.tar.xz")
if(EXISTS ${_qt_stamp})
  file(STRINGS ${_qt_stamp} _qtbase_line REGEX "^qt6-base ")
  file(STRINGS ${_qt_stamp} _serialport_line REGEX "^qtserialport ")
  if(_qtbase_line)
    string(REPLACE "qt6-base " "" _qtbase_version "${_qtbase_line}")
    set(ORVALLO_QTBASE_SOURCE "Debian's source package qt6-base, version ${_qtbase_version}, with Debian's patches (Qt's qtbase-everywhere-src-6.4.2 without the parts Debian leaves out)")
  endif()
  if(_serialport_line MATCHES "sha256 ([0-9a-f]+)")
    set(ORVALLO_QTSERIALPORT_SOURCE "${ORVALLO_QTSERIALPORT_SOURCE} (sha256 ${CMAKE_MATCH_1})")
  endif()
endif()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows-licenses.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION licenses)
# Debian's copyright files, which name every licence inside those libraries (Qt's bundled zlib,
# libpng, libjpeg, FreeType, HarfBuzz, PCRE2 among them): of the Qt this machine has, built from
# the same sources, and of the packages the MinGW DLLs come from.
set(_copyright_files
  /usr/share/doc/libqt6core6/copyright Qt-qtbase-copyright.txt
  /usr/share/doc/libqt6serialport6/copyright Qt-qtserialport-copyright.txt)
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE _runtime_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(_runtime_dll "${_runtime_dll}" REALPATH)
  execute_process(COMMAND dpkg-query -S "${_runtime_dll}" OUTPUT_VARIABLE _owner OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _owner_status ERROR_QUIET)
  string(REGEX REPLACE ":.*" "" _owner "${_owner}")
  if(NOT _owner_status EQUAL 0 OR NOT EXISTS /usr/share/doc/${_owner}/copyright)
    message(FATAL_ERROR "No Debian copyright file found for ${_runtime_dll}")
  endif()
  list(APPEND _copyright_files /usr/share/doc/${_owner}/copyright MinGW-${_owner}-copyright.txt)
endforeach()
while(_copyright_files)
  list(POP_FRONT _copyright_files _from _as)
  if(NOT EXISTS ${_from})
    message(FATAL_ERROR "${_from} is missing: scripts/build-windows-qt installs the packages it comes from")
  endif()
  install(FILES ${_from} DESTINATION licenses RENAME ${_as})
endwhile()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME orvallo)
set(CPACK_PACKAGE_VENDOR "Orvallo developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME orvallo-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Orvallo V3")
set(CPACK_PACKAGE_EXECUTABLES orvallo "Orvallo V3")
# The programs sit at the top of the installation folder, so the Start-menu entry points there
# (CPack's NSIS generator would look in bin\ otherwise).
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# The installer's licence page shows the program's licence, with Windows' line ends.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _license)
string(REPLACE "\n" "\r\n" _license "${_license}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt "${_license}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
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
