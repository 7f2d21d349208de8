# Pointer placement on Wayland (waylandpointerplacer.cpp), built into
# petlyanka_platform where everything it needs is present: Qt's platform
# interface headers (Debian: qt6-base-private-dev), the Wayland client
# library (libwayland-dev), wayland-scanner (libwayland-bin) and the pointer
# constraints protocol (wayland-protocols). Elsewhere the game starts play
# from wherever the pointer is on Wayland, as Qt alone allows.
# PETLYANKA_WAYLAND_POINTER says which it is.
set(PETLYANKA_WAYLAND_POINTER OFF)
if(NOT UNIX OR APPLE)
  return()
endif()

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(WAYLAND_CLIENT QUIET IMPORTED_TARGET wayland-client)
  pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
endif()
find_program(WAYLAND_SCANNER wayland-scanner)
get_target_property(qt_gui_private_dirs Qt6::GuiPrivate INTERFACE_INCLUDE_DIRECTORIES)
find_file(QT_PLATFORM_NATIVE_INTERFACE_H qpa/qplatformnativeinterface.h
          PATHS ${qt_gui_private_dirs} NO_DEFAULT_PATH)
set(pointer_constraints_xml
    "${WAYLAND_PROTOCOLS_DIR}/unstable/pointer-constraints/pointer-constraints-unstable-v1.xml")

set(missing)
if(NOT WAYLAND_CLIENT_FOUND)
  list(APPEND missing "the Wayland client library (libwayland-dev)")
endif()
if(NOT WAYLAND_SCANNER)
  list(APPEND missing "wayland-scanner (libwayland-bin)")
endif()
if(NOT WAYLAND_PROTOCOLS_DIR OR NOT EXISTS "${pointer_constraints_xml}")
  list(APPEND missing "the pointer constraints protocol (wayland-protocols)")
endif()
if(NOT QT_PLATFORM_NATIVE_INTERFACE_H)
  list(APPEND missing "Qt's private Gui headers (qt6-base-private-dev)")
endif()
if(missing)
  petlyanka_left_out("the game's pointer placement on Wayland" "${missing}")
  return()
endif()
message(STATUS "Wayland pointer placement: built")

set(protocol_dir ${CMAKE_CURRENT_BINARY_DIR}/wayland)
set(protocol_header ${protocol_dir}/pointer-constraints-unstable-v1-client-protocol.h)
set(protocol_code ${protocol_dir}/pointer-constraints-unstable-v1-protocol.c)
add_custom_command(
  OUTPUT ${protocol_header} ${protocol_code}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${protocol_dir}
  COMMAND ${WAYLAND_SCANNER} client-header ${pointer_constraints_xml} ${protocol_header}
  COMMAND ${WAYLAND_SCANNER} private-code ${pointer_constraints_xml} ${protocol_code}
  DEPENDS ${pointer_constraints_xml}
  COMMENT "Generating the pointer constraints protocol code"
  VERBATIM)
# The generated code is compiled as part of waylandpointerplacer.cpp, which
# stays a file of its own in the library's unity build: the names it
# defines for the client library (waylandclient.h) must reach no other file.
set_source_files_properties(${protocol_code} PROPERTIES HEADER_FILE_ONLY ON)
set_source_files_properties(waylandpointerplacer.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
target_sources(petlyanka_platform PRIVATE waylandpointerplacer.cpp waylandpointerplacer.h waylandclient.h
                                          ${protocol_header} ${protocol_code})
target_include_directories(petlyanka_platform PRIVATE ${protocol_dir} ${WAYLAND_CLIENT_INCLUDE_DIRS})
# The client library's headers only: the placer finds the library in the
# process at run time (waylandclient.h), so that X11 never loads it.
target_link_libraries(petlyanka_platform PRIVATE Qt6::GuiPrivate ${CMAKE_DL_LIBS})
target_compile_definitions(petlyanka_platform PRIVATE PETLYANKA_WAYLAND_POINTER)
set(PETLYANKA_WAYLAND_POINTER ON)
