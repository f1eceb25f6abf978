# Answers nested as deep as the answer buffer carries, on a game thread of a desktop JVM's main
# thread stack (1024 KiB): the script is made here (its lines are 100 KB long), run with
# `--stack-kib 1024`, and its trace, each line cut to its first 160 characters (the posted
# payloads are as long as the answers), must equal deep_answers.expected. Every deep answer
# reads as an unreadable one; none recurses.
#   cmake -DRUNNER=<quenvar-script> -DEXPECTED=<deep_answers.expected> -DWORK=<folder> -P deep_answers.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/scenario_sandbox.cmake)
quenvar_scenario_sandbox(${WORK} data)

string(REPEAT "[" 100000 arrays)
string(REPEAT "{\"a\":" 14000 objects)
# The restore payload: 75,000 brackets ("[[[" is "W1tb" in base64), as much as an answer holds.
string(REPEAT "W1tb" 25000 payload)
file(WRITE ${WORK}/deep.script
"# Deep answers on a 1 MiB game thread.
settings devid string \"K1\"
settings score double 2400
host QueryConsent \"0\"
random 0*66
launch
advance 2.1
answer myrank {\"status\":\"success\",\"rank\":${arrays}
answer devkey {\"status\":\"success\",\"devid\":${objects}
answer login {\"status\":\"success\",\"valid\":\"yes\",\"pid\":${arrays}
tap 560 40
advance 0.1
answer topscores {\"status\":\"success\",\"rank\":\"1/1\",\"list\":${arrays}
answer restore {\"status\":\"success\",\"backup\":\"${payload}\"}
print labels
answer profile {\"status\":\"success\",\"name\":${objects}
print labels
print state
")

execute_process(COMMAND ${RUNNER} --stack-kib 1024 --data ${WORK}/data ${WORK}/deep.script
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(WRITE ${WORK}/deep.trace "${out}")
execute_process(COMMAND cut -c1-160 INPUT_FILE ${WORK}/deep.trace OUTPUT_FILE ${WORK}/deep.actual)
file(READ ${WORK}/deep.actual cut)
file(READ ${EXPECTED} expected)
if(NOT rc STREQUAL "0" OR NOT err STREQUAL "" OR NOT cut STREQUAL expected)
  execute_process(COMMAND diff -u --label expected --label actual ${EXPECTED} ${WORK}/deep.actual
                  OUTPUT_VARIABLE diff_text)
  message(FATAL_ERROR "exit code ${rc}\nstandard error:\n${err}\n${diff_text}")
endif()
