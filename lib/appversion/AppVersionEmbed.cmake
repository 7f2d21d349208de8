# appversion_embed(TARGET <target>
#                  [FILE_VERSION <a.b.c.d>]      default: PROJECT_VERSION
#                  [PRODUCT_VERSION <a.b.c.d>]   default: 0.0.0.0
#                  [FILE_FLAGS_MASK <n>]         default: 0x3F
#                  [FILE_FLAGS <n>]              default: 0
#                  [FILE_OS <n>]                 default: 0x00040004
#                  [FILE_TYPE <n>]               default: 1 (application)
#                  [FILE_SUBTYPE <n>]            default: 0
#                  [STRING_TABLE <key>]          default: 040904E4
#                  [COMPANY_NAME <text>] [LEGAL_COPYRIGHT <text>] [COMMENTS <text>]
#                  [FILE_DESCRIPTION <text>] [FILE_VERSION_STRING <text>]
#                  [INTERNAL_NAME <text>] [LEGAL_TRADEMARKS <text>]
#                  [ORIGINAL_FILENAME <text>] [PRODUCT_NAME <text>]
#                  [PRODUCT_VERSION_STRING <text>]
#                  [TRANSLATION <language> <code page>]   default: 0x0409 0x04E4
#                  [RC_INCLUDE <file>...] [RC_TEXT <line>...])
#
# Gives <target> a version resource (type 16, id 1, language 0). The string
# table holds the ten usual entries in this order: CompanyName,
# LegalCopyright, Comments, FileDescription, FileVersion (default: the file
# version), InternalName, LegalTrademarks, OriginalFilename, ProductName,
# ProductVersion; those not given are empty.
#
# On ELF platforms the block is linked in as a note (readelf -n shows it) and
# TVersionInfo::Load finds it at run time; on Windows the generated resource
# script is compiled in. RC_INCLUDE and RC_TEXT add lines to that script
# (icon, manifest) ahead of the version resource.
#
# The generated files are recorded on the target: APPVERSION_BLOCK (the raw
# block) and APPVERSION_RC (the resource script).
#
# When cross-compiling, the generator built for the target cannot run here:
# set APPVERSION_HOST_GEN to a versioninfo-gen built for this machine.
set(APPVERSION_HOST_GEN "" CACHE FILEPATH
    "versioninfo-gen built for the build machine, used when cross-compiling")

function(appversion_embed)
  set(texts COMPANY_NAME LEGAL_COPYRIGHT COMMENTS FILE_DESCRIPTION FILE_VERSION_STRING
      INTERNAL_NAME LEGAL_TRADEMARKS ORIGINAL_FILENAME PRODUCT_NAME PRODUCT_VERSION_STRING)
  cmake_parse_arguments(PARSE_ARGV 0 arg ""
    "TARGET;FILE_VERSION;PRODUCT_VERSION;FILE_FLAGS_MASK;FILE_FLAGS;FILE_OS;FILE_TYPE;FILE_SUBTYPE;STRING_TABLE;${texts}"
    "TRANSLATION;RC_INCLUDE;RC_TEXT")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "appversion_embed: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET "${arg_TARGET}")
    message(FATAL_ERROR "appversion_embed: TARGET must name an existing target")
  endif()

  set(defaults FILE_VERSION "${PROJECT_VERSION}" PRODUCT_VERSION 0.0.0.0 FILE_FLAGS_MASK 0x3F
      FILE_FLAGS 0 FILE_OS 0x00040004 FILE_TYPE 1 FILE_SUBTYPE 0 STRING_TABLE 040904E4)
  while(defaults)
    list(POP_FRONT defaults name value)
    if(NOT DEFINED arg_${name})
      set(arg_${name} "${value}")
    endif()
  endwhile()
  if(NOT DEFINED arg_FILE_VERSION_STRING)
    set(arg_FILE_VERSION_STRING "${arg_FILE_VERSION}")
  endif()
  if(NOT DEFINED arg_TRANSLATION)
    set(arg_TRANSLATION 0x0409 0x04E4)
  endif()
  list(LENGTH arg_TRANSLATION n)
  if(NOT n EQUAL 2)
    message(FATAL_ERROR "appversion_embed: TRANSLATION takes a language and a code page")
  endif()
  list(GET arg_TRANSLATION 0 language)
  list(GET arg_TRANSLATION 1 codepage)

  # Built as one string, not a list: a maker's name may hold a semicolon.
  string(CONCAT description
    "file_version=${arg_FILE_VERSION}\n"
    "product_version=${arg_PRODUCT_VERSION}\n"
    "file_flags_mask=${arg_FILE_FLAGS_MASK}\n"
    "file_flags=${arg_FILE_FLAGS}\n"
    "file_os=${arg_FILE_OS}\n"
    "file_type=${arg_FILE_TYPE}\n"
    "file_subtype=${arg_FILE_SUBTYPE}\n"
    "string_table=${arg_STRING_TABLE}\n")
  set(keys CompanyName LegalCopyright Comments FileDescription FileVersion
      InternalName LegalTrademarks OriginalFilename ProductName ProductVersion)
  foreach(name key IN ZIP_LISTS texts keys)
    if(arg_${name} MATCHES "[\r\n]")
      message(FATAL_ERROR "appversion_embed: ${name} must be a single line")
    endif()
    string(APPEND description "string=${key}=${arg_${name}}\n")
  endforeach()
  string(APPEND description "translation=${language},${codepage}\n")

  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}-versioninfo")
  # Rewritten only when the values change, so that a new configure run
  # does not rebuild the target for nothing.
  set(old "")
  if(EXISTS "${dir}/versioninfo.txt")
    file(READ "${dir}/versioninfo.txt" old)
  endif()
  if(NOT old STREQUAL description)
    file(WRITE "${dir}/versioninfo.txt" "${description}")
  endif()

  set(gen_args)
  set(includes)
  foreach(file IN LISTS arg_RC_INCLUDE)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    list(APPEND gen_args --rc-include "${file}")
    list(APPEND includes "${file}")
  endforeach()
  foreach(line IN LISTS arg_RC_TEXT)
    list(APPEND gen_args --rc-text "${line}")
  endforeach()

  if(CMAKE_CROSSCOMPILING)
    if(NOT APPVERSION_HOST_GEN)
      message(FATAL_ERROR "appversion_embed: cross-compiling needs APPVERSION_HOST_GEN, "
                          "a versioninfo-gen built for this machine")
    endif()
    set(gen "${APPVERSION_HOST_GEN}")
  else()
    set(gen versioninfo-gen)
  endif()
  add_custom_command(
    OUTPUT "${dir}/versioninfo.bin" "${dir}/versioninfo-note.cpp" "${dir}/versioninfo.rc"
    COMMAND "${gen}" "${dir}/versioninfo.txt"
            --block "${dir}/versioninfo.bin" --note "${dir}/versioninfo-note.cpp"
            --rc "${dir}/versioninfo.rc" ${gen_args}
    DEPENDS "${gen}" "${dir}/versioninfo.txt" ${includes}
    COMMENT "Generating the version resource of ${arg_TARGET}"
    VERBATIM)
  if(WIN32)
    target_sources(${arg_TARGET} PRIVATE "${dir}/versioninfo.rc")
  else()
    target_sources(${arg_TARGET} PRIVATE "${dir}/versioninfo-note.cpp")
  endif()
  set_target_properties(${arg_TARGET} PROPERTIES
    APPVERSION_BLOCK "${dir}/versioninfo.bin"
    APPVERSION_RC "${dir}/versioninfo.rc")
endfunction()
