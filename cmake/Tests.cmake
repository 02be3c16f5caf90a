# Test suites: one GoogleTest binary per module folder of core/tests, linking
# that module; the end-to-end suites run the real binaries.

find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB support_sources CONFIGURE_DEPENDS core/tests/support/*.cpp)
add_library(test_support STATIC ${support_sources})
target_include_directories(test_support PUBLIC core/tests)
target_link_libraries(test_support PUBLIC core_common GTest::gtest)

foreach(module IN LISTS VELLORAN_MODULES)
  file(GLOB test_sources CONFIGURE_DEPENDS core/tests/${module}/*.cpp)
  if(NOT test_sources OR NOT TARGET core_${module})
    continue()
  endif()
  add_executable(${module}_tests ${test_sources})
  target_link_libraries(${module}_tests PRIVATE core_${module} test_support GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${module}_tests DISCOVERY_TIMEOUT 30 PROPERTIES LABELS "core")
endforeach()

# The whole command table, and everything built on all modules together.
file(GLOB core_tests CONFIGURE_DEPENDS core/tests/core/*.cpp)
if(core_tests)
  add_executable(core_tests ${core_tests})
  target_link_libraries(core_tests PRIVATE velloran_core test_support GTest::gtest_main GTest::gmock)
  gtest_discover_tests(core_tests DISCOVERY_TIMEOUT 30 PROPERTIES LABELS "core")
endif()

find_program(NODE_EXECUTABLE node REQUIRED)
add_test(NAME headless_runner
  COMMAND ${NODE_EXECUTABLE} --test ${CMAKE_SOURCE_DIR}/e2e/headless/)
set_tests_properties(headless_runner PROPERTIES
  ENVIRONMENT "VELLORAN_HEADLESS=$<TARGET_FILE:velloran-headless>"
  LABELS "e2e")

# Updates of a per-user install, against a loopback release server (installs the build into
# temporary prefixes, so it needs no display).
add_test(NAME updates COMMAND ${NODE_EXECUTABLE} --test ${CMAKE_SOURCE_DIR}/e2e/update/)
set_tests_properties(updates PROPERTIES
  ENVIRONMENT "VELLORAN_BUILD_DIR=${CMAKE_BINARY_DIR}"
  TIMEOUT 300
  LABELS "e2e")
