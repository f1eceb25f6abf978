# quenvar_add_gtest(NAME SOURCES... [LIBS libs...] [JVM])
# Builds a GoogleTest program and registers it with CTest. Tests marked JVM start a Java VM:
# they carry the label "jvm" and are left out of the sanitizer run.
function(quenvar_add_gtest name)
  cmake_parse_arguments(ARG "JVM" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  if(ARG_JVM)
    set_tests_properties(${name} PROPERTIES LABELS jvm)
  endif()
endfunction()
