# The Windows resources of a program: the icon made from
# packaging/vantor-types.svg, the version information and the manifest.
# Nothing happens on other systems.

set(VT_PRODUCT_NAME "Vantor Types")
set(VT_COPYRIGHT "Copyright (C) 2026 the Vantor Types developers")

# The icon in the sizes Windows asks for: 16 to 48 pixels for lists and
# title bars, 256 for large icons. Made once for all programs.
function(vt_windows_icon out_var)
  set(ico ${PROJECT_BINARY_DIR}/vantor-types.ico)
  if(NOT TARGET vt_windows_icon)
    find_program(VT_IMAGEMAGICK_CONVERT convert REQUIRED)
    set(svg ${PROJECT_SOURCE_DIR}/packaging/vantor-types.svg)
    set(pngs)
    set(commands)
    foreach(size 16 24 32 48 256)
      # The drawing is 64 units wide; rendered at the density that makes it
      # `size` pixels, so small sizes stay sharp.
      math(EXPR density "96 * ${size} / 64")
      set(png ${PROJECT_BINARY_DIR}/vantor-types-${size}.png)
      list(APPEND commands COMMAND ${VT_IMAGEMAGICK_CONVERT} -background none -density ${density}
           ${svg} -resize ${size}x${size} png32:${png})
      list(APPEND pngs ${png})
    endforeach()
    add_custom_command(OUTPUT ${ico} ${commands}
      COMMAND ${VT_IMAGEMAGICK_CONVERT} ${pngs} ${ico}
      DEPENDS ${svg} VERBATIM)
    add_custom_target(vt_windows_icon DEPENDS ${ico})
  endif()
  set(${out_var} ${ico} PARENT_SCOPE)
endfunction()

function(vt_add_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  vt_windows_icon(VT_RC_ICON)
  set(VT_RC_NAME ${target})
  set(VT_RC_FILE_NAME ${target}.exe)
  set(VT_RC_DESCRIPTION "${description}")
  set(VT_RC_PRODUCT "${VT_PRODUCT_NAME}")
  set(VT_RC_COMPANY "${VT_PRODUCT_NAME}")
  set(VT_RC_COPYRIGHT "${VT_COPYRIGHT}")
  set(VT_RC_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/vantor-types.manifest)
  # 1.2 becomes 1,2,0,0.
  set(parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
  list(TRANSFORM parts REPLACE "^$" "0")
  list(JOIN parts "," VT_RC_VERSION_COMMAS)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${VT_RC_ICON};${VT_RC_MANIFEST}")
  add_dependencies(${target} vt_windows_icon)
endfunction()
