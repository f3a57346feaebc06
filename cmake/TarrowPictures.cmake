# The large pictures a window shows as it starts (splash, background) go into
# the program's resources as BMP, made from their PNG at build time, under the
# PNG's name with .bmp: reading them is then no longer a noticeable part of
# the start. Other pictures stay PNG.
add_executable(picturebmp ${CMAKE_CURRENT_LIST_DIR}/../tools/picturebmp.cpp)
target_link_libraries(picturebmp PRIVATE Qt6::Gui)

# tarrow_add_pictures(<target> <prefix> <png>...): every PNG of the folder's
# assets/ under :<prefix>/, those named as start pictures turned into BMP.
function(tarrow_add_pictures target prefix)
  file(GLOB _pngs CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} assets/*.png)
  set(_start ${ARGN})
  list(REMOVE_ITEM _pngs ${_start})
  string(REPLACE "/" "" _name ${prefix})
  if(_pngs)
    qt_add_resources(${target} ${_name}assets PREFIX ${prefix} BASE assets FILES ${_pngs})
  endif()
  set(_bmps)
  foreach(png ${_start})
    get_filename_component(_stem ${png} NAME_WE)
    set(_bmp ${CMAKE_CURRENT_BINARY_DIR}/startpictures/${_stem}.bmp)
    add_custom_command(OUTPUT ${_bmp}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/startpictures
      COMMAND picturebmp ${CMAKE_CURRENT_SOURCE_DIR}/${png} ${_bmp}
      DEPENDS picturebmp ${CMAKE_CURRENT_SOURCE_DIR}/${png}
      COMMENT "Start picture ${prefix}/${_stem}.bmp" VERBATIM)
    list(APPEND _bmps ${_bmp})
  endforeach()
  if(_bmps)
    # Stored as they are: undoing rcc's compression would cost about what the BMP saves.
    qt_add_resources(${target} ${_name}startpictures PREFIX ${prefix} BASE ${CMAKE_CURRENT_BINARY_DIR}/startpictures
                     OPTIONS -no-compress FILES ${_bmps})
  endif()
endfunction()
