# Toolchain for 64-bit Windows with Debian's MinGW-w64 cross compiler, posix thread model:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Programs link libgcc, libstdc++, winpthread and zlib statically, so they run from their folder
# without MinGW's DLLs, and CTest runs them through Wine.
# JUCE 8 needs newer Windows headers than Debian 12's mingw-w64 10 has: scripts/setup.sh fetches
# mingw-w64 12's headers into .deps/mingw-w64, and they come before the compiler's own mingw-w64
# include folder (libraries still come from Debian 12's mingw-w64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# -static takes the static libraries wherever both kinds exist: libstdc++, libgcc, winpthread and
# zlib; Windows' own DLLs are still reached through their import libraries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

set(MINGW_W64_INCLUDE_DIR "${CMAKE_CURRENT_LIST_DIR}/../.deps/mingw-w64/usr/${MINGW_TRIPLET}/include")
get_filename_component(MINGW_W64_INCLUDE_DIR "${MINGW_W64_INCLUDE_DIR}" ABSOLUTE)
if(NOT EXISTS "${MINGW_W64_INCLUDE_DIR}/d2d1_3.h")
    message(FATAL_ERROR "mingw-w64 12 headers not found in ${MINGW_W64_INCLUDE_DIR}: run scripts/setup.sh")
endif()

# The newer headers go right before the compiler's mingw-w64 include folder, after libstdc++'s
# and GCC's folders: the C and C++ wrappers' #include_next then reaches the newer C headers too,
# instead of a mix of both versions. The old folder stays last, for the headers of other MinGW
# packages installed there (zlib's). The compiler's default order is read from its -v output, the
# newer folder put in, and the whole order given again after -nostdinc. These flags are the
# initial CMAKE_C_FLAGS and CMAKE_CXX_FLAGS: a value given for those on the command line replaces
# them, so extra flags belong in the configuration's or the target's own flags.
function(mingw_w64_include_flags compiler language out)
    execute_process(COMMAND ${compiler} -x ${language} -E -v -
        INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE verbose RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${compiler} did not run: ${verbose}")
    endif()
    string(REGEX MATCH "#include <...> search starts here:\n(.*)\nEnd of search list" search_list "${verbose}")
    string(REGEX REPLACE "\n *" ";" folders "${CMAKE_MATCH_1}")
    get_filename_component(system_folder "/usr/${MINGW_TRIPLET}/include" REALPATH)
    set(flags "-nostdinc")
    set(has_system_folder FALSE)
    foreach(folder IN LISTS folders)
        string(STRIP "${folder}" folder)
        if(folder STREQUAL "")
            continue()
        endif()
        get_filename_component(real "${folder}" REALPATH)
        if(real STREQUAL system_folder)
            string(APPEND flags " -isystem ${MINGW_W64_INCLUDE_DIR}")
            set(has_system_folder TRUE)
        endif()
        string(APPEND flags " -isystem ${folder}")
    endforeach()
    if(NOT has_system_folder)
        message(FATAL_ERROR "${compiler} does not search /usr/${MINGW_TRIPLET}/include")
    endif()
    set(${out} "${flags}" PARENT_SCOPE)
endfunction()

mingw_w64_include_flags(${CMAKE_C_COMPILER} c MINGW_W64_C_INCLUDE_FLAGS)
mingw_w64_include_flags(${CMAKE_CXX_COMPILER} c++ MINGW_W64_CXX_INCLUDE_FLAGS)
set(CMAKE_C_FLAGS_INIT "${MINGW_W64_C_INCLUDE_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${MINGW_W64_CXX_INCLUDE_FLAGS}")
