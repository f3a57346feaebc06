# A game is two libraries and a program:
#   <game>rules  src/*rules.h and src/*rules.cpp: the round and its rules. It
#                links Qt Core and the frame's lower layers only (tarrowrules,
#                tarrowdata, tarrowsettings, tarrowio), and a widget or GUI
#                header in one of its files does not compile (the guard below).
#   <game>game   every other file of src/: the window, which shows the round;
#                it links <game>rules and tarrowframe.
#   <program>    main.cpp.
# Its pictures go under :/<game>/, and each tests/tst_*.cpp is a test: those
# named tst_<game>rules* link the rules library and the test bed, without the
# window; the others link the window.
#
# tarrow_add_game(<game> START_PICTURES <png>... [PROGRAM <name>] [LINK <library>...])
#   START_PICTURES  the splash and the background, as tarrow_add_pictures takes them
#   PROGRAM         the program's name, <game> if not given
#   LINK            more libraries of the program alone (tarrowregistry)

# The guard: two folders placed before every other include folder of a rules
# library, holding a stub that stops the compiler for each header of QtGui
# and QtWidgets, one by its own name (<QWidget>, and the module's <QtWidgets>),
# the other with its module (<QtWidgets/QWidget>). Qt Core's include folders
# hold the Qt include root, through which the second form would otherwise be
# found. Two folders, as the module's own header and the module's folder
# share a name.
set(TARROW_RULES_GUARD_DIR ${CMAKE_BINARY_DIR}/rulesguard)

function(_tarrow_make_rules_guard)
  get_target_property(_core_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  set(_root)
  foreach(dir ${_core_dirs})
    if(dir MATCHES "^(.*)/QtCore$")
      set(_root ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT _root OR NOT IS_DIRECTORY ${_root}/QtGui OR NOT IS_DIRECTORY ${_root}/QtWidgets)
    message(FATAL_ERROR "The Qt include root with QtGui and QtWidgets is not found among Qt6::Core's include folders: ${_core_dirs}")
  endif()
  # Made again only when Qt or the folders' layout change.
  set(_stamp "name+module ${_root} ${Qt6_VERSION}")
  if(EXISTS ${TARROW_RULES_GUARD_DIR}/.made)
    file(READ ${TARROW_RULES_GUARD_DIR}/.made _made)
    if(_made STREQUAL _stamp)
      return()
    endif()
  endif()
  file(REMOVE_RECURSE ${TARROW_RULES_GUARD_DIR})
  foreach(module QtGui QtWidgets)
    file(GLOB _headers LIST_DIRECTORIES false RELATIVE ${_root}/${module} ${_root}/${module}/*)
    foreach(header ${_headers})
      foreach(name name/${header} module/${module}/${header})
        file(WRITE ${TARROW_RULES_GUARD_DIR}/${name}
          "#error \"a rules file may not include a widget or GUI header (<${module}/${header}>): "
          "the round and its rules use Qt Core, the window shows them\"\n")
      endforeach()
    endforeach()
  endforeach()
  file(WRITE ${TARROW_RULES_GUARD_DIR}/.made "${_stamp}")
endfunction()
_tarrow_make_rules_guard()

# The include folders and libraries of a rules library (and of the guard's probes).
function(tarrow_rules_flags target)
  target_include_directories(${target} BEFORE PRIVATE ${TARROW_RULES_GUARD_DIR}/name ${TARROW_RULES_GUARD_DIR}/module)
  target_link_libraries(${target} PUBLIC Qt6::Core tarrowrules tarrowdata tarrowsettings tarrowio)
  # A deferred call reads its arguments when it runs: the name goes in now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _tarrow_check_rules_links [[${target}]])")
endfunction()

# The frame's layers below tarrowsound, which every rules library links, are
# compiled behind the same guard once the frame has made them.
function(_tarrow_guard_lower_layers)
  foreach(layer tarrowrules tarrowdata tarrowsettings tarrowio)
    if(TARGET ${layer})
      target_include_directories(${layer} BEFORE PRIVATE ${TARROW_RULES_GUARD_DIR}/name ${TARROW_RULES_GUARD_DIR}/module)
      _tarrow_check_rules_links(${layer})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tarrow_guard_lower_layers)

# Once every target is known: nothing a rules library links, however far
# down, may bring in QtGui, QtWidgets or the frame's window layers.
function(_tarrow_check_rules_links target)
  set(_seen)
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _lib)
    if(_lib IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_lib})
    if(_lib MATCHES "^Qt[0-9]*::(Gui|Widgets|OpenGL|OpenGLWidgets|PrintSupport)(Private)?$"
       OR _lib MATCHES "^tarrow(widgets|authoring|frame)$")
      message(FATAL_ERROR "${target} links ${_lib}: a game's rules and the frame's layers below tarrowsound "
                          "use Qt Core only, so that no widget or GUI header reaches them")
    endif()
    if(NOT TARGET ${_lib})
      continue()
    endif()
    get_target_property(_links ${_lib} INTERFACE_LINK_LIBRARIES)
    get_target_property(_type ${_lib} TYPE)
    get_target_property(_imported ${_lib} IMPORTED)
    if(NOT _imported AND NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_own ${_lib} LINK_LIBRARIES)
      if(_own)
        list(APPEND _links ${_own})
      endif()
    endif()
    foreach(link IN LISTS _links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link AND NOT link MATCHES "[$<>]" AND NOT link MATCHES "-NOTFOUND$")
        list(APPEND _todo ${link})
      endif()
    endforeach()
  endwhile()
endfunction()

function(tarrow_add_game game)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROGRAM" "START_PICTURES;LINK")
  if(NOT arg_PROGRAM)
    set(arg_PROGRAM ${game})
  endif()

  file(GLOB _rules CONFIGURE_DEPENDS src/*rules.h src/*rules.cpp)
  file(GLOB _window CONFIGURE_DEPENDS src/*.h src/*.cpp)
  list(REMOVE_ITEM _window ${_rules})

  # Each rules header is compiled on its own too, so that the guard sees what
  # only the window includes.
  set(_header_checks)
  foreach(header ${_rules})
    if(header MATCHES "\\.h$")
      get_filename_component(_stem ${header} NAME_WE)
      set(_check ${CMAKE_CURRENT_BINARY_DIR}/rulesheaders/${_stem}_h.cpp)
      file(CONFIGURE OUTPUT ${_check} CONTENT "#include \"${header}\"\n")
      list(APPEND _header_checks ${_check})
    endif()
  endforeach()

  add_library(${game}rules STATIC ${_rules} ${_header_checks})
  target_include_directories(${game}rules PUBLIC src)
  tarrow_rules_flags(${game}rules)

  add_library(${game}game STATIC ${_window})
  target_link_libraries(${game}game PUBLIC ${game}rules tarrowframe)
  # Pictures under :/<game>/; the start pictures drawn where the program holds them.
  tarrow_add_pictures(${game}game /${game} ${arg_START_PICTURES})

  add_executable(${arg_PROGRAM} main.cpp)
  target_link_libraries(${arg_PROGRAM} PRIVATE ${game}game ${arg_LINK})

  if(TARROW_TESTS)
    file(GLOB _tests CONFIGURE_DEPENDS tests/tst_*.cpp)
    foreach(src ${_tests})
      get_filename_component(_name ${src} NAME_WE)
      if(_name MATCHES "^tst_${game}rules")
        tarrow_add_test(${src} ${game}rules tarrowtestsupport)
      else()
        tarrow_add_test(${src} ${game}game tarrowtestsupport)
      endif()
    endforeach()
  endif()
endfunction()

# The guard's proof: probe files compiled with a rules library's flags. A
# widget or GUI include must stop at the guard's message; Qt Core and the
# frame's lower layers must still compile.
if(TARROW_TESTS)
  foreach(probe widget qualified gui module core)
    add_library(rulesguard_${probe} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/rulesguard/probe_${probe}.cpp)
    set_target_properties(rulesguard_${probe} PROPERTIES AUTOMOC OFF)
    tarrow_rules_flags(rulesguard_${probe})
    add_test(NAME rulesguard_${probe}
             COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target rulesguard_${probe})
    # The probes share the build tree with each other, one at a time.
    set_tests_properties(rulesguard_${probe} PROPERTIES RESOURCE_LOCK tarrow_build_tree TIMEOUT 300)
    if(NOT probe STREQUAL "core")
      # Failing is not enough: it has to be the guard that stops it.
      set_tests_properties(rulesguard_${probe} PROPERTIES
        PASS_REGULAR_EXPRESSION "a rules file may not include a widget or GUI header")
    endif()
  endforeach()
endif()
