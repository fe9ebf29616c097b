# Finds the two OpenCV modules the library uses (core, imgproc): colour
# conversion, thresholds and the resize the printed dots depend on. Pictures
# are decoded by the format libraries themselves (FindOrvaPictureCodecs).
# Debian's per-module -dev packages ship headers and libraries but no
# OpenCVConfig.cmake, so the modules are located directly. On Windows they are
# static libraries named with the version (opencv_core460) and need the zlib
# they were built with.
# Defines the imported target OrvaOpenCV::OpenCV.
find_path(OrvaOpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
set(_orva_opencv_libs)
foreach(module imgproc core)
  find_library(OrvaOpenCV_${module}_LIBRARY NAMES opencv_${module} opencv_${module}460
    PATH_SUFFIXES x86/mingw/staticlib x86/mingw/lib)
  list(APPEND _orva_opencv_libs OrvaOpenCV_${module}_LIBRARY)
endforeach()
if(WIN32)
  find_library(OrvaOpenCV_zlib_LIBRARY NAMES z zlib)
  list(APPEND _orva_opencv_libs OrvaOpenCV_zlib_LIBRARY)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OrvaOpenCV REQUIRED_VARS OrvaOpenCV_INCLUDE_DIR ${_orva_opencv_libs})
if(OrvaOpenCV_FOUND AND NOT TARGET OrvaOpenCV::OpenCV)
  set(_orva_opencv_link)
  foreach(variable ${_orva_opencv_libs})
    list(APPEND _orva_opencv_link "${${variable}}")
  endforeach()
  add_library(OrvaOpenCV::OpenCV INTERFACE IMPORTED)
  set_target_properties(OrvaOpenCV::OpenCV PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${OrvaOpenCV_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${_orva_opencv_link}")
endif()
