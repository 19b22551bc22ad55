# Tests of the Windows build, run under Wine in a prefix of this build folder's own. The prefix is
# made (or brought up to date) first; every test needs it.
add_test(NAME windows.wine_prefix COMMAND wineboot --init)
set_tests_properties(windows.wine_prefix PROPERTIES
    LABELS "windows" FIXTURES_SETUP wine-prefix RESOURCE_LOCK wine-prefix TIMEOUT 300
    ENVIRONMENT "WINEPREFIX=${ORVELA_WINE_PREFIX};WINEDEBUG=-all")
get_property(windows_tests DIRECTORY PROPERTY TESTS)
list(REMOVE_ITEM windows_tests windows.wine_prefix)
set_tests_properties(${windows_tests} PROPERTIES FIXTURES_REQUIRED wine-prefix)
