# Finds the three OpenCV modules the library uses (core, imgproc, imgcodecs).
# Debian's per-module -dev packages ship headers and libraries but no
# OpenCVConfig.cmake, so the modules are located directly.
# Defines the imported target OrvaOpenCV::OpenCV.
find_path(OrvaOpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
foreach(module core imgproc imgcodecs)
  find_library(OrvaOpenCV_${module}_LIBRARY NAMES opencv_${module})
  list(APPEND _orva_opencv_libs OrvaOpenCV_${module}_LIBRARY)
endforeach()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OrvaOpenCV REQUIRED_VARS OrvaOpenCV_INCLUDE_DIR ${_orva_opencv_libs})
if(OrvaOpenCV_FOUND AND NOT TARGET OrvaOpenCV::OpenCV)
  add_library(OrvaOpenCV::OpenCV INTERFACE IMPORTED)
  set_target_properties(OrvaOpenCV::OpenCV PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${OrvaOpenCV_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${OrvaOpenCV_imgcodecs_LIBRARY};${OrvaOpenCV_imgproc_LIBRARY};${OrvaOpenCV_core_LIBRARY}")
endif()
