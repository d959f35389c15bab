# Installing the game: the programs in bin/, the game's module in lib/mimbleton, the assets
# in share/mimbleton/assets (the engine finds them from the executable's folder), the
# desktop entry, the hicolor icons rendered from the squirrel's drawing and the AppStream
# metainfo. CPack makes a Debian package of the same tree (cpack -G DEB in the build folder).

# Debian's place for a package's documents: doc/<package name>, not the project's name.
set(CMAKE_INSTALL_DOCDIR share/doc/mimbleton CACHE PATH "Documentation (DATAROOTDIR/doc/mimbleton)")
include(GNUInstallDirs)

set(MIMBLETON_APP_ID io.github.mimbleton.Mimbleton)
set(_mimbleton_packaging ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS mimbleton mimbleton-prefs mimbleton-master RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The game's module, which the mimbleton program loads from its own place: the same path
# from the program in the build and in the installed tree, wherever that moves.
file(RELATIVE_PATH _mimbleton_module_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/mimbleton)
set_target_properties(mimbleton-game PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${_mimbleton_module_from_bin})
set_property(SOURCE ${PROJECT_SOURCE_DIR}/app/game/main.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/app
             APPEND PROPERTY COMPILE_DEFINITIONS MIMBLETON_GAME_MODULE="${_mimbleton_module_from_bin}/mimbleton-game.so")
install(TARGETS mimbleton-game LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/mimbleton)

# The build's own assets folder, as the game reads it (rendered pictures, music, tables).
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/mimbleton/assets)

# The engine looks for the installed assets relative to its executable, so the installed
# tree can move (cmake --install --prefix, a package unpacked anywhere).
file(RELATIVE_PATH _mimbleton_assets_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/mimbleton/assets)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/engine/resource/Resources.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/engine
             APPEND PROPERTY COMPILE_DEFINITIONS MIMBLETON_INSTALLED_ASSETS="${_mimbleton_assets_from_bin}")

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
install(FILES ${_mimbleton_packaging}/${MIMBLETON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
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
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "A small herd of squirrels lives on a field; they grow and get hungry with wall-clock time, even while the game is closed, and the player feeds them acorns, names them and watches newcomers arrive. Every text of the game is Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MIMBLETON_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://mimbleton.github.io/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
# The hunger reminder is a desktop notification sent by notify-send.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libnotify-bin")
include(CPack)
