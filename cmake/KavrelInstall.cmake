# Installation and the Debian package.
#
#   <prefix>/bin                kavrel, migrato and jetsql side by side: Kavrel
#                               starts migrato from its own folder and reads
#                               ConnectInfo.ini there
#   <prefix>/share/kavrel       read-only data (icons, Manual/); the programs look for it at
#                               <exe>/../share/kavrel (platform/desktop), so
#                               these two folders are fixed, not GNUInstallDirs
#   <prefix>/share/applications, share/icons/hicolor, share/metainfo
#                               what the desktop reads to list the program
#
# In the build tree the data sits beside the executables in bin/.

set(KAVREL_DATA_DIR "share/kavrel")

# The icon is drawn once, as SVG; the PNG sizes are rendered from it.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_source "${PROJECT_SOURCE_DIR}/resources/icons/kavrel.svg")
set(icon_build_dir "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/icons")
set(icon_files)
foreach(size 16 22 24 32 48 64 128 256)
  set(icon "${icon_build_dir}/kavrel-${size}.png")
  add_custom_command(OUTPUT "${icon}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${icon_build_dir}"
    COMMAND "${RSVG_CONVERT}" --width ${size} --height ${size} --output "${icon}" "${icon_source}"
    DEPENDS "${icon_source}"
    COMMENT "Rendering the ${size}px icon"
    VERBATIM)
  list(APPEND icon_files "${icon}")
  install(FILES "${icon}" DESTINATION "${KAVREL_DATA_DIR}/icons")
  install(FILES "${icon}" DESTINATION "share/icons/hicolor/${size}x${size}/apps" RENAME kavrel.png)
endforeach()
add_custom_target(kavrel_icons ALL DEPENDS ${icon_files})
add_dependencies(kavrel kavrel_icons)
add_dependencies(migrato kavrel_icons)

# The user manual, opened by "Помощь..." from the data folder's Manual/.
set(manual_source "${PROJECT_SOURCE_DIR}/resources/manual/Kavrel-Manual.html")
set(manual_build "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Manual/Kavrel-Manual.html")
add_custom_command(OUTPUT "${manual_build}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${manual_source}" "${manual_build}"
  DEPENDS "${manual_source}"
  COMMENT "Copying the user manual"
  VERBATIM)
add_custom_target(kavrel_manual ALL DEPENDS "${manual_build}")
add_dependencies(kavrel kavrel_manual)
install(FILES "${manual_source}" DESTINATION "${KAVREL_DATA_DIR}/Manual")

install(TARGETS kavrel migrato jetsql RUNTIME DESTINATION bin)
install(FILES "${icon_source}" DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${PROJECT_SOURCE_DIR}/resources/desktop/kavrel.desktop"
  DESTINATION share/applications)
install(FILES "${PROJECT_SOURCE_DIR}/resources/desktop/org.example.kavrel.metainfo.xml"
  DESTINATION share/metainfo)

# cpack -G DEB (from the build folder) makes kavrel_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavrel)
set(CPACK_PACKAGE_VENDOR "Kavrel developers")
set(CPACK_PACKAGE_CONTACT "Kavrel developers <support@kavrel.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "family budget with a Russian user interface")
set(CPACK_PACKAGE_DESCRIPTION "Kavrel records a family's incomes, expenses, transfers and debts in
several currencies against a tree of budget articles, keeps exchange rates
and notes, and reports over periods. The package also holds Migrato, which
copies a user's data from an old database file into a new one, and the
jetsql shell for the database files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kavrel.example.org")
# Libraries the programs link come from dpkg-shlibdeps; Qt's platform
# plugins (xcb, wayland, offscreen) and its Russian translations (file
# dialogs, buttons, context menus) are loaded at run time, so they are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
include(CPack)
