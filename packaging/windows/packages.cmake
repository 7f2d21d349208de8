# What a Windows player downloads, packed by CPack from the game's Windows
# build (the target windows-packages of a Linux build runs it; see
# CMakeLists.txt here):
#
#   petlyanka-<version>-win64.zip        unpack anywhere, start petlyanka.exe
#   petlyanka-<version>-win64-setup.exe  installer: Program Files, a Start-menu
#                                        entry, an uninstaller
#
# Both hold the same files:
#   petlyanka.exe   the game; Qt and the C++ runtime are linked in
#   README.txt      what it is, and where its sources and Qt's are (Russian, English)
#   LICENSE.txt     the game's licence (MIT), and what Qt's licence asks
#   licenses/       LGPL-3 and GPL-3 (Qt), the copyright files of the Qt and
#                   MinGW-w64 sources the program is built from
#
# The licence files come from the Linux machine that builds the packages
# (PETLYANKA_QT_LICENCE_FILES); without them nothing is packed.

install(TARGETS petlyanka RUNTIME DESTINATION .)

set(PETLYANKA_QT_LICENCE_FILES "" CACHE STRING
    "Licence texts and copyright files the packages carry for the Qt and runtime linked in")
set(PETLYANKA_QT_SOURCE "" CACHE STRING
    "The Debian source package and version the Qt linked in is built from, e.g. \"qt6-base 6.4.2+dfsg-10\"")
set(PETLYANKA_MAKENSIS "" CACHE FILEPATH "makensis, which makes the installer")
if(NOT PETLYANKA_QT_LICENCE_FILES OR NOT PETLYANKA_QT_SOURCE)
  petlyanka_left_out("the Windows packages"
                     "PETLYANKA_QT_LICENCE_FILES and PETLYANKA_QT_SOURCE (a Linux build passes them)")
  return()
endif()

# Each as FILE=NAME: the file on the building machine, its name in licenses/.
foreach(file_name IN LISTS PETLYANKA_QT_LICENCE_FILES)
  string(REGEX MATCH "^(.+)=([^=/]+)$" matched "${file_name}")
  if(NOT matched)
    message(FATAL_ERROR "PETLYANKA_QT_LICENCE_FILES: ${file_name} is not FILE=NAME")
  endif()
  install(FILES ${CMAKE_MATCH_1} DESTINATION licenses RENAME ${CMAKE_MATCH_2})
endforeach()

string(REPLACE " " ";" qt_source "${PETLYANKA_QT_SOURCE}")
list(GET qt_source 0 PETLYANKA_QT_SOURCE_PACKAGE)
list(GET qt_source 1 PETLYANKA_QT_SOURCE_VERSION)
string(REPLACE "+" "%2B" PETLYANKA_QT_SOURCE_VERSION_URL "${PETLYANKA_QT_SOURCE_VERSION}")
set(PETLYANKA_QT_VERSION ${Qt6Core_VERSION})
file(READ ${PROJECT_SOURCE_DIR}/LICENSE PETLYANKA_LICENSE)
set(docs ${CMAKE_CURRENT_BINARY_DIR}/windows)
configure_file(windows/README.txt.in ${docs}/README.txt @ONLY)
configure_file(windows/LICENSE.txt.in ${docs}/LICENSE.txt @ONLY)
install(FILES ${docs}/README.txt ${docs}/LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
if(PETLYANKA_MAKENSIS)
  list(APPEND CPACK_GENERATOR NSIS)
endif()
set(CPACK_PACKAGE_NAME petlyanka)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${PETLYANKA_MAKER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Петлянка: trace the winding path to the prize")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PETLYANKA_HOMEPAGE}")
set(CPACK_PACKAGE_FILE_NAME petlyanka-${PROJECT_VERSION}-win64)
# The installer's name ends in -setup (cpack-options.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/windows/cpack-options.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${docs}/LICENSE.txt)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Petlyanka)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Petlyanka)
# The Start-menu entry: the program and the name it shows.
set(CPACK_PACKAGE_EXECUTABLES petlyanka "Петлянка")

# The installer is a 64-bit Unicode program, like the game: Unicode for the
# Russian names; 64-bit as the game needs a 64-bit Windows anyway, and since
# Debian's Wine without its 32-bit half runs only 64-bit programs. CPack
# puts these lines into its script ahead of anything that would fix the
# target; CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS cannot say it, since CPack
# splits its arguments at spaces.
set(CPACK_NSIS_EXECUTABLE ${PETLYANKA_MAKENSIS})
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "Петлянка")
set(CPACK_NSIS_DISPLAY_NAME "Петлянка")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME petlyanka.exe)
set(icon ${PROJECT_SOURCE_DIR}/packaging/icons/${PETLYANKA_APP_ID}.ico)
set(CPACK_NSIS_MUI_ICON ${icon})
set(CPACK_NSIS_MUI_UNIICON ${icon})
set(CPACK_NSIS_URL_INFO_ABOUT "${PETLYANKA_HOMEPAGE}")
set(CPACK_NSIS_MUI_FINISHPAGE_RUN petlyanka.exe)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
include(CPack)
