# Cross build for 32-bit Windows with mingw-w64's posix-threads compilers
# (std::thread and std::mutex need them). The dependencies built for the same
# target are found under ORVA_WINDOWS_PREFIX (set by scripts/windows-build).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ORVA_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVA_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${ORVA_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ORVA_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

if(DEFINED ENV{ORVA_WINDOWS_PREFIX})
  set(ORVA_WINDOWS_PREFIX "$ENV{ORVA_WINDOWS_PREFIX}" CACHE PATH "Dependencies built for the target")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${ORVA_MINGW_TRIPLET} ${ORVA_WINDOWS_PREFIX})
set(CMAKE_PREFIX_PATH ${ORVA_WINDOWS_PREFIX})
# Programs come from the build machine; headers, libraries and packages from
# the target's roots only, never from the build machine's /usr.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
