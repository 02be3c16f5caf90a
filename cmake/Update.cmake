# Updates of a per-user install: the release feed and the key that signs its builds are
# build settings, written with the version into release.json beside the programs (in the
# build folder and in lib/velloran/). A build without a feed answers that none is configured.
# A release's archive carries its own release.json, so a new build may name a new feed or key.

set(VELLORAN_UPDATE_MANIFEST_URL "" CACHE STRING
    "Address of the release manifest (https; plain http only to a loopback address)")
set(VELLORAN_UPDATE_PUBLIC_KEY "" CACHE STRING
    "minisign public key that signs release archives (its key line, or the Base64 of its .pub file)")
foreach(setting VELLORAN_UPDATE_MANIFEST_URL VELLORAN_UPDATE_PUBLIC_KEY)
  if(${setting} MATCHES "[\"\\\\]|[\n\r\t]")
    message(FATAL_ERROR "${setting} may not hold quotes, backslashes or line breaks")
  endif()
endforeach()

pkg_check_modules(SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
find_package(ZLIB REQUIRED)
target_link_libraries(core_update PUBLIC PkgConfig::SOUP PkgConfig::SODIUM ZLIB::ZLIB)
target_compile_definitions(core_update PRIVATE VELLORAN_VERSION="${PROJECT_VERSION}")

set(VELLORAN_RELEASE_INFO ${CMAKE_BINARY_DIR}/release.json)
file(CONFIGURE OUTPUT ${VELLORAN_RELEASE_INFO} CONTENT
[[{"version":"@PROJECT_VERSION@","manifest":"@VELLORAN_UPDATE_MANIFEST_URL@","publicKey":"@VELLORAN_UPDATE_PUBLIC_KEY@"}
]] @ONLY)
install(FILES ${VELLORAN_RELEASE_INFO} DESTINATION lib/velloran)
