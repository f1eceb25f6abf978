# Sanitizer builds. QUENVAR_SANITIZE: AddressSanitizer with UndefinedBehaviorSanitizer.
# QUENVAR_TSAN: ThreadSanitizer. quenvar_add_test hands every test the matching run-time
# options (QUENVAR_SANITIZER_ENV), so a plain ctest in such a build runs as CI runs it.
option(QUENVAR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUENVAR_TSAN "Build with ThreadSanitizer" OFF)
if(QUENVAR_SANITIZE AND QUENVAR_TSAN)
  message(FATAL_ERROR "QUENVAR_SANITIZE and QUENVAR_TSAN cannot be combined")
endif()

set(QUENVAR_SANITIZER_ENV)
set(QUENVAR_SANITIZER_JVM_ENV)
if(QUENVAR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    # rapidjson 1.1 adds an offset to its stack's null pointer on the first push, inside its
    # own headers: that one check reports instead of aborting, so that cmake/ubsan.supp can
    # silence it for rapidjson's headers alone (halt_on_error still stops on any other).
    -fsanitize-recover=pointer-overflow)
  add_link_options(-fsanitize=address,undefined)
  set(_ubsan "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${CMAKE_CURRENT_LIST_DIR}/ubsan.supp")
  set(QUENVAR_SANITIZER_ENV "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1" "${_ubsan}")
  # A Java VM takes SIGSEGV for its own null checks and safepoints, and leaves its memory to
  # the end of the process: AddressSanitizer must not claim either.
  set(QUENVAR_SANITIZER_JVM_ENV "ASAN_OPTIONS=handle_segv=0:detect_leaks=0:abort_on_error=1" "${_ubsan}")
endif()
if(QUENVAR_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  set(QUENVAR_SANITIZER_ENV "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
  set(QUENVAR_SANITIZER_JVM_ENV
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_CURRENT_LIST_DIR}/tsan-jvm.supp")
endif()
