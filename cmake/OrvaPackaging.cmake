# Debian packages of the install components (CPack, DEB generator):
#   liborva-pos-sdk1     runtime:     liborva_pos_sdk.so.1 and liborva_pos_sdk.so.1.4.0
#   liborva-pos1         engine:      liborva_pos.so.1 and liborva_pos.so.1.4.0
#   liborva-pos-sdk-dev  development: orva_pos_sdk.h, orva_pos.h, liborva_pos_sdk.so,
#                                     liborva_pos.so, the CMake package configs,
#                                     orva_pos_sdk.pc and orva_pos.pc
#   orva-pos             tool:        bin/orva-pos and share/orva-pos/examples
#   python3-orva-pos     python:      the orva_pos module in Debian's dist-packages
# scripts/package configures a build tree with CMAKE_INSTALL_PREFIX=/usr and runs
# cpack in it. The packages install under CMAKE_INSTALL_PREFIX, the prefix that
# orva_pos_sdk.pc and the multiarch library folder were configured for, so a tree
# configured for /usr/local would give packages for /usr/local.
# The packages' dependencies on the Debian libraries (libc, libstdc++, cJSON,
# libcurl, OpenSSL, ICU, OpenCV core and imgproc, libpng, libjpeg-turbo, libwebp, CUPS,
# FreeType, zint) are computed from the binaries by dpkg-shlibdeps (package dpkg-dev),
# so no image codec the library does not link (OpenCV's imgcodecs and what it pulls in)
# is installed with it.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orva-pos-sdk)
# The packages carry the library's version (the project version, which is also
# the shared object's VERSION).
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(ORVA_PACKAGE_MAINTAINER "orva_pos_sdk maintainers <maintainers@orva.example>"
  CACHE STRING "The Maintainer field of the Debian packages")
set(CPACK_PACKAGE_CONTACT "${ORVA_PACKAGE_MAINTAINER}")
# Installed binaries are stripped, as Debian ships them; the dynamic symbol
# table, and with it the nine exports, stays.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime engine development tool python)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The runtime package declares its soname in a shlibs file, so packages built
# against it depend on liborva-pos-sdk1 (>= the version they were built with).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# orva-pos needs liborva_pos_sdk.so.1, which is not yet installed while the
# packages are built: dpkg-shlibdeps finds it in the build tree, and the tool's
# dependency on its package comes from the component dependency below.
get_target_property(_orva_sdk_binary_dir orva_pos_sdk BINARY_DIR)
get_target_property(_orva_engine_binary_dir orva_pos BINARY_DIR)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${_orva_sdk_binary_dir} ${_orva_engine_binary_dir})
# Component dependencies become "Depends: liborva-pos-sdk1 (= 1.4.0)".
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME liborva-pos-sdk${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "point-of-sale printing library: templates into ESC/POS and TSPL commands
liborva_pos_sdk turns a print template and the data of one ticket into printer
commands (ESC/POS for 58 mm and 80 mm receipt printers, TSPL for label
printers), sends them as a raw job to a CUPS queue, and downloads templates
from a cloud template service. Its interface is nine C functions.")

set(CPACK_DEBIAN_ENGINE_PACKAGE_NAME liborva-pos${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_ENGINE_PACKAGE_SECTION libs)
# The fonts that text no table of a printer holds is drawn with (Arabic,
# Hebrew, Thai, Devanagari and the rest); without them such text prints as
# the printer's replacement, with an error finding saying so.
set(CPACK_DEBIAN_ENGINE_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-mono")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-mono")
set(CPACK_DEBIAN_ENGINE_DESCRIPTION
  "point-of-sale printing engine: templates in memory into printer commands
liborva_pos renders a print template and the data of one ticket, both held in
memory, into raw printer commands (ESC/POS for receipt printers, TSPL for label
printers) with the same bytes as liborva_pos_sdk, and sends bytes as a raw job
to a CUPS queue with the reason of a failure in words. It writes no file and
nothing to standard output. Its interface is include/orva_pos.h.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-orva-pos)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= 3.11)")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION
  "point-of-sale printing engine: Python module
The module orva_pos renders print templates with ticket data into printer
commands and prints them, through liborva_pos (ctypes, no compiled part):
render(record, data) gives the bytes and the findings, print_bytes(queue,
data) sends them; failures raise errors carrying the status and the reason.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME liborva-pos-sdk-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "point-of-sale printing library: development files
The headers orva_pos_sdk.h and orva_pos.h, the link libraries, CMake package
configs (find_package(orva_pos_sdk), target orva_pos_sdk::orva_pos_sdk;
find_package(orva_pos), target orva_pos::orva_pos) and pkg-config files
(orva_pos_sdk, orva_pos) for building host programs of liborva_pos_sdk and
of the engine liborva_pos.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME orva-pos)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
# The previews draw their characters with this font; libfreetype, libzint and
# the designer's libcpp-httplib0.11 come from dpkg-shlibdeps like the other
# libraries.
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "fonts-wqy-zenhei")
set(CPACK_DEBIAN_TOOL_DESCRIPTION
  "point-of-sale printing library: command-line tool and examples
orva-pos renders print templates with ticket data into printer commands,
sends commands to a printer queue, draws previews of printer commands and
talks to the cloud template service, all through liborva_pos_sdk. Its demo
command renders the bundled example receipts and label, with their previews,
installed in ${CMAKE_INSTALL_PREFIX}/${ORVA_POS_EXAMPLES_INSTALL_DIR}.")

include(CPack)

cpack_add_component(engine DISPLAY_NAME "Engine")
# The nine exports' library comes with the engine: the two are one product.
cpack_add_component(runtime DISPLAY_NAME "Library" DEPENDS engine)
cpack_add_component(development DISPLAY_NAME "Development files" DEPENDS runtime engine)
cpack_add_component(tool DISPLAY_NAME "orva-pos and the examples" DEPENDS runtime engine)
cpack_add_component(python DISPLAY_NAME "Python module" DEPENDS engine)
