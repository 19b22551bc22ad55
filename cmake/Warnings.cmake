# Warnings for our own code only; JUCE's headers come in as system headers.
add_library(orvela-warnings INTERFACE)
target_compile_options(orvela-warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wconversion -Wno-sign-conversion -Wnull-dereference -Wdouble-promotion)

if(ORVELA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
