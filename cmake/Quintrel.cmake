# One library target per module folder. Sources are picked up from the folder (and its
# subfolders); the folder's CMakeLists names the modules it may depend on, which keeps the
# layering visible in one line.
function(quintrel_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(quintrel_${name} STATIC ${sources})
    target_include_directories(quintrel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quintrel_${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(quintrel_${name} INTERFACE)
    target_include_directories(quintrel_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quintrel_${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# One GoogleTest binary per module; CTest runs each binary as one test.
function(quintrel_test name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(quintrel_${name}_tests ${sources})
  target_include_directories(quintrel_${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(quintrel_${name}_tests PRIVATE ${ARG_DEPENDS} GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND quintrel_${name}_tests --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QUINTREL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    TIMEOUT 600)
endfunction()

# One Google Benchmark program per file name given.
function(quintrel_bench name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_executable(bench_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark_main)
endfunction()
