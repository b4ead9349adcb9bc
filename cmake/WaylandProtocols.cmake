# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The client side of Wayland protocols beyond Qt's own, made by wayland-scanner
# at build time: PkgConfig::WAYLAND_CLIENT to link, WAYLAND_PROTOCOLS_DIR for
# the protocols of wayland-protocols, and tessaran_wayland_protocols().

find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT WAYLAND_PROTOCOLS_DIR OR NOT WAYLAND_SCANNER)
  message(FATAL_ERROR "wayland-protocols and wayland-scanner are needed (Debian: wayland-protocols, libwayland-bin)")
endif()

# tessaran_wayland_protocols(<target> <protocol.xml>...) builds the client side
# of each protocol into <target>, its headers <name>-client-protocol.h on the
# include path. The scanner's tables are C; one C++ source includes each after
# its header's extern "C" declarations, which gives the tables C linkage in
# the one compiler the rest is built with (a sanitizer build must not mix two
# compilers' runtimes).
function(tessaran_wayland_protocols target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-protocols)
  set(headers)
  set(tables)
  set(includes "")
  foreach(xml ${ARGN})
    get_filename_component(name ${xml} NAME_WE)
    add_custom_command(OUTPUT ${dir}/${name}-client-protocol.h ${dir}/${name}-protocol.c
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${dir}/${name}-client-protocol.h
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${dir}/${name}-protocol.c
      DEPENDS ${xml}
      COMMENT "Generating the client side of ${name}"
      VERBATIM)
    list(APPEND headers ${dir}/${name}-client-protocol.h)
    list(APPEND tables ${dir}/${name}-protocol.c)
    string(APPEND includes "#include \"${name}-client-protocol.h\"\n#include \"${name}-protocol.c\"\n")
  endforeach()
  set(source ${dir}/protocols.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT
"// Made by tessaran_wayland_protocols(): the scanner's tables, in C++.
// The scanner marks them hidden, which the declarations before them settled.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored \"-Wattributes\"
${includes}#pragma GCC diagnostic pop
" @ONLY)
  set_source_files_properties(${tables} PROPERTIES HEADER_FILE_ONLY ON)
  set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS "${headers};${tables}")
  target_sources(${target} PRIVATE ${source} ${headers} ${tables})
  target_include_directories(${target} PRIVATE ${dir})
  target_link_libraries(${target} PRIVATE PkgConfig::WAYLAND_CLIENT)
endfunction()
