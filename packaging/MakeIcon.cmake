# The application icon: the squirrel's own drawing from its sprite sheet, one frame cut out
# into a square with a small margin. Run as a script at build time:
#   cmake -DSHEET_SVG=... -DSHEET_JSON=... -DFRAME=idle_0 -DOUTPUT=... -P MakeIcon.cmake
foreach(_var SHEET_SVG SHEET_JSON FRAME OUTPUT)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "MakeIcon.cmake needs -D${_var}=...")
  endif()
endforeach()

# The frame's rectangle comes from the sheet, so the icon follows the drawing if it moves.
file(READ ${SHEET_JSON} _sheet)
string(JSON _count LENGTH ${_sheet} sprites)
math(EXPR _last "${_count} - 1")
set(_found FALSE)
foreach(_i RANGE ${_last})
  string(JSON _name GET ${_sheet} sprites ${_i} name)
  if(_name STREQUAL FRAME)
    foreach(_key x y width height)
      string(JSON _${_key} GET ${_sheet} sprites ${_i} ${_key})
    endforeach()
    set(_found TRUE)
    break()
  endif()
endforeach()
if(NOT _found)
  message(FATAL_ERROR "${SHEET_JSON} has no sprite named ${FRAME}")
endif()
if(NOT _width EQUAL _height)
  message(FATAL_ERROR "the icon's frame ${FRAME} is not square (${_width} x ${_height})")
endif()

# The sheet's drawing goes unchanged into a nested viewport that shows only the frame and
# clips its neighbours; the outer square leaves a margin of 1/32 on every side.
file(READ ${SHEET_SVG} _svg)
string(FIND "${_svg}" "<svg" _open)
string(FIND "${_svg}" "</svg>" _close REVERSE)
if(_open LESS 0 OR _close LESS 0)
  message(FATAL_ERROR "${SHEET_SVG} is not an SVG document")
endif()
string(SUBSTRING "${_svg}" ${_open} -1 _from_root)
string(FIND "${_from_root}" ">" _open_end)
math(EXPR _body_start "${_open} + ${_open_end} + 1")
math(EXPR _body_length "${_close} - ${_body_start}")
string(SUBSTRING "${_svg}" ${_body_start} ${_body_length} _body)

set(_size 256)
set(_margin 8)
math(EXPR _inner "${_size} - 2 * ${_margin}")
file(WRITE ${OUTPUT}
"<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"${_size}\" height=\"${_size}\" viewBox=\"0 0 ${_size} ${_size}\">
<!-- Mimbleton's icon: the frame ${FRAME} of the squirrel's sprite sheet. Made by the build. -->
<svg x=\"${_margin}\" y=\"${_margin}\" width=\"${_inner}\" height=\"${_inner}\" viewBox=\"${_x} ${_y} ${_width} ${_height}\" overflow=\"hidden\">
${_body}</svg>
</svg>
")
