# The MCP server script: esbuild bundles ui/src/mcp (with the graph modules and the MCP SDK)
# into one self-contained ES module beside the executables, in scripts/, where
# resolve_mcp_paths looks for it; `cmake --install` puts it at lib/velloran/scripts/.

find_program(NODE_FOR_MCP node REQUIRED)
set(MCP_SCRIPT ${CMAKE_BINARY_DIR}/scripts/velloran-mcp.mjs)
file(GLOB_RECURSE MCP_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/ui/src/mcp/*.ts ${CMAKE_SOURCE_DIR}/ui/src/mcp/*.mjs
  ${CMAKE_SOURCE_DIR}/ui/src/graph/*.ts ${CMAKE_SOURCE_DIR}/ui/src/workspace/agents/version.ts)
add_custom_command(
  OUTPUT ${MCP_SCRIPT}
  COMMAND ${NODE_FOR_MCP} ${CMAKE_SOURCE_DIR}/ui/src/mcp/bundle.mjs ${MCP_SCRIPT}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/ui
  DEPENDS ${MCP_SOURCES} ${CMAKE_SOURCE_DIR}/ui/package-lock.json
  COMMENT "Bundling the MCP server script"
  VERBATIM)
add_custom_target(mcp_server ALL DEPENDS ${MCP_SCRIPT})

# Not CMAKE_INSTALL_LIBDIR: the layout is lib/velloran/ on every distribution, the executables
# beside scripts/, so that resolve_mcp_paths finds the script from the real executable.
install(PROGRAMS ${MCP_SCRIPT} DESTINATION lib/velloran/scripts)
