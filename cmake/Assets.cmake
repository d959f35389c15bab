# Packaged resources: assets/ is laid out beside the executables (bin/assets). Pictures are
# kept as SVG and rendered to PNG here, the music is synthesised by its script, and every
# other file is copied as it is. Each output has its own rule, so a rebuild redoes only what
# changed. Everything hangs on the target mimbleton_assets.

find_program(MIMBLETON_RSVG_CONVERT rsvg-convert)
if(NOT MIMBLETON_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert was not found: the sprites are rendered from their SVG sources with it. "
                      "Install the Debian package librsvg2-bin (scripts/install-deps.sh does).")
endif()
find_program(MIMBLETON_SOX sox)
if(NOT MIMBLETON_SOX)
  message(FATAL_ERROR "sox was not found: the background music is synthesised with it. "
                      "Install the Debian packages sox and libsox-fmt-base (scripts/install-deps.sh does).")
endif()
execute_process(COMMAND ${MIMBLETON_SOX} --help OUTPUT_VARIABLE _mimbleton_sox_help ERROR_QUIET)
if(NOT _mimbleton_sox_help MATCHES "AUDIO FILE FORMATS:[^\n]* vorbis")
  message(FATAL_ERROR "sox cannot write Ogg Vorbis, which the background music is made as. "
                      "Install the Debian package libsox-fmt-base.")
endif()

set(_mimbleton_assets_source ${PROJECT_SOURCE_DIR}/assets)
set(_mimbleton_assets_output ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/assets)
set(_mimbleton_assets_built)

# CONFIGURE_DEPENDS: a file added to assets/ is picked up by the next build without a
# manual re-configure.
file(GLOB_RECURSE _mimbleton_assets_files CONFIGURE_DEPENDS RELATIVE ${_mimbleton_assets_source}
     ${_mimbleton_assets_source}/*)
foreach(_file IN LISTS _mimbleton_assets_files)
  set(_source ${_mimbleton_assets_source}/${_file})
  if(_file MATCHES "\\.svg$")
    string(REGEX REPLACE "\\.svg$" ".png" _png ${_file})
    set(_output ${_mimbleton_assets_output}/${_png})
    get_filename_component(_folder ${_output} DIRECTORY)
    add_custom_command(OUTPUT ${_output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_folder}
      COMMAND ${MIMBLETON_RSVG_CONVERT} --format=png --output=${_output} ${_source}
      DEPENDS ${_source}
      COMMENT "Rendering assets/${_png}"
      VERBATIM)
  elseif(_file MATCHES "\\.sh$")
    # Build scripts make resources; they are not resources themselves.
    continue()
  else()
    set(_output ${_mimbleton_assets_output}/${_file})
    add_custom_command(OUTPUT ${_output}
      COMMAND ${CMAKE_COMMAND} -E copy ${_source} ${_output}
      DEPENDS ${_source}
      COMMENT "Copying assets/${_file}"
      VERBATIM)
  endif()
  list(APPEND _mimbleton_assets_built ${_output})
endforeach()

set(_mimbleton_bgm ${_mimbleton_assets_output}/Audio/BGM.ogg)
add_custom_command(OUTPUT ${_mimbleton_bgm}
  COMMAND ${CMAKE_COMMAND} -E env SOX=${MIMBLETON_SOX}
          bash ${_mimbleton_assets_source}/Audio/make-bgm.sh ${_mimbleton_bgm}
  DEPENDS ${_mimbleton_assets_source}/Audio/make-bgm.sh
  COMMENT "Synthesising assets/Audio/BGM.ogg"
  VERBATIM)
list(APPEND _mimbleton_assets_built ${_mimbleton_bgm})

add_custom_target(mimbleton_assets ALL DEPENDS ${_mimbleton_assets_built})
