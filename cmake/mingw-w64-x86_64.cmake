# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 tools
# (g++-mingw-w64-x86-64-win32, binutils-mingw-w64-x86-64):
#
#   cmake -S <dir> -B <build> -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The programs it makes run on Windows, or here under Wine (wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
# The win32 thread model needs no winpthread DLL beside the program; fall
# back to whichever flavour the alternatives system points at.
find_program(CMAKE_CXX_COMPILER NAMES ${triple}-g++-win32 ${triple}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${triple}-gcc-win32 ${triple}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${triple}-windres REQUIRED)
find_program(CMAKE_AR NAMES ${triple}-gcc-ar-win32 ${triple}-ar)
find_program(CMAKE_RANLIB NAMES ${triple}-gcc-ranlib-win32 ${triple}-ranlib)

# Headers and libraries come from the MinGW sysroot only; programs such as
# code generators are still taken from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
