# JUCE 8 compiled once, as one static library. Every JUCE setting lives here and reaches our
# targets through this target's public definitions.
# The default is the copy that scripts/fetch-juce.sh prepares in .deps with our patches from
# patches/ applied; an unpatched system copy is never used in place.
set(JUCE_MODULES_DIR "" CACHE PATH "Folder holding the JUCE 8 modules")
if(NOT JUCE_MODULES_DIR)
    set(candidate "${CMAKE_SOURCE_DIR}/.deps/juce/usr/share/juce/modules")
    if(EXISTS "${candidate}/juce_core/juce_core.h")
        file(STRINGS "${candidate}/juce_core/juce_core.h" version_line REGEX "^ *version: *8\\.")
        if(version_line)
            set(JUCE_MODULES_DIR "${candidate}" CACHE PATH "" FORCE)
        endif()
    endif()
endif()
if(NOT JUCE_MODULES_DIR)
    message(FATAL_ERROR "JUCE 8 modules not found: run scripts/setup.sh (make does this for you)")
endif()
file(STRINGS "${JUCE_MODULES_DIR}/juce_core/juce_core.h" juce_version_line REGEX "^ *version: *[0-9]" LIMIT_COUNT 1)
string(REGEX MATCH "[0-9][0-9.]*" JUCE_VERSION "${juce_version_line}")

set(JUCE_MODULE_NAMES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_processors juce_audio_utils)

set(JUCE_SOURCES
    juce_core/juce_core_CompilationTime.cpp
    juce_graphics/juce_graphics_Harfbuzz.cpp
    juce_graphics/juce_graphics_Sheenbidi.c
    juce_audio_processors/juce_audio_processors_ara.cpp
    juce_audio_processors/juce_audio_processors_lv2_libs.cpp)
foreach(module IN LISTS JUCE_MODULE_NAMES)
    list(APPEND JUCE_SOURCES "${module}/${module}.cpp")
endforeach()
list(TRANSFORM JUCE_SOURCES PREPEND "${JUCE_MODULES_DIR}/")

add_library(juce STATIC ${JUCE_SOURCES})
target_include_directories(juce SYSTEM PUBLIC "${JUCE_MODULES_DIR}")
# No debug info for JUCE: the objects then stay in ccache across build folders.
target_compile_options(juce PRIVATE -w -g0)

set(JUCE_DEFINITIONS
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_PLUGINHOST_VST3=0
    JUCE_PLUGINHOST_LV2=0)
if(WIN32)
    list(APPEND JUCE_DEFINITIONS
        # mingw-w64 derives the Windows SDK version from JUCE's _WIN32_WINNT (Windows 10's
        # first release), which hides Direct2D interfaces JUCE uses; the version of the Windows
        # SDK's headers that mingw-w64 12 knows last (NTDDI_WIN10_NI) shows them, as the Windows
        # SDK does by default. JUCE still looks each newer interface up at run time.
        NTDDI_VERSION=0x0A00000C
        # The Windows Media codecs need headers mingw-w64 lacks; the program reads no audio files.
        JUCE_USE_WINDOWS_MEDIA_FORMAT=0)
else()
    list(APPEND JUCE_DEFINITIONS
        # Needed for see-through windows on a compositing desktop: without it JUCE never offers
        # semi-transparent windows on Linux, and every window background is forced opaque.
        JUCE_USE_XRENDER=1)
endif()
foreach(module IN LISTS JUCE_MODULE_NAMES)
    list(APPEND JUCE_DEFINITIONS JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
target_compile_definitions(juce PUBLIC ${JUCE_DEFINITIONS})

if(WIN32)
    # MinGW-w64: zlib from Debian's libz-mingw-w64-dev (linked statically through the
    # toolchain's -static) and the Windows libraries that the whole JUCE library links with;
    # uuid, ksuser and sapi only hold GUIDs. PNG and JPEG are left out: Debian has no MinGW builds
    # of libpng and libjpeg and its JUCE has no copies of them, so
    # patches/juce-mingw-no-png-jpeg.patch makes those two image formats decline every stream in
    # MinGW builds.
    target_link_libraries(juce PUBLIC
        z
        kernel32 user32 gdi32 advapi32 shell32 ole32 oleaut32 uuid comdlg32 comctl32 imm32 winmm
        ws2_32 wininet version shlwapi dbghelp dwmapi d2d1 d3d11 dxgi dcomp ksuser sapi)
else()
    find_package(PkgConfig REQUIRED)
    # XFixes and XInput 2 are ours: the window follows a compositor's arrival through XFixes'
    # selection events, and a resting ghost wakes on XInput 2's raw pointer motion.
    pkg_check_modules(JUCE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
        freetype2 fontconfig alsa libpng libjpeg zlib x11 xrandr xinerama xcursor xext xrender xcomposite
        xfixes xi)
    find_package(Threads REQUIRED)
    target_link_libraries(juce PUBLIC PkgConfig::JUCE_SYSTEM_LIBS Threads::Threads ${CMAKE_DL_LIBS} rt)
endif()
