# The Windows program's resource (icon and version), the zip people download (the program, which
# needs nothing beside it, with the licence and a short read-me) and, where NSIS's makensis is
# installed, the per-user installer beside the zip.
enable_language(RC)

# The icon file holds the launcher's SVG drawn at the sizes Windows shows.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(IMAGEMAGICK_CONVERT convert REQUIRED)
set(ORVELA_WINDOWS_ICON "${CMAKE_BINARY_DIR}/packaging/orvela-timer.ico")
set(icon_pngs)
foreach(size IN ITEMS 16 24 32 48 64 256)
    set(png "${CMAKE_BINARY_DIR}/packaging/windows-icon-${size}.png")
    add_custom_command(OUTPUT "${png}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/packaging"
        COMMAND "${RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${ORVELA_ICON_SVG}"
        DEPENDS "${ORVELA_ICON_SVG}" VERBATIM)
    list(APPEND icon_pngs "${png}")
endforeach()
add_custom_command(OUTPUT "${ORVELA_WINDOWS_ICON}"
    COMMAND "${IMAGEMAGICK_CONVERT}" ${icon_pngs} "${ORVELA_WINDOWS_ICON}"
    DEPENDS ${icon_pngs} VERBATIM)

configure_file(packaging/windows/orvela-timer.rc.in "${CMAKE_BINARY_DIR}/packaging/orvela-timer.rc" @ONLY)
set_source_files_properties("${CMAKE_BINARY_DIR}/packaging/orvela-timer.rc" PROPERTIES
    OBJECT_DEPENDS "${ORVELA_WINDOWS_ICON}")
target_sources(orvela-timer PRIVATE "${CMAKE_BINARY_DIR}/packaging/orvela-timer.rc")

install(TARGETS orvela-timer RUNTIME DESTINATION .)
install(FILES LICENSE packaging/windows/README.txt DESTINATION .)

# The installer (packaging/windows/orvela-timer.nsi) carries the stripped program, as the zip does.
find_program(MAKENSIS makensis)
if(MAKENSIS)
    set(ORVELA_WINDOWS_SETUP "${CMAKE_BINARY_DIR}/orvela-timer-${PROJECT_VERSION}-windows-x64-setup.exe")
    set(installer_script "${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/orvela-timer.nsi")
    set(stripped_program "${CMAKE_BINARY_DIR}/packaging/installer/orvela-timer.exe")
    add_custom_command(OUTPUT "${ORVELA_WINDOWS_SETUP}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/packaging/installer"
        COMMAND "${CMAKE_STRIP}" -o "${stripped_program}" "$<TARGET_FILE:orvela-timer>"
        COMMAND "${MAKENSIS}" -V2 -INPUTCHARSET UTF8
            "-DVERSION=${PROJECT_VERSION}" "-DPROGRAM=${stripped_program}" "-DICON=${ORVELA_WINDOWS_ICON}"
            "-DLICENSE_FILE=${CMAKE_CURRENT_SOURCE_DIR}/LICENSE" "-DOUTFILE=${ORVELA_WINDOWS_SETUP}"
            "${installer_script}"
        DEPENDS orvela-timer "${installer_script}" "${ORVELA_WINDOWS_ICON}" "${CMAKE_CURRENT_SOURCE_DIR}/LICENSE"
        VERBATIM)
    add_custom_target(orvela-installer ALL DEPENDS "${ORVELA_WINDOWS_SETUP}")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME "orvela-timer")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_SYSTEM_NAME "windows-x64")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The debug information stays in the build folder; people download the stripped program.
set(CPACK_STRIP_FILES ON)
include(CPack)
