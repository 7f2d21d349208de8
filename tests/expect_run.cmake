# cmake -DSTATUS=<exit status> -DOUTPUT=<regular expression> -P expect_run.cmake -- <command> [<argument>...]
# Runs the command and passes only when it exits with STATUS and what it
# prints (standard output and error together) matches OUTPUT. CTest's
# PASS_REGULAR_EXPRESSION alone would take the right words from a program
# that then failed.
set(command)
set(found_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(found_separator)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(found_separator TRUE)
  endif()
endforeach()
if(NOT command OR NOT DEFINED STATUS OR NOT DEFINED OUTPUT)
  message(FATAL_ERROR "usage: cmake -DSTATUS=<status> -DOUTPUT=<regex> -P expect_run.cmake -- <command>...")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exited with ${status}, expected ${STATUS}")
endif()
if(NOT out MATCHES "${OUTPUT}")
  message(FATAL_ERROR "the output does not match: ${OUTPUT}")
endif()
