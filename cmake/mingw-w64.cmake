# Cross-builds for 64-bit Windows with Debian's mingw-w64. The POSIX-thread
# compilers: the default win32 thread model of GCC 12 has no std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KALVANO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KALVANO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALVANO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KALVANO_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KALVANO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Libraries and headers are also looked for outside the root: the toolkit's
# static build lives in a cache folder of its own, where its wx-config points.
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No MinGW runtime DLLs to put beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# ctest runs the Windows programs under Wine (prefix and display set up by
# scripts/test-windows).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
