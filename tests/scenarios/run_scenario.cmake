# Runs quenvar-script on one scenario and compares what it printed with the expected files.
#   cmake -DRUNNER=<quenvar-script> -DSCRIPTS=<a.script[;a.part2.script]> -DWORK=<folder> -P run_scenario.cmake
# Every script runs with `--check-jni --data WORK/data` (and fails on any warning of the VM), fresh for the scenario and shared by its parts (a
# restart of the app between parts). For each script S:
#   S.expected (S with .script replaced): standard output, exactly; required unless S.stderr exists
#   S.stderr: standard error, exactly, and exit code 1 (an error case); without it, exit code 0
# A difference is shown as a unified diff.
cmake_minimum_required(VERSION 3.25)

foreach(var RUNNER SCRIPTS WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_scenario.cmake needs -D${var}=...")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/scenario_sandbox.cmake)
quenvar_scenario_sandbox(${WORK} data)

set(failed FALSE)

function(compare what expected_file actual_text)
  if(EXISTS ${expected_file})
    file(READ ${expected_file} expected_text)
  else()
    set(expected_text "")
  endif()
  if(NOT expected_text STREQUAL actual_text)
    get_filename_component(base ${expected_file} NAME)
    set(actual_file ${WORK}/${base}.actual)
    file(WRITE ${actual_file} "${actual_text}")
    if(NOT EXISTS ${expected_file})
      file(WRITE ${WORK}/${base}.empty "")
      set(expected_file ${WORK}/${base}.empty)
    endif()
    execute_process(COMMAND diff -u --label expected --label actual ${expected_file} ${actual_file}
                    OUTPUT_VARIABLE diff_text)
    message("${what} differs (${expected_file}):\n${diff_text}")
    set(failed TRUE PARENT_SCOPE)
  endif()
endfunction()

foreach(script IN LISTS SCRIPTS)
  string(REGEX REPLACE "\\.script$" "" stem ${script})
  set(expected_rc 0)
  if(EXISTS ${stem}.stderr)
    set(expected_rc 1)
  elseif(NOT EXISTS ${stem}.expected)
    message(FATAL_ERROR "${script}: no ${stem}.expected")
  endif()
  # Checked JNI: a call the core makes wrongly (a Java exception left pending, a bad reference)
  # makes the VM print a warning, which the runner sends to standard error; any fails the run.
  execute_process(COMMAND ${RUNNER} --check-jni --data ${WORK}/data ${script}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(err MATCHES "WARNING")
    message("${script}: the Java VM warned:\n${err}")
    set(failed TRUE)
  endif()
  compare("standard output of ${script}" ${stem}.expected "${out}")
  if(expected_rc EQUAL 1)
    compare("standard error of ${script}" ${stem}.stderr "${err}")
  elseif(NOT err STREQUAL "")
    message("standard error of ${script} (not compared):\n${err}")
  endif()
  if(NOT rc STREQUAL "${expected_rc}")
    message("${script}: exit code ${rc}, expected ${expected_rc}")
    set(failed TRUE)
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "scenario failed")
endif()
