# Warnings for the project's own targets; third-party headers come in as system headers.
# CI builds with MIMBLETON_WERROR=ON, so that a warning fails the build where it was written.
option(MIMBLETON_WERROR "Treat the project's warnings as errors" OFF)
function(mimbleton_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Wnon-virtual-dtor -Woverloaded-virtual $<$<BOOL:${MIMBLETON_WERROR}>:-Werror>)
endfunction()
