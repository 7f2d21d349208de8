# cmake -DHOME=<folder> -P home_untouched.cmake
# Passes when the tests' home folder (tests/CMakeLists.txt) is still empty,
# and otherwise names what the tests left there: each was written where it
# would have landed in the home of whoever ran the tests.
if(NOT IS_DIRECTORY "${HOME}")
  message(FATAL_ERROR "no folder ${HOME}: CTest makes it when it reads the tests")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${HOME}" "${HOME}/*" "${HOME}/.*")
if(left)
  list(REMOVE_DUPLICATES left)
  list(SORT left)
  list(JOIN left "\n  ~/" left)
  message(FATAL_ERROR "the tests wrote into their home folder ${HOME}:\n  ~/${left}")
endif()
message("nothing was written into the tests' home folder ${HOME}")
