# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (the -posix variants: the
# standard library's threads need them). Programs without Qt are linked statically, so their
# .exe needs no MinGW DLLs (the top CMakeLists.txt); those with Qt use the runtime's DLLs.
# With -DKT_QT_WINDOWS=PREFIX (a Qt for MinGW, scripts/build-qt-windows) the desktop program
# and its tests are built too; Qt's host tools (moc, rcc, uic) are the machine's own 6.4.2.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KT_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KT_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KT_MINGW_PREFIX})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KT_QT_WINDOWS)
if(KT_QT_WINDOWS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KT_QT_WINDOWS})
  list(APPEND CMAKE_PREFIX_PATH ${KT_QT_WINDOWS})
  set(QT_HOST_PATH /usr CACHE PATH "Qt's host tools")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Qt's host tools' CMake files")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# GCC 12 reports false -Wrestrict overlaps inside std::string at -O2 and above (GCC bug 105329).
# GCC does not align the Windows stack to the 32 bytes of the AVX2 values the formatter may
# keep there (GCC bug 54412): the assembler makes every aligned vector move an unaligned one.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict -Wa,-muse-unaligned-vector-move")

# Tests run under Wine, in a prefix of their own inside the build folder.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run
    ${CMAKE_BINARY_DIR}/wineprefix)
