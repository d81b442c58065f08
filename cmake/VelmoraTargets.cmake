# One library per source folder: every .cpp/.h/.ui in the folder belongs to it, so adding a unit
# needs no edit here. Dependencies are declared where the target is made: DEPS are the targets its
# headers need too, PRIVATE those only its sources use (outside libraries, whose headers ours keep out).
#
#   velmora_library(<target> [DEPS <targets...>] [PRIVATE <targets...>])
function(velmora_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.ui" "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    file(GLOB all CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
         "${CMAKE_CURRENT_SOURCE_DIR}/*.ui" "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
    add_library(${target} STATIC ${all})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE})
  else()
    # A folder whose units are still headers only (or none yet).
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test program per *_test.cpp of the folder, each linked to the given libraries and to the
# shared test main (a QApplication on the offscreen platform).
#
#   velmora_tests(DEPS <targets...>)
function(velmora_tests)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  file(RELATIVE_PATH area "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "/" "_" area "${area}")
  foreach(test_source IN LISTS tests)
    get_filename_component(name "${test_source}" NAME_WE)
    set(exe "test_${area}_${name}")
    add_executable(${exe} "${test_source}")
    target_link_libraries(${exe} PRIVATE ${ARG_DEPS} velmora_testsupport GTest::gtest GTest::gmock)
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()

# One benchmark program per *_bench.cpp of the folder.
#
#   velmora_benchmarks(DEPS <targets...>)
function(velmora_benchmarks)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB benches CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp")
  foreach(bench_source IN LISTS benches)
    get_filename_component(name "${bench_source}" NAME_WE)
    add_executable(bench_${name} "${bench_source}")
    target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  endforeach()
endfunction()
