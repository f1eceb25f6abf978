# Every test is registered through quenvar_add_test (directly or through quenvar_add_gtest), so
# every test has a time-out and a hang is reported with the stacks of the hung processes:
# cmake/test-watchdog.sh runs the test, and when the test's time is up it prints which test
# hung, the native stacks of its processes (gdb) and the Java stacks of any JVM among them
# (jcmd), then kills it. CTest's own TIMEOUT is set a little later as the last resort.
#
# QUENVAR_TEST_TIMEOUT is the default time of one test in seconds; builds that run slower
# (sanitizers, an emulator) multiply every time by QUENVAR_TEST_TIME_SCALE (three by default
# in a sanitizer build; scripts/test-arm64.sh sets it for qemu). Sanitizer builds
# hand each test its sanitizer options (cmake/Sanitizers.cmake).

set(QUENVAR_TEST_TIMEOUT 120 CACHE STRING "Default time-out of one test, in seconds")
# A sanitizer build runs the suite two to three times slower than a plain one (its largest test
# programs take most of a plain time-out even on an idle machine), so its times start at three.
if(QUENVAR_SANITIZE OR QUENVAR_TSAN)
  set(_quenvar_default_scale 3)
else()
  set(_quenvar_default_scale 1)
endif()
set(QUENVAR_TEST_TIME_SCALE ${_quenvar_default_scale} CACHE STRING "Factor on every test time-out (slow builds)")
set(_quenvar_watchdog ${CMAKE_CURRENT_LIST_DIR}/test-watchdog.sh)
# Seconds CTest waits after the watchdog's own limit: time for the stacks to be written.
set(_quenvar_watchdog_grace 60)

# quenvar_add_test(NAME name COMMAND command args... [TIMEOUT seconds] [LABELS labels...]
#                  [WORKING_DIRECTORY dir])
# Registers a CTest test that runs COMMAND under the watchdog. A COMMAND naming an executable
# target runs that target (under the cross-compiling emulator when there is one). Further
# properties: set_tests_properties as usual, but not TIMEOUT (use the argument here).
function(quenvar_add_test)
  cmake_parse_arguments(ARG "" "NAME;TIMEOUT;WORKING_DIRECTORY" "COMMAND;LABELS" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_COMMAND)
    message(FATAL_ERROR "quenvar_add_test: NAME and COMMAND are required")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quenvar_add_test(${ARG_NAME}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${QUENVAR_TEST_TIMEOUT})
  endif()
  math(EXPR _limit "${ARG_TIMEOUT} * ${QUENVAR_TEST_TIME_SCALE}")

  list(POP_FRONT ARG_COMMAND _program)
  if(TARGET ${_program})
    get_target_property(_type ${_program} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      if("threads" IN_LIST ARG_LABELS)
        set_property(GLOBAL APPEND PROPERTY QUENVAR_THREADED_TEST_TARGETS ${_program})
      endif()
      set(_program $<TARGET_FILE:${_program}>)
      if(CMAKE_CROSSCOMPILING_EMULATOR)
        set(_program ${CMAKE_CROSSCOMPILING_EMULATOR} ${_program})
      endif()
    endif()
  endif()

  set(_wd)
  if(ARG_WORKING_DIRECTORY)
    set(_wd WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
  endif()
  add_test(NAME ${ARG_NAME} ${_wd}
    COMMAND ${_quenvar_watchdog} ${ARG_NAME} ${_limit} ${_program} ${ARG_COMMAND})
  math(EXPR _ctest_limit "${_limit} + ${_quenvar_watchdog_grace}")
  set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT ${_ctest_limit})
  if(ARG_LABELS)
    set_tests_properties(${ARG_NAME} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  if("jvm" IN_LIST ARG_LABELS)
    set(_env ${QUENVAR_SANITIZER_JVM_ENV})
  else()
    set(_env ${QUENVAR_SANITIZER_ENV})
  endif()
  if(_env)
    set_property(TEST ${ARG_NAME} APPEND PROPERTY ENVIRONMENT ${_env})
  endif()
  set_property(GLOBAL APPEND PROPERTY QUENVAR_GUARDED_TESTS ${ARG_NAME})
endfunction()

# quenvar_add_gtest(NAME SOURCES... [LIBS libs...] [JVM] [TIMEOUT seconds] [LABELS labels...])
# Builds a GoogleTest program and registers it through quenvar_add_test. Tests marked JVM start
# a Java VM and carry the label "jvm". The label "threads" marks the tests that run code on
# several threads: the ThreadSanitizer stage runs those.
function(quenvar_add_gtest name)
  cmake_parse_arguments(ARG "JVM" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  set(_args NAME ${name} COMMAND ${name})
  if(ARG_TIMEOUT)
    list(APPEND _args TIMEOUT ${ARG_TIMEOUT})
  endif()
  set(_labels ${ARG_LABELS})
  if(ARG_JVM)
    list(APPEND _labels jvm)
  endif()
  if(_labels)
    list(APPEND _args LABELS ${_labels})
  endif()
  quenvar_add_test(${_args})
endfunction()

# The target threaded_tests builds the programs of the tests labelled "threads" (the
# ThreadSanitizer stage builds only those). Called once, after every test is registered.
function(quenvar_add_threaded_tests_target)
  get_property(_targets GLOBAL PROPERTY QUENVAR_THREADED_TEST_TARGETS)
  add_custom_target(threaded_tests)
  if(_targets)
    add_dependencies(threaded_tests ${_targets})
  endif()
endfunction()

# Called once at the end of the top-level CMakeLists.txt: a test registered with a plain
# add_test has no watchdog; it is named in a warning and still gets the default time-out from
# cmake/default-timeouts, whose test file CTest reads after every other folder's.
function(quenvar_cover_unguarded_tests)
  get_property(_guarded GLOBAL PROPERTY QUENVAR_GUARDED_TESTS)
  set(_dirs ${PROJECT_SOURCE_DIR})
  set(_unguarded)
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    get_property(_tests DIRECTORY ${_dir} PROPERTY TESTS)
    foreach(_test IN LISTS _tests)
      if(NOT _test IN_LIST _guarded)
        list(APPEND _unguarded ${_test})
      endif()
    endforeach()
    get_property(_subdirs DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_subdirs})
  endwhile()
  math(EXPR _limit "${QUENVAR_TEST_TIMEOUT} * ${QUENVAR_TEST_TIME_SCALE}")
  set(QUENVAR_UNGUARDED_TESTS "${_unguarded}" PARENT_SCOPE)
  set(QUENVAR_UNGUARDED_TIMEOUT ${_limit} PARENT_SCOPE)
  if(_unguarded)
    message(WARNING "Tests registered without quenvar_add_test (no watchdog, default time-out "
                    "${_limit} s): ${_unguarded}")
  endif()
endfunction()
