# Each tests/tst_*.cpp is one QtTest program and one CTest test, run headless.

# tarrow_add_test(<source> <libraries>...): one test program and its test;
# files named after it (tst_x_*.cpp, tst_x_*.h) and the folder's .qrc go with it.
function(tarrow_add_test src)
  if(NOT TARROW_TESTS)
    return()
  endif()
  get_filename_component(name ${src} NAME_WE)
  get_filename_component(dir ${src} DIRECTORY)
  file(GLOB _extra CONFIGURE_DEPENDS ${dir}/${name}_*.cpp ${dir}/${name}_*.h ${dir}/*.qrc)
  add_executable(${name} ${src} ${_extra})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TARROW_SOURCE_DIR=${CMAKE_SOURCE_DIR};TARROW_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    TIMEOUT 300
    # A test program that ends early (a game's exit ends the process with 0)
    # must not count as passed: QtTest's closing line has to be there.
    PASS_REGULAR_EXPRESSION "Totals: [0-9]+ passed, 0 failed"
    FAIL_REGULAR_EXPRESSION "AddressSanitizer|LeakSanitizer|runtime error:")
endfunction()

# tarrow_add_tests(<dir> <libraries>...): every tst_*.cpp of the folder.
function(tarrow_add_tests dir)
  if(NOT TARROW_TESTS)
    return()
  endif()
  file(GLOB _tests CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
  foreach(src ${_tests})
    tarrow_add_test(${src} ${ARGN})
  endforeach()
endfunction()
