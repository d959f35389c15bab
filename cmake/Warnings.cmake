# Warnings for the project's own targets; third-party headers come in as system headers.
# CI builds with MIMBLETON_WERROR=ON, so that a warning fails the build where it was written.
option(MIMBLETON_WERROR "Treat the project's warnings as errors" OFF)
function(mimbleton_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Wnon-virtual-dtor -Woverloaded-virtual $<$<BOOL:${MIMBLETON_WERROR}>:-Werror>)
  if(EMSCRIPTEN)
    # The web compiler's notes on what the web build spells on purpose: std:: names for its
    # experimental coroutines (web/include) and EM_ASM's $0.
    target_compile_options(${target} PRIVATE -Wno-deprecated-experimental-coroutine
      -Wno-dollar-in-identifier-extension)
  endif()
endfunction()
