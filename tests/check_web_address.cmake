# cmake -DADDRESS=<text> -P check_web_address.cmake
# Fails exactly when the configure step would refuse ADDRESS as a credit link.
include(${CMAKE_CURRENT_LIST_DIR}/../src/ui/aboutcredits.cmake)
petlyanka_require_web_address(ADDRESS "${ADDRESS}")
