# The web build's libraries: static archives built by scripts/web-libs.sh into MIMBLETON_WEB_PREFIX,
# under the same target names the desktop finds with find_package, so the layers link as they are.
# What the browser itself does (fonts, fetch, hashes and the cipher, character breaks) has
# empty stand-in targets.
if(NOT MIMBLETON_WEB_PREFIX)
  message(FATAL_ERROR "MIMBLETON_WEB_PREFIX is not set: build the web version with scripts/web.sh")
endif()
set(_web ${MIMBLETON_WEB_PREFIX})

function(mimbleton_web_library target)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;DEPENDS;DEFINES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib IN LISTS ARG_LIBS)
    if(NOT EXISTS ${_web}/lib/${lib})
      message(FATAL_ERROR "${_web}/lib/${lib} is missing: run scripts/web-libs.sh again")
    endif()
    list(APPEND libs ${_web}/lib/${lib})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs};${ARG_DEPENDS}")
  if(ARG_INCLUDES)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
  endif()
  if(ARG_DEFINES)
    set_target_properties(${target} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
  endif()
endfunction()

mimbleton_web_library(SDL2::SDL2 LIBS libSDL2.a INCLUDES "${_web}/include/SDL2;${_web}/include")
mimbleton_web_library(SDL2_image::SDL2_image LIBS libSDL2_image.a DEPENDS SDL2::SDL2)
mimbleton_web_library(SDL2_ttf::SDL2_ttf LIBS libSDL2_ttf.a libharfbuzz.a libfreetype.a DEPENDS SDL2::SDL2)
mimbleton_web_library(SDL2_mixer::SDL2_mixer LIBS libSDL2_mixer.a DEPENDS SDL2::SDL2)
mimbleton_web_library(SQLite::SQLite3 LIBS libsqlite3.a INCLUDES ${_web}/include)
mimbleton_web_library(PkgConfig::IMGUI LIBS libimgui.a INCLUDES ${_web}/include/imgui)
mimbleton_web_library(fmt::fmt LIBS libfmt.a INCLUDES ${_web}/include)
mimbleton_web_library(nlohmann_json::nlohmann_json INCLUDES ${_web}/include)
# No threads on the page: the workers' jobs run on the main thread, in their order.
mimbleton_web_library(Threads::Threads)
mimbleton_web_library(OpenSSL::Crypto)
mimbleton_web_library(Fontconfig::Fontconfig)
mimbleton_web_library(CURL::libcurl)
# Characters are told apart by the browser's own Intl.Segmenter (engine/text/Graphemes.cpp).
mimbleton_web_library(PkgConfig::ICU)
set(MIMBLETON_IMGUI_BACKENDS_DIR ${_web}/include/imgui/backends CACHE PATH "" FORCE)
set(MIMBLETON_IMGUI_SDLRENDERER_SOURCE ${_web}/include/imgui/backends/imgui_impl_sdlrenderer.cpp CACHE FILEPATH "" FORCE)
# The game catches what its hooks throw: exceptions are on for every C++ file of the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# What the web compiler's C++ library lacks, in the spelling the code uses (web/include).
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/include)
