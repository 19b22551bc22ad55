# Installation (program, launcher entry, icons, AppStream metainfo) and the Debian package.
include(GNUInstallDirs)

# PNG icons rendered from the one SVG at build time.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(ORVELA_ICON_PNGS)
foreach(size 48 128 256)
    set(png "${CMAKE_BINARY_DIR}/icons/${size}/${ORVELA_APP_ID}.png")
    add_custom_command(OUTPUT "${png}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/icons/${size}"
        COMMAND "${RSVG_CONVERT}" -w ${size} -h ${size} "${ORVELA_ICON_SVG}" -o "${png}"
        DEPENDS "${ORVELA_ICON_SVG}"
        VERBATIM)
    list(APPEND ORVELA_ICON_PNGS "${png}")
    install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
add_custom_target(orvela-icons ALL DEPENDS ${ORVELA_ICON_PNGS})

configure_file(packaging/${ORVELA_APP_ID}.metainfo.xml "${CMAKE_BINARY_DIR}/${ORVELA_APP_ID}.metainfo.xml" @ONLY)

install(TARGETS orvela-timer RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES packaging/${ORVELA_APP_ID}.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${ORVELA_ICON_SVG}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${CMAKE_BINARY_DIR}/${ORVELA_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

set(ORVELA_MAINTAINER "ORVELA Timer developers <noreply@orvela-timer.org>")

# The copyright file in Debian's machine-readable format carries the whole AGPL text from
# LICENSE, indented as that format wants (blank lines become " .").
file(READ LICENSE agpl_text)
string(REGEX REPLACE "\n$" "" agpl_text "${agpl_text}")
string(REPLACE "\n\n" "\n.\n" agpl_text "${agpl_text}")
string(REPLACE "\n" "\n " ORVELA_AGPL_TEXT " ${agpl_text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
string(JOIN ", " ORVELA_JUCE_MODULES ${JUCE_MODULE_NAMES})
configure_file(packaging/copyright.in "${CMAKE_BINARY_DIR}/packaging/copyright" @ONLY)

# The manual page and the changelog are installed compressed, as Debian wants them; -n keeps
# the name and time out of the archive, so the same sources give the same bytes.
find_program(GZIP gzip REQUIRED)
set(ORVELA_GZIPPED_DOCS)
foreach(doc orvela-timer.1 changelog)
    set(gzipped "${CMAKE_BINARY_DIR}/packaging/${doc}.gz")
    add_custom_command(OUTPUT "${gzipped}"
        COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_SOURCE_DIR}/packaging/${doc}" "${CMAKE_BINARY_DIR}/packaging/${doc}"
        COMMAND "${GZIP}" -9nf "${CMAKE_BINARY_DIR}/packaging/${doc}"
        DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/packaging/${doc}"
        VERBATIM)
    list(APPEND ORVELA_GZIPPED_DOCS "${gzipped}")
endforeach()
add_custom_target(orvela-docs ALL DEPENDS ${ORVELA_GZIPPED_DOCS})

install(FILES "${CMAKE_BINARY_DIR}/packaging/orvela-timer.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CMAKE_BINARY_DIR}/packaging/copyright" "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/orvela-timer")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvela-timer)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "ORVELA")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Countdown timer that fades into a ghost outline when not in use")
# Debian wants the lines of the long description within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "ORVELA Timer is a small countdown timer in one borderless, always-on-top\n\
window. When the pointer leaves, the window shrinks into a translucent ghost\n\
outline and grows back when the pointer rests on it.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY orvela-timer)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVELA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# JUCE opens the X11 libraries at run time (libXrender for see-through windows), so the binary's
# links do not show them; it also needs at least one font. libXi, which our pointer patch opens the
# same way, is also linked by the program itself (the sleeping ghost's motion watch), so the
# automatic dependencies name it too. (JUCE's libXss serves only a screen-saver switch the program
# never uses.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxrandr2, libxinerama1, libxcursor1, libxrender1, libxi6, fonts-dejavu-core | fonts-freefont-ttf | fonts-liberation2")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)
