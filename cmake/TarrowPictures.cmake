# The large pictures a window shows as it starts (splash, background) go into
# the program's resources in the ".rgb32" form (widgets/pictures.h), made from
# their PNG at build time, under the PNG's name with .rgb32: drawn from the
# program's own bytes, they cost the start nothing to decode. Other pictures
# stay PNG.

# tarrow_add_pictures(<target> <prefix> <png>...): every PNG of the folder's
# assets/ under :<prefix>/, the start pictures named turned into .rgb32.
function(tarrow_add_pictures target prefix)
  file(GLOB _pngs CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} assets/*.png)
  set(_start ${ARGN})
  list(REMOVE_ITEM _pngs ${_start})
  string(REPLACE "/" "" _name ${prefix})
  if(_pngs)
    qt_add_resources(${target} ${_name}assets PREFIX ${prefix} BASE assets FILES ${_pngs})
  endif()
  set(_raws)
  foreach(png ${_start})
    get_filename_component(_stem ${png} NAME_WE)
    set(_raw ${CMAKE_CURRENT_BINARY_DIR}/startpictures/${_stem}.rgb32)
    add_custom_command(OUTPUT ${_raw}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/startpictures
      COMMAND startpicture ${CMAKE_CURRENT_SOURCE_DIR}/${png} ${_raw}
      DEPENDS startpicture ${CMAKE_CURRENT_SOURCE_DIR}/${png}
      COMMENT "Start picture ${prefix}/${_stem}.rgb32" VERBATIM)
    list(APPEND _raws ${_raw})
  endforeach()
  if(_raws)
    # Uncompressed, so that the pixels are drawn where the program holds them;
    # each file's size is a multiple of four, which keeps their rows aligned.
    qt_add_resources(${target} ${_name}startpictures PREFIX ${prefix} BASE ${CMAKE_CURRENT_BINARY_DIR}/startpictures
                     OPTIONS -no-compress FILES ${_raws})
  endif()
endfunction()
