# Finds the decoders of the picture formats templates carry: libpng (with the
# zlib it inflates with), libjpeg-turbo and libwebp. Located directly, as the
# Windows build's static libraries have no CMake or pkg-config files that
# suit a cross build. Defines the imported target OrvaPictureCodecs::Codecs.
find_path(OrvaPictureCodecs_png_INCLUDE_DIR png.h)
find_path(OrvaPictureCodecs_jpeg_INCLUDE_DIR jpeglib.h)
find_path(OrvaPictureCodecs_webp_INCLUDE_DIR webp/decode.h)
find_library(OrvaPictureCodecs_png_LIBRARY NAMES png16 png)
find_library(OrvaPictureCodecs_jpeg_LIBRARY NAMES jpeg)
find_library(OrvaPictureCodecs_webp_LIBRARY NAMES webp)
find_library(OrvaPictureCodecs_zlib_LIBRARY NAMES z zlib)
set(_orva_codec_libs OrvaPictureCodecs_png_LIBRARY OrvaPictureCodecs_jpeg_LIBRARY OrvaPictureCodecs_webp_LIBRARY
    OrvaPictureCodecs_zlib_LIBRARY)
if(WIN32)
  # The static libwebp needs its SharpYUV half (libwebp 1.2 has none: optional).
  find_library(OrvaPictureCodecs_sharpyuv_LIBRARY NAMES sharpyuv)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OrvaPictureCodecs REQUIRED_VARS OrvaPictureCodecs_png_INCLUDE_DIR
  OrvaPictureCodecs_jpeg_INCLUDE_DIR OrvaPictureCodecs_webp_INCLUDE_DIR ${_orva_codec_libs})
if(OrvaPictureCodecs_FOUND AND NOT TARGET OrvaPictureCodecs::Codecs)
  set(_orva_codec_link)
  foreach(variable ${_orva_codec_libs})
    list(APPEND _orva_codec_link "${${variable}}")
  endforeach()
  if(OrvaPictureCodecs_sharpyuv_LIBRARY)
    list(APPEND _orva_codec_link "${OrvaPictureCodecs_sharpyuv_LIBRARY}")
  endif()
  add_library(OrvaPictureCodecs::Codecs INTERFACE IMPORTED)
  set_target_properties(OrvaPictureCodecs::Codecs PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${OrvaPictureCodecs_png_INCLUDE_DIR};${OrvaPictureCodecs_jpeg_INCLUDE_DIR};${OrvaPictureCodecs_webp_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${_orva_codec_link}")
endif()
