# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (gcc-mingw-w64-x86-64-posix,
# g++-mingw-w64-x86-64-posix): the -posix compilers, whose libstdc++ has std::thread and
# std::mutex through winpthreads.
#
# Used both to build Qt itself (scripts/build-windows-qt) and to build orvallo against that Qt:
#   cmake -S . -B build-windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DCMAKE_PREFIX_PATH=$HOME/.cache/orvallo/qt-6.4.2-mingw64
# Every CMAKE_PREFIX_PATH entry becomes a find root too, so packages, headers and libraries are
# taken from the MinGW sysroot and from those prefixes only, never from the Linux system; programs
# (moc, rcc, uic, windres) are taken from the host.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw_triple}-windres)
# The toolchain file is read again for every try_compile project; keep the list free of
# duplicates.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${_mingw_triple} ${CMAKE_PREFIX_PATH})
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Found on PATH; named here so that CMake does not guess them from the "-posix" compiler names.
find_program(CMAKE_AR ${_mingw_triple}-ar)
find_program(CMAKE_RANLIB ${_mingw_triple}-ranlib)

# A Qt built for Windows takes its build tools (moc, rcc, uic) from a Qt of the same version
# that runs here: Debian's qt6-base-dev-tools.
if(NOT DEFINED QT_HOST_PATH)
  set(QT_HOST_PATH /usr CACHE PATH "Prefix of the Qt that runs on the build machine")
endif()
if(NOT DEFINED QT_HOST_PATH_CMAKE_DIR AND EXISTS /usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake
      CACHE PATH "CMake package folder of the Qt that runs on the build machine")
endif()
