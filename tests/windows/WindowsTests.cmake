# Tests of the Windows build under Wine. The unit tests' prefix names the user's AppData folder
# after a variable each test sets for its own temporary folder (see support/TemporaryHome), so the
# cases run side by side without sharing their files. Wine makes the prefix at its first start.
add_test(NAME windows.wine_prefix
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh" "${ORVELA_WINE_PREFIX}"
        reg add [[HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders]]
        /v AppData /t REG_EXPAND_SZ /d %ORVELA_TEST_APPDATA% /f)
set_tests_properties(windows.wine_prefix PROPERTIES LABELS "windows" FIXTURES_SETUP wine-prefix TIMEOUT 300)

# End-to-end scenarios of orvela-timer.exe under Wine on a private Xvfb with openbox (Wine gives
# the keyboard focus to its windows through a window manager): shared scenarios of the Linux
# program (run through Wine by ORVELA_E2E_WINE_PREFIX) and the Windows build's own. They take
# turns: the program keeps its files in the e2e prefix's own AppData folder.
add_test(NAME windows.e2e_prefix
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/wine-new-prefix.sh" "${ORVELA_WINE_E2E_PREFIX}")
set_tests_properties(windows.e2e_prefix PROPERTIES LABELS "windows" FIXTURES_SETUP wine-e2e-prefix TIMEOUT 300)

# One scenario in the e2e prefix, run as python3 <script> <arguments...>; exit code 77 skips it.
function(add_wine_scenario script)
    get_filename_component(name "${script}" NAME_WE)
    add_test(NAME windows.e2e.${name} COMMAND python3 "${script}" ${ARGN})
    set_tests_properties(windows.e2e.${name} PROPERTIES
        LABELS "windows;e2e" TIMEOUT 300 FIXTURES_REQUIRED wine-e2e-prefix RESOURCE_LOCK wine-e2e-prefix
        SKIP_RETURN_CODE 77
        ENVIRONMENT "ORVELA_E2E_WINE_PREFIX=${ORVELA_WINE_E2E_PREFIX};ORVELA_E2E_DESKTOP=openbox")
endfunction()

set(windows_e2e_scripts
    "${CMAKE_CURRENT_LIST_DIR}/test_windows_first_start.py"
    "${CMAKE_CURRENT_LIST_DIR}/test_windows_killed_process.py"
    "${CMAKE_CURRENT_LIST_DIR}/test_windows_session_end.py"
    "${CMAKE_CURRENT_SOURCE_DIR}/e2e/test_ghost_and_hover.py"
    "${CMAKE_CURRENT_SOURCE_DIR}/e2e/test_drag.py"
    "${CMAKE_CURRENT_SOURCE_DIR}/e2e/test_global_ghost.py"
    "${CMAKE_CURRENT_SOURCE_DIR}/e2e/test_quit_confirmation.py")
foreach(script IN LISTS windows_e2e_scripts)
    add_wine_scenario("${script}" "$<TARGET_FILE:orvela-timer>")
endforeach()

# Display scales 150 % and 200 % (the prefix's LogPixels), in a prefix of the scenario's own: the
# other scenarios keep 100 %, also when this one is stopped halfway.
add_test(NAME windows.e2e_hidpi_prefix
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/wine-new-prefix.sh" "${ORVELA_WINE_HIDPI_PREFIX}")
set_tests_properties(windows.e2e_hidpi_prefix PROPERTIES LABELS "windows" FIXTURES_SETUP wine-hidpi-prefix TIMEOUT 300)
add_test(NAME windows.e2e.test_windows_hidpi
    COMMAND python3 "${CMAKE_CURRENT_LIST_DIR}/test_windows_hidpi.py" "$<TARGET_FILE:orvela-timer>")
set_tests_properties(windows.e2e.test_windows_hidpi PROPERTIES
    LABELS "windows;e2e" TIMEOUT 240 FIXTURES_REQUIRED wine-hidpi-prefix
    ENVIRONMENT "ORVELA_E2E_WINE_PREFIX=${ORVELA_WINE_HIDPI_PREFIX};ORVELA_E2E_DESKTOP=openbox")

# A dead claim whose process id names a process started after it: the occupancy test helper is
# that process.
add_wine_scenario("${CMAKE_CURRENT_LIST_DIR}/test_windows_reused_process_id.py"
    "$<TARGET_FILE:orvela-timer>" "$<TARGET_FILE:orvela-occupancy-helper>")

# A polite close from outside, timed to the start of a shrink: a small program posts WM_CLOSE to
# every top-level window of the ORVELA process, as taskkill without /F does.
add_executable(orvela-close-politely "${CMAKE_CURRENT_LIST_DIR}/ClosePolitely.cpp")
add_wine_scenario("${CMAKE_CURRENT_LIST_DIR}/test_windows_polite_close.py"
    "$<TARGET_FILE:orvela-timer>" "$<TARGET_FILE:orvela-close-politely>")

# State files held by another program (a small one that holds a file open without sharing) or
# marked read-only.
add_executable(orvela-hold-file "${CMAKE_CURRENT_LIST_DIR}/HoldFile.cpp")
add_wine_scenario("${CMAKE_CURRENT_LIST_DIR}/test_windows_locked_files.py"
    "$<TARGET_FILE:orvela-timer>" "$<TARGET_FILE:orvela-hold-file>")
add_wine_scenario("${CMAKE_CURRENT_SOURCE_DIR}/e2e/test_files_held_at_start.py"
    "$<TARGET_FILE:orvela-timer>" "$<TARGET_FILE:orvela-hold-file>")

# The installer: a silent install, the installed program's start and a silent uninstall. Skipped
# where makensis is missing (no installer built).
add_wine_scenario("${CMAKE_CURRENT_LIST_DIR}/test_windows_installer.py"
    "${CMAKE_BINARY_DIR}/orvela-timer-${PROJECT_VERSION}-windows-x64-setup.exe")

# Installing over running timers and uninstalling one, each with a countdown running: the copies
# from the folder being replaced are asked to save and quit, a copy from another folder (the
# stripped program the installer and the zip carry) is left alone, and a stand-in that holds a
# running copy's named objects and never answers makes both fail with nothing changed.
add_executable(orvela-stand-in-timer "${CMAKE_CURRENT_LIST_DIR}/StandInTimer.cpp")
add_wine_scenario("${CMAKE_CURRENT_LIST_DIR}/test_windows_update_running.py"
    "${CMAKE_BINARY_DIR}/orvela-timer-${PROJECT_VERSION}-windows-x64-setup.exe"
    "${CMAKE_BINARY_DIR}/packaging/installer/orvela-timer.exe" "$<TARGET_FILE:orvela-stand-in-timer>")
