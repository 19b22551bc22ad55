# Debian's hardening flags (what `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` gives on
# amd64, where the compiler makes position-independent executables by itself) for every target,
# JUCE's static library included: the tests then run the code the package installs.
# Included before JUCE's target exists, since add_compile_options reaches only later targets.
add_compile_options(-fstack-protector-strong)
# _FORTIFY_SOURCE checks only optimised code (and glibc warns about it without optimisation), so
# a Debug build goes without it.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
# Full RELRO: relocations read-only after start, all symbols bound at start (now).
add_link_options(LINKER:-z,relro LINKER:-z,now)
