# The install layout. The programs and the MCP server script lie together in lib/velloran/ on
# every distribution (not CMAKE_INSTALL_LIBDIR), so that resolve_mcp_paths finds the script from
# the real executable and agents' configurations name lib/velloran as the project folder;
# bin/ holds relative links to them. The desktop entry, the icons, the AppStream metadata and
# the manual page go to share/.

set(VELLORAN_APP_ID com.harlo.velloran)
set(VELLORAN_DATA_DIR ${CMAKE_SOURCE_DIR}/data)
set(VELLORAN_PROGRAM_DIR lib/velloran)

install(TARGETS velloran-headless RUNTIME DESTINATION ${VELLORAN_PROGRAM_DIR})
set(linked_programs velloran-headless)
if(TARGET velloran)
  install(TARGETS velloran RUNTIME DESTINATION ${VELLORAN_PROGRAM_DIR})
  list(APPEND linked_programs velloran)
endif()

# Relative links, made once in the build tree and installed as links, so that a prefix can
# be moved or staged (DESTDIR, CPack) without pointing outside itself.
set(link_dir ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${link_dir})
foreach(program IN LISTS linked_programs)
  file(CREATE_LINK ../${VELLORAN_PROGRAM_DIR}/${program} ${link_dir}/${program} SYMBOLIC)
  install(FILES ${link_dir}/${program} DESTINATION bin)
endforeach()

configure_file(${VELLORAN_DATA_DIR}/velloran-headless.1 ${CMAKE_BINARY_DIR}/man/velloran-headless.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/man/velloran-headless.1 DESTINATION share/man/man1)

if(TARGET velloran)
  install(FILES ${VELLORAN_DATA_DIR}/${VELLORAN_APP_ID}.desktop DESTINATION share/applications)
  configure_file(${VELLORAN_DATA_DIR}/${VELLORAN_APP_ID}.metainfo.xml
                 ${CMAKE_BINARY_DIR}/metainfo/${VELLORAN_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/metainfo/${VELLORAN_APP_ID}.metainfo.xml DESTINATION share/metainfo)

  # The sized icons are drawn from the scalable one at build time.
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  set(icon_svg ${VELLORAN_DATA_DIR}/${VELLORAN_APP_ID}.svg)
  install(FILES ${icon_svg} DESTINATION share/icons/hicolor/scalable/apps)
  set(icon_pngs)
  foreach(size 16 24 32 48 64 128 256 512)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${VELLORAN_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${icon_svg}
      DEPENDS ${icon_svg}
      VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(app_icons ALL DEPENDS ${icon_pngs})
endif()
