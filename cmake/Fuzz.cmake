# Fuzz targets. With clang each is a libFuzzer program (coverage-guided, with
# AddressSanitizer and UndefinedBehaviorSanitizer); with other compilers the
# same harness is linked with core/fuzz/standalone_driver.cpp, which replays
# the seed corpus and random mutations of it. Either way ctest runs every
# target for VELLORAN_FUZZ_SECONDS (label "fuzz").
#
# To add a target, write a harness defining LLVMFuzzerTestOneInput in
# core/fuzz/, put a few seed inputs in core/fuzz/corpus/<name>/, and add one
# velloran_add_fuzz_target call at the end of this file:
#
#   velloran_add_fuzz_target(<name>
#     HARNESS   core/fuzz/<name>.cpp
#     SOURCES   <code under test: compiled into the target, so libFuzzer sees its coverage>
#     LIBRARIES <libraries for everything else>
#     CORPUS    core/fuzz/corpus/<name>)

set(VELLORAN_FUZZ_SECONDS 15 CACHE STRING "How long ctest runs each fuzz target, in seconds")
set(VELLORAN_FUZZ_MAX_LEN 512 CACHE STRING "Longest input the fuzz targets are given, in bytes")

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(VELLORAN_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  set(VELLORAN_FUZZ_DRIVER)
else()
  # The sanitizers still catch memory errors without libFuzzer, where the
  # compiler has them.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=address,undefined)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=address,undefined)
  check_cxx_source_compiles("int main() { return 0; }" VELLORAN_FUZZ_HAS_SANITIZERS)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(VELLORAN_FUZZ_HAS_SANITIZERS)
    set(VELLORAN_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  else()
    set(VELLORAN_FUZZ_FLAGS)
  endif()
  set(VELLORAN_FUZZ_DRIVER ${CMAKE_SOURCE_DIR}/core/fuzz/standalone_driver.cpp)
endif()

function(velloran_add_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 FUZZ "" "HARNESS;CORPUS" "SOURCES;LIBRARIES")
  add_executable(${name} ${FUZZ_HARNESS} ${FUZZ_SOURCES} ${VELLORAN_FUZZ_DRIVER})
  target_link_libraries(${name} PRIVATE ${FUZZ_LIBRARIES})
  target_compile_options(${name} PRIVATE ${VELLORAN_FUZZ_FLAGS})
  target_link_options(${name} PRIVATE ${VELLORAN_FUZZ_FLAGS})

  # libFuzzer writes the inputs it finds into the first corpus folder: a
  # scratch folder in the build tree, so the seeds in the source tree stay as
  # they are. Crash inputs land in the working folder.
  set(work ${CMAKE_BINARY_DIR}/fuzz/${name})
  file(MAKE_DIRECTORY ${work}/found)
  add_test(NAME ${name}
    COMMAND ${name} -seed=1 -max_total_time=${VELLORAN_FUZZ_SECONDS} -max_len=${VELLORAN_FUZZ_MAX_LEN}
            ${work}/found ${CMAKE_SOURCE_DIR}/${FUZZ_CORPUS}
    WORKING_DIRECTORY ${work})
  math(EXPR timeout "${VELLORAN_FUZZ_SECONDS} + 120")
  set_tests_properties(${name} PROPERTIES LABELS "fuzz" TIMEOUT ${timeout})
endfunction()

# --- The targets --------------------------------------------------------------

velloran_add_fuzz_target(resolver_fuzz
  HARNESS   core/fuzz/resolver_fuzz.cpp
  SOURCES   core/src/vault/resolver.cpp core/src/vault/vault_dir.cpp
  LIBRARIES core_common
  CORPUS    core/fuzz/corpus/resolver)

velloran_add_fuzz_target(chunk_path_fuzz
  HARNESS   core/fuzz/chunk_path_fuzz.cpp
  SOURCES   core/src/artifact/chunk_path.cpp core/src/vault/resolver.cpp core/src/vault/vault_dir.cpp
  LIBRARIES core_common
  CORPUS    core/fuzz/corpus/chunk_path)
