# Warnings on per target; KT_WERROR (set in CI) makes them errors.
function(kt_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${KT_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                           -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast
                           -Wdouble-promotion $<$<BOOL:${KT_WERROR}>:-Werror>)
  endif()
endfunction()

# One helper registers every test.
#   kt_add_gtest(NAME SOURCES ... LIBS ...)   GoogleTest, each case its own CTest test
#   kt_add_qttest(NAME SOURCES ... LIBS ...)  QtTest on the offscreen platform
#   kt_add_script_test(NAME COMMAND ...)      a script; passes when it exits 0
function(kt_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  kt_warnings(${name})
  if(CMAKE_CROSSCOMPILING)
    # Each start under the emulator (Wine) is slow: the whole program is one CTest test.
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  else()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                         PROPERTIES TIMEOUT 120 DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

function(kt_add_qttest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                        KT_SHARED_RUNTIME ON)
  kt_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(CMAKE_CROSSCOMPILING)
    # Under Wine (kt_wine_environment) on the windows platform: the Qt build for MinGW has no
    # offscreen platform (it needs FreeType), and the tests run under Xvfb. Qt's own file
    # dialogs, not the system's, which a test cannot answer.
    kt_wine_environment(environment QT_QPA_PLATFORM=windows:dialogs=none)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${environment}")
  else()
    set_tests_properties(${name} PROPERTIES TIMEOUT 300
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# The environment a test under Wine needs, as a list for the ENVIRONMENT test property:
# PATH (passed as WINEPATH) finds the Qt and MinGW runtime DLLs; Wine hands no QT_* variable of
# the Unix environment to a program, only WINEQT_* ones, renamed; QtTest writes to the debugger
# output under Windows unless told to write to stderr. Extra QT_* settings follow the name.
function(kt_wine_environment out)
  set(dirs ${KT_WINDOWS_DLL_DIRS})
  list(TRANSFORM dirs PREPEND "Z:")
  list(JOIN dirs "\\;" path)  # one entry of the property's list: its ";" escaped
  set(environment "WINEPATH=${path}" WINEQT_FORCE_STDERR_LOGGING=1)
  foreach(setting ${ARGN})
    list(APPEND environment "WINE${setting}")
  endforeach()
  set(${out} "${environment}" PARENT_SCOPE)
endfunction()

# A test that is a script run by a program (the documentation check, the SciPy reading of the
# MATLAB file):
#   kt_add_script_test(NAME COMMAND program args... [DEPENDS targets...])
# Not registered when cross-compiling: the script runs on the build machine's programs.
function(kt_add_script_test name)
  cmake_parse_arguments(ARG "" "" "COMMAND;DEPENDS" ${ARGN})
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${ARG_COMMAND} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${name} PROPERTIES TIMEOUT 120)
endfunction()
