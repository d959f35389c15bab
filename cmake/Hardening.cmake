# Debian's hardening flags (stack protector, fortified functions, read-only relocations bound
# at load), taken from dpkg-buildflags so that they follow what the distribution asks for.
# The optimisation and debug-info flags stay the build type's.
# They are the desktop's: a page runs in the browser's sandbox, whose libc has no stack guard.
if(NOT MIMBLETON_HARDENING OR EMSCRIPTEN)
  return()
endif()
find_program(MIMBLETON_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT MIMBLETON_DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found: building without Debian's hardening flags")
  return()
endif()

set(ENV{DEB_BUILD_MAINT_OPTIONS} "hardening=+all")
foreach(_kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${MIMBLETON_DPKG_BUILDFLAGS} --get ${_kind}
    OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(_flags UNIX_COMMAND "${_flags}")
  list(FILTER _flags EXCLUDE REGEX "^-O|^-g|^-ffile-prefix-map=")
  # Fortified functions need an optimised build: without one the compiler only warns.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    list(FILTER _flags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
  endif()
  set(MIMBLETON_HARDENING_${_kind} ${_flags})
endforeach()
add_compile_options(${MIMBLETON_HARDENING_CPPFLAGS} ${MIMBLETON_HARDENING_CXXFLAGS})
add_link_options(${MIMBLETON_HARDENING_LDFLAGS})
unset(ENV{DEB_BUILD_MAINT_OPTIONS})
