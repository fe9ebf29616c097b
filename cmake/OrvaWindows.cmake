# Settings of the Windows build (cmake/mingw-i686.cmake, scripts/windows-build).

# cJSON is a static library inside the DLL: its functions are neither
# imported nor exported (the header would mark them dllimport otherwise).
set_property(TARGET cjson APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS CJSON_HIDE_SYMBOLS)

# Hosts load the DLL without any runtime DLL of the compiler beside it:
# libgcc, libstdc++ and winpthreads are linked in.
set(ORVA_WINDOWS_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

# SSE2 and SSE arithmetic, as the OpenCV built for the target has for its
# baseline and as 64-bit builds do: doubles round the same way on both, so
# the computed texts of rules and layouts come out byte for byte alike. (The
# exports and the entry point realign the stack that hosts call in with.)
add_compile_options(-msse2 -mfpmath=sse)
