# Installing the game: the programs in games/ (with their man pages in section 6), the game's
# module and the engine's (HTTP, sound) in lib/games/mimbleton, the assets in
# share/games/mimbleton/assets (the engine finds them from the executable's folder; the player's saves are elsewhere, in $XDG_DATA_HOME/mimbleton),
# the desktop entry, the hicolor icons rendered from the squirrel's drawing, the AppStream
# metainfo and the bash completions. CPack makes a Debian package of the same tree (cpack -G
# DEB in the build folder).

# Debian's place for a package's documents: doc/<package name>, not the project's name.
set(CMAKE_INSTALL_DOCDIR share/doc/mimbleton CACHE PATH "Documentation (DATAROOTDIR/doc/mimbleton)")
include(GNUInstallDirs)
set(MIMBLETON_INSTALL_GAMESDIR games CACHE PATH "The programs, where a distribution puts games")
set(MIMBLETON_INSTALL_GAMELIBDIR lib/games/mimbleton CACHE PATH
    "The game's own module, where a distribution puts games' private libraries")
set(MIMBLETON_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/mimbleton CACHE PATH
    "The game's read-only data, beside the other games' (never the save folder)")

set(MIMBLETON_APP_ID io.github.mimbleton.Mimbleton)
set(MIMBLETON_PROGRAMS mimbleton mimbleton-prefs mimbleton-master)
set(_mimbleton_packaging ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS ${MIMBLETON_PROGRAMS} RUNTIME DESTINATION ${MIMBLETON_INSTALL_GAMESDIR})

# The game's module, which the mimbleton program loads from its own place: the same path
# from the program in the build and in the installed tree, wherever that moves.
file(RELATIVE_PATH _mimbleton_module_from_bin ${CMAKE_INSTALL_PREFIX}/${MIMBLETON_INSTALL_GAMESDIR}
     ${CMAKE_INSTALL_PREFIX}/${MIMBLETON_INSTALL_GAMELIBDIR})
# The engine's own modules (HTTP, sound) lie beside it and are loaded the first time they are
# needed, by the game and the tools alike.
set(MIMBLETON_MODULES mimbleton-game mimbleton-net mimbleton-audio)
set_target_properties(${MIMBLETON_MODULES} PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${_mimbleton_module_from_bin})
set_property(SOURCE ${PROJECT_SOURCE_DIR}/app/mimbleton/main.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/app
             APPEND PROPERTY COMPILE_DEFINITIONS MIMBLETON_GAME_MODULE="${_mimbleton_module_from_bin}/mimbleton-game.so")
set_property(SOURCE ${PROJECT_SOURCE_DIR}/engine/core/Module.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/engine
             APPEND PROPERTY COMPILE_DEFINITIONS MIMBLETON_MODULE_FOLDER="${_mimbleton_module_from_bin}")
install(TARGETS ${MIMBLETON_MODULES} LIBRARY DESTINATION ${MIMBLETON_INSTALL_GAMELIBDIR})

# The build's own assets folder, as the game reads it (rendered pictures, music, tables);
# the notes on how they are made stay with the sources.
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/assets/ DESTINATION ${MIMBLETON_INSTALL_GAMEDATADIR}/assets
        PATTERN README.md EXCLUDE)

# The engine looks for the installed assets relative to its executable, so the installed
# tree can move (cmake --install --prefix, a package unpacked anywhere).
file(RELATIVE_PATH _mimbleton_assets_from_bin ${CMAKE_INSTALL_PREFIX}/${MIMBLETON_INSTALL_GAMESDIR}
     ${CMAKE_INSTALL_PREFIX}/${MIMBLETON_INSTALL_GAMEDATADIR}/assets)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/engine/resource/Resources.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/engine
             APPEND PROPERTY COMPILE_DEFINITIONS MIMBLETON_INSTALLED_ASSETS="${_mimbleton_assets_from_bin}")

# Man pages made from each program's --help and --version by help2man, with the folders
# of the builder's home taken out (the pages show ~).
find_program(MIMBLETON_HELP2MAN help2man)
find_program(MIMBLETON_GZIP gzip REQUIRED)
set(_mimbleton_man ${CMAKE_BINARY_DIR}/packaging/man)
set(_mimbleton_man_name_mimbleton "idle pet-raising game with squirrels that grow in real time")
set(_mimbleton_man_name_mimbleton-prefs "read and change the saved data of Mimbleton")
set(_mimbleton_man_name_mimbleton-master "fetch and check the master tables of Mimbleton")
if(MIMBLETON_HELP2MAN)
  set(_mimbleton_man_pages)
  foreach(_program IN LISTS MIMBLETON_PROGRAMS)
    set(_page ${_mimbleton_man}/${_program}.6)
    add_custom_command(OUTPUT ${_page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_mimbleton_man}
      COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME --unset=XDG_CONFIG_HOME --unset=XDG_CACHE_HOME
              --unset=XDG_STATE_HOME HOME=~ SDL_VIDEODRIVER=dummy
              ${MIMBLETON_HELP2MAN} --no-info --section=6 --name=${_mimbleton_man_name_${_program}}
              --source=Mimbleton --output=${_page} $<TARGET_FILE:${_program}>
      COMMAND ${MIMBLETON_GZIP} -9nf ${_page}
      DEPENDS ${_program}
      COMMENT "Making the man page of ${_program}"
      VERBATIM)
    list(APPEND _mimbleton_man_pages ${_page}.gz)
    install(FILES ${_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  endforeach()
  add_custom_target(mimbleton_man_pages ALL DEPENDS ${_mimbleton_man_pages})
else()
  message(WARNING "help2man not found: the programs are installed without man pages")
endif()

# One completion script serves the three programs: it reads their --help.
foreach(_program IN LISTS MIMBLETON_PROGRAMS)
  install(FILES ${_mimbleton_packaging}/completion.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME ${_program})
endforeach()

# The package's documents as Debian asks for them: the copyright and the changelog,
# compressed without a time stamp.
set(_mimbleton_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(OUTPUT ${_mimbleton_changelog}
  COMMAND ${MIMBLETON_GZIP} -9nc ${_mimbleton_packaging}/changelog > ${_mimbleton_changelog}
  DEPENDS ${_mimbleton_packaging}/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(mimbleton_changelog ALL DEPENDS ${_mimbleton_changelog})
install(FILES ${_mimbleton_packaging}/copyright ${_mimbleton_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${_mimbleton_packaging}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME mimbleton)

# Icons: the frame idle_0 of the squirrel's sheet cut to a square SVG, rendered to PNG at
# the usual hicolor sizes.
set(MIMBLETON_ICON_SIZES 16 24 32 48 64 128 256 512)
set(_mimbleton_icons ${CMAKE_BINARY_DIR}/packaging/icons)
set(_mimbleton_icon_svg ${_mimbleton_icons}/${MIMBLETON_APP_ID}.svg)
add_custom_command(OUTPUT ${_mimbleton_icon_svg}
  COMMAND ${CMAKE_COMMAND} -DSHEET_SVG=${PROJECT_SOURCE_DIR}/assets/Sprites/Squirrel.svg
          -DSHEET_JSON=${PROJECT_SOURCE_DIR}/assets/Sprites/Squirrel.sheet.json -DFRAME=idle_0
          -DOUTPUT=${_mimbleton_icon_svg} -P ${_mimbleton_packaging}/MakeIcon.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/Sprites/Squirrel.svg ${PROJECT_SOURCE_DIR}/assets/Sprites/Squirrel.sheet.json
          ${_mimbleton_packaging}/MakeIcon.cmake
  COMMENT "Making the icon ${MIMBLETON_APP_ID}.svg"
  VERBATIM)
set(_mimbleton_icon_files ${_mimbleton_icon_svg})
install(FILES ${_mimbleton_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(_size IN LISTS MIMBLETON_ICON_SIZES)
  set(_png ${_mimbleton_icons}/${_size}x${_size}/${MIMBLETON_APP_ID}.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_mimbleton_icons}/${_size}x${_size}
    COMMAND ${MIMBLETON_RSVG_CONVERT} --format=png --width=${_size} --height=${_size} --output=${_png}
            ${_mimbleton_icon_svg}
    DEPENDS ${_mimbleton_icon_svg}
    COMMENT "Rendering the ${_size}x${_size} icon"
    VERBATIM)
  list(APPEND _mimbleton_icon_files ${_png})
  install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
add_custom_target(mimbleton_icons ALL DEPENDS ${_mimbleton_icon_files})

install(FILES ${_mimbleton_packaging}/${MIMBLETON_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The metainfo's screenshots are the README's pictures, named by their path in the source tree
# below the web address that serves the tree.
set(MIMBLETON_SCREENSHOT_BASE "https://mimbleton.github.io/" CACHE STRING
    "Web address of the source tree's root, for the metainfo's screenshots (ends with /)")
set(MIMBLETON_METAINFO ${CMAKE_BINARY_DIR}/packaging/${MIMBLETON_APP_ID}.metainfo.xml)
configure_file(${_mimbleton_packaging}/${MIMBLETON_APP_ID}.metainfo.xml.in ${MIMBLETON_METAINFO} @ONLY)
install(FILES ${MIMBLETON_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. Its library dependencies are read from the programs by dpkg-shlibdeps
# (dpkg-dev); the Japanese font is found through fontconfig at run time, so it is named here.
set(MIMBLETON_PACKAGE_MAINTAINER "Mimbleton maintainers <maintainers@mimbleton.invalid>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mimbleton)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Mimbleton developers")
set(CPACK_PACKAGE_CONTACT ${MIMBLETON_PACKAGE_MAINTAINER})
# The synopsis is a noun phrase without an article, and the long description is wrapped.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "idle pet-raising game with squirrels")
set(CPACK_PACKAGE_DESCRIPTION "A small herd of squirrels lives on a field. They grow and get hungry with
wall-clock time, even while the game is closed, and the player feeds them
acorns, names them and watches newcomers arrive.
.
Every text of the game is Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MIMBLETON_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://mimbleton.github.io/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
# What makes the game whole: the browser for the tweet, the fonts of names typed with
# other letters and emoji, the notifier of the hunger reminder; the user service manager
# that schedules the reminder comes with most desktops.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-mplus, fonts-noto-color-emoji | fonts-symbola, libnotify-bin")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "systemd")
include(CPack)
