# Cross-builds the Windows game with Debian's MinGW-w64 (posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PETARI_MINGW_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER   ${PETARI_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PETARI_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  ${PETARI_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PETARI_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No DLL beside the .exe: the C++ runtime and winpthreads go in statically.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
