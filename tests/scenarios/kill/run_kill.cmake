# Kill test: the game is ended at every marked step of a scenario (the runner's end of script,
# which loses nothing but the frame's unflushed writes) and started again on the same data
# folder. The balance after the restart must equal the balance the player was shown at the
# kill plus what had been awarded and not yet paid, never more and never less.
#   cmake -DRUNNER=<quenvar-script> -DSCRIPT=<x.kill> -DWORK=<folder> -P run_kill.cmake
# In the .kill file (a runner script), a line "#cut N" marks a kill point where N coins are
# awarded and not yet in the balance (a popup's amount, or the win of the spin under way);
# the lines after "#restart" are the next launch. Both runs print their own lines.
cmake_minimum_required(VERSION 3.25)

foreach(var RUNNER SCRIPT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_kill.cmake needs -D${var}=...")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/../scenario_sandbox.cmake)
quenvar_scenario_sandbox(${WORK})

file(STRINGS ${SCRIPT} lines)
set(prefix "")
set(restart "")
set(in_restart FALSE)
set(cut 0)
set(failed FALSE)
set(cuts "")
foreach(line IN LISTS lines)
  if(line STREQUAL "#restart")
    set(in_restart TRUE)
  elseif(in_restart)
    string(APPEND restart "${line}\n")
  elseif(line MATCHES "^#cut ([0-9]+)$")
    math(EXPR cut "${cut} + 1")
    file(WRITE ${WORK}/cut${cut}.script "${prefix}print labels\n")
    list(APPEND cuts "${cut}:${CMAKE_MATCH_1}")
  else()
    string(APPEND prefix "${line}\n")
  endif()
endforeach()
if(cuts STREQUAL "" OR restart STREQUAL "")
  message(FATAL_ERROR "${SCRIPT}: no #cut lines or no #restart part")
endif()
file(WRITE ${WORK}/restart.script "${restart}print state\n")

# run_on_data(N SCRIPT WHAT OUT): runs SCRIPT on the data folder of kill point N, its standard
# output into OUT; fails the test naming WHAT when the runner fails.
function(run_on_data n script what out)
  execute_process(COMMAND ${RUNNER} --data ${WORK}/data${n} ${script}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE printed ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cut ${n}: ${what} failed (${rc}): ${err}")
  endif()
  set(${out} "${printed}" PARENT_SCOPE)
endfunction()

foreach(entry IN LISTS cuts)
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 n)
  list(GET parts 1 awarded)
  file(MAKE_DIRECTORY ${WORK}/data${n})
  run_on_data(${n} ${WORK}/cut${n}.script "the run" out)
  # The coin label on the game screen: the balance the player saw.
  if(NOT out MATCHES "label 344 37 \"(-?[0-9]+)\"\n[^\n]*\n*")
    message(FATAL_ERROR "cut ${n}: no coin label at the kill:\n${out}")
  endif()
  string(REGEX MATCHALL "label 344 37 \"-?[0-9]+\"" shown_all "${out}")
  list(GET shown_all -1 shown_line)
  string(REGEX REPLACE "label 344 37 \"(-?[0-9]+)\"" "\\1" shown "${shown_line}")
  run_on_data(${n} ${WORK}/restart.script "the restart" after)
  if(NOT after MATCHES "state score (-?[0-9]+)\n")
    message(FATAL_ERROR "cut ${n}: no score after the restart:\n${after}")
  endif()
  set(restored ${CMAKE_MATCH_1})
  math(EXPR expected "${shown} + ${awarded}")
  if(NOT restored EQUAL expected)
    message("cut ${n}: shown ${shown} + awarded ${awarded} = ${expected}, but ${restored} after the restart")
    set(failed TRUE)
  else()
    message("cut ${n}: shown ${shown} + awarded ${awarded} = ${restored} after the restart")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "kill test failed")
endif()
