# The About window hands a clicked credit address to the system's
# open-document service, so the configure step refuses anything but a
# complete http or https address (no files, programs or other schemes), and
# characters that would break the generated C++ string.
function(petlyanka_require_web_address name value)
  if(NOT value MATCHES
     "^https?://[A-Za-z0-9]([-A-Za-z0-9.]*[A-Za-z0-9])?(:[0-9]+)?(/[^ \t\r\n\"\\\\<>]*)?$")
    message(FATAL_ERROR "${name} must be a complete http:// or https:// address, "
                        "not \"${value}\"")
  endif()
endfunction()
