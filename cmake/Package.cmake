# The Debian package: the install layout under /usr, its run-time libraries found by
# dpkg-shlibdeps from the binaries, and Node.js recommended for the agents' MCP server.
# Made by ./scripts/package (cpack in the build folder).

set(VELLORAN_PACKAGE_MAINTAINER "Velloran Notes developers <velloran@harlo.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velloran)
set(CPACK_PACKAGE_VENDOR Harlo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Markdown notes and your code in one knowledge graph")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELLORAN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS nodejs)
# The summary above is the description's first line; these lines follow it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Velloran Notes keeps a folder of Markdown notes on your own disk and joins
them with an attached code repository into one graph: write and preview
notes, explore the graph, sync the vault with git and hand it to coding
agents through an MCP server (which needs Node.js).")
include(CPack)
