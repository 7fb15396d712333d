# The version of both programs, from project(): a generated header behind an interface target.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
               ${PROJECT_BINARY_DIR}/generated/kt2710/version.h @ONLY)
add_library(kt2710version INTERFACE)
target_include_directories(kt2710version INTERFACE ${PROJECT_BINARY_DIR}/generated)
