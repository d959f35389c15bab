# The web version as a static site in ${CMAKE_BINARY_DIR}/site: the page, its script, the
# game's JS and WASM, the packed assets and fonts (one .data file), the manifest with its
# icons and the service worker. Included from app/ in the web build only.
set(_site ${CMAKE_BINARY_DIR}/site)
set(_web ${PROJECT_SOURCE_DIR}/web)
file(MAKE_DIRECTORY ${_site})

# The fonts travel with the game: the page has no fontconfig (see engine/text/FontLibrary).
set(_fonts ${CMAKE_BINARY_DIR}/web-fonts)
file(MAKE_DIRECTORY ${_fonts})
set(_font_files)
foreach(_pair "ipag.ttf|/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
              "Mplus2-Medium.otf|/usr/share/fonts/opentype/mplus/Mplus2-Medium.otf"
              "Symbola.ttf|/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf")
  string(REPLACE "|" ";" _pair ${_pair})
  list(GET _pair 0 _name)
  list(GET _pair 1 _from)
  if(NOT EXISTS ${_from})
    message(FATAL_ERROR "${_from} is missing: scripts/install-deps.sh installs the fonts")
  endif()
  file(REAL_PATH ${_from} _real)
  if(_name STREQUAL "Mplus2-Medium.otf")
    # The game takes only Latin letters from M PLUS 2 (engine/text/FontLibrary: the rest is
    # IPAGothic's): the other glyphs, most of the file, are never drawn and stay home. Outlines,
    # hints, metrics and layout tables of what is kept are left exactly as they are.
    set(_keep "--unicodes=U+0020-024F,U+200B-200F,U+2060-2064,U+FE00-FE0F,U+FEFF"
              "--layout-features=*" "--name-IDs=*" "--name-languages=*" --name-legacy --glyph-names
              --notdef-glyph --notdef-outline --legacy-kern --symbol-cmap --legacy-cmap --drop-tables=
              --passthrough-tables --no-prune-unicode-ranges)
    set(_cut ${CMAKE_BINARY_DIR}/web-fonts-cut/${_name})
    set(_stamp "${_real} ${_keep}")
    set(_made "")
    if(EXISTS ${_cut}.stamp)
      file(READ ${_cut}.stamp _made)
    endif()
    if(NOT EXISTS ${_cut} OR NOT _made STREQUAL _stamp OR ${_real} IS_NEWER_THAN ${_cut})
      find_program(MIMBLETON_PYFTSUBSET pyftsubset REQUIRED)
      file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web-fonts-cut)
      execute_process(COMMAND ${MIMBLETON_PYFTSUBSET} ${_real} ${_keep} --output-file=${_cut} RESULT_VARIABLE _subset)
      if(NOT _subset EQUAL 0)
        file(REMOVE ${_cut})
        message(FATAL_ERROR "pyftsubset could not cut ${_real} down to its Latin letters")
      endif()
      file(WRITE ${_cut}.stamp "${_stamp}")
    endif()
    set(_real ${_cut})
  endif()
  configure_file(${_real} ${_fonts}/${_name} COPYONLY)
  list(APPEND _font_files ${_fonts}/${_name})
endforeach()

add_executable(mimbleton ${PROJECT_SOURCE_DIR}/app/web/WebMain.cpp)
target_link_libraries(mimbleton PRIVATE mimbleton_game_app mimbleton_prefs_tool)
mimbleton_warnings(mimbleton)
set_target_properties(mimbleton PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${_site})
# The fonts are packed at the link: a changed font packs again.
set_property(TARGET mimbleton APPEND PROPERTY LINK_DEPENDS ${_font_files})
add_dependencies(mimbleton mimbleton_assets)
set(_exported "_main,_mimbleton_set_hidden,_mimbleton_dump,_mimbleton_export,_mimbleton_data_folder,_mimbleton_type,_mimbleton_key,_mimbleton_typing,_mimbleton_frame_drawn")
target_link_options(mimbleton PRIVATE
  -fexceptions -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=${_exported}"
  # SDL's audio calls these page helpers, which nothing else pulls in.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_web}/library-functions.json"
  "-sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ENV,UTF8ToString,ccall,cwrap,addRunDependency,removeRunDependency"
  "SHELL:--preload-file ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/assets@/assets"
  "SHELL:--preload-file ${_fonts}@/fonts")

# The page and what makes it an installable, offline app.
set(_page_files index.html page.js manifest.webmanifest)
set(_page_outputs)
foreach(_file IN LISTS _page_files)
  add_custom_command(OUTPUT ${_site}/${_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${_web}/${_file} ${_site}/${_file}
    DEPENDS ${_web}/${_file} VERBATIM)
  list(APPEND _page_outputs ${_site}/${_file})
endforeach()
set(_icon_svg ${CMAKE_BINARY_DIR}/web-icon.svg)
add_custom_command(OUTPUT ${_icon_svg}
  COMMAND ${CMAKE_COMMAND} -DSHEET_SVG=${PROJECT_SOURCE_DIR}/assets/Sprites/Squirrel.svg
          -DSHEET_JSON=${PROJECT_SOURCE_DIR}/assets/Sprites/Squirrel.sheet.json -DFRAME=idle_0
          -DOUTPUT=${_icon_svg} -P ${PROJECT_SOURCE_DIR}/packaging/MakeIcon.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/Sprites/Squirrel.svg ${PROJECT_SOURCE_DIR}/packaging/MakeIcon.cmake VERBATIM)
foreach(_size 192 512)
  add_custom_command(OUTPUT ${_site}/icon-${_size}.png
    COMMAND ${MIMBLETON_RSVG_CONVERT} --format=png --width=${_size} --height=${_size}
            "--background-color=#f3ead2" --output=${_site}/icon-${_size}.png ${_icon_svg}
    DEPENDS ${_icon_svg} VERBATIM)
  list(APPEND _page_outputs ${_site}/icon-${_size}.png)
endforeach()
# The service worker names its cache after the build's files, so that a new build is cached
# whole beside the old one and never mixed with it.
set(_built ${_site}/mimbleton.js ${_site}/mimbleton.wasm ${_site}/mimbleton.data)
add_custom_command(OUTPUT ${_site}/sw.js
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${_web}/sw.js -DOUTPUT=${_site}/sw.js
          "-DFILES=${_built};${_page_outputs}" -P ${_web}/ServiceWorker.cmake
  DEPENDS ${_web}/sw.js ${_web}/ServiceWorker.cmake mimbleton ${_page_outputs} VERBATIM)
add_custom_target(mimbleton_page ALL DEPENDS ${_page_outputs} ${_site}/sw.js)
