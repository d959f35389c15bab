# Include roots per layer. Each layer's headers are reachable only from a folder of the build
# tree that holds that layer alone (symlinks to its source folders), so "game/..." cannot be
# found from the framework, nor "save/..." from the engine: an include the wrong way fails.
set(MIMBLETON_LAYER_ROOTS ${PROJECT_BINARY_DIR}/layers)

# mimbleton_layer_root(<target> <layer> <folder>...): links each folder (relative to the
# project) into the layer's root under its own name and makes the root the target's public
# include folder; the spellings "engine/...", "save/..." and so on stay as they are.
function(mimbleton_layer_root target layer)
  set(root ${MIMBLETON_LAYER_ROOTS}/${layer})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARGN)
    get_filename_component(name ${folder} NAME)
    set(link ${root}/${name})
    set(points_to "")
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} points_to)
    endif()
    # A link left by a checkout elsewhere is replaced; file(REMOVE) drops the link alone.
    if(NOT points_to STREQUAL ${PROJECT_SOURCE_DIR}/${folder})
      file(REMOVE ${link})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
