# The library's layers, one static library per folder of src/ (see src/README.md).
#
# orva_add_layer(TARGET FOLDER [ROOT DIR] [SOURCES files...] [HEADERS names...]
#                [PUBLIC libs...] [PRIVATE libs...])
# A layer exposes its own headers and nothing else: its usage requirement is a
# folder of the build tree holding one link, FOLDER -> ROOT/FOLDER (ROOT is
# src/ unless given), so that its dependents include "FOLDER/name.h" and reach
# no header of a layer they do not link. With HEADERS, only the named headers
# of the folder are linked there (a header-only part of a layer that lower
# layers may use). Without SOURCES the layer is headers only (an INTERFACE
# library). Every layer sees the public headers of
# include/, whose status codes are the library's own.
function(orva_add_layer target folder)
  cmake_parse_arguments(ARG "" "ROOT" "SOURCES;HEADERS;PUBLIC;PRIVATE" ${ARGN})
  if(NOT ARG_ROOT)
    set(ARG_ROOT ${PROJECT_SOURCE_DIR}/src)
  endif()
  set(exposed ${CMAKE_BINARY_DIR}/layers/${target})
  if(ARG_HEADERS)
    file(MAKE_DIRECTORY ${exposed}/${folder})
    foreach(header ${ARG_HEADERS})
      file(CREATE_LINK ${ARG_ROOT}/${folder}/${header} ${exposed}/${folder}/${header} SYMBOLIC)
    endforeach()
  else()
    get_filename_component(parent ${exposed}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${ARG_ROOT}/${folder} ${exposed}/${folder} SYMBOLIC)
  endif()
  if(ARG_SOURCES)
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${exposed})
    target_link_libraries(${target} PUBLIC orva_public_headers ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE} orva_warnings)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${exposed})
    target_link_libraries(${target} INTERFACE orva_public_headers ${ARG_PUBLIC})
  endif()
endfunction()

# orva_layer_sources(VAR FOLDER): the .cpp files of a folder of src/ and of
# its subfolders.
function(orva_layer_sources var folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
