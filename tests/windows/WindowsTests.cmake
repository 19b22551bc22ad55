# Tests of the Windows build under Wine. The unit tests' prefix names the user's AppData folder
# after a variable each test sets for its own temporary folder (see support/TemporaryHome), so the
# cases run side by side without sharing their files. Wine makes the prefix at its first start.
add_test(NAME windows.wine_prefix
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh" "${ORVELA_WINE_PREFIX}"
        reg add [[HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders]]
        /v AppData /t REG_EXPAND_SZ /d %ORVELA_TEST_APPDATA% /f)
set_tests_properties(windows.wine_prefix PROPERTIES LABELS "windows" FIXTURES_SETUP wine-prefix TIMEOUT 300)
