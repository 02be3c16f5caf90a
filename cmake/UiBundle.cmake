# The UI bundle: Vite builds ui/ into ui-dist/, embed_assets compresses every
# file into one blob plus an index, and the GUI binary carries both.

pkg_check_modules(GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
find_package(ZLIB REQUIRED)
find_program(NPM_EXECUTABLE npm REQUIRED)

set(UI_DIR ${CMAKE_SOURCE_DIR}/ui)
set(UI_DIST ${CMAKE_BINARY_DIR}/ui-dist)
set(UI_STAMP ${CMAKE_BINARY_DIR}/ui-dist.stamp)
file(GLOB_RECURSE UI_SOURCES CONFIGURE_DEPENDS
  ${UI_DIR}/src/*.ts ${UI_DIR}/src/*.tsx ${UI_DIR}/src/*.css ${UI_DIR}/public/*)
add_custom_command(
  OUTPUT ${UI_STAMP}
  COMMAND ${CMAKE_COMMAND} -E env VELLORAN_UI_OUT=${UI_DIST} ${NPM_EXECUTABLE} run --silent build
  COMMAND ${CMAKE_COMMAND} -E touch ${UI_STAMP}
  WORKING_DIRECTORY ${UI_DIR}
  DEPENDS ${UI_SOURCES} ${UI_DIR}/index.html ${UI_DIR}/package.json ${UI_DIR}/package-lock.json
          ${UI_DIR}/vite.config.ts ${UI_DIR}/tsconfig.json
  COMMENT "Building the UI bundle"
  VERBATIM)
add_custom_target(ui_bundle DEPENDS ${UI_STAMP})

add_executable(embed_assets core/tools/embed_assets.cpp)
target_link_libraries(embed_assets PRIVATE ZLIB::ZLIB)
target_compile_features(embed_assets PRIVATE cxx_std_20)

set(UI_ASSETS_CPP ${CMAKE_BINARY_DIR}/generated/ui_assets_index.cpp)
set(UI_ASSETS_BIN ${CMAKE_BINARY_DIR}/generated/ui_assets.bin)
add_custom_command(
  OUTPUT ${UI_ASSETS_CPP} ${UI_ASSETS_BIN}
  COMMAND embed_assets ${UI_DIST} ${UI_ASSETS_CPP} ${UI_ASSETS_BIN}
  DEPENDS embed_assets ${UI_STAMP}
  COMMENT "Embedding the UI bundle"
  VERBATIM)
set_source_files_properties(${UI_ASSETS_CPP} PROPERTIES OBJECT_DEPENDS ${UI_ASSETS_BIN})

file(GLOB shell_sources CONFIGURE_DEPENDS core/src/shell/*.cpp)
add_executable(velloran ${shell_sources} ${UI_ASSETS_CPP})
target_link_libraries(velloran PRIVATE velloran_core PkgConfig::GTK PkgConfig::WEBKIT ZLIB::ZLIB)
