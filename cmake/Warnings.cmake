# Warnings for our own code only; JUCE's headers come in as system headers.
add_library(orvela-warnings INTERFACE)
target_compile_options(orvela-warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wconversion -Wno-sign-conversion -Wnull-dereference -Wdouble-promotion)

# For our targets (JUCE's target exists before this point and stays as it is). Any report ends
# the program, so a test with undefined behaviour fails instead of printing and passing.
if(ORVELA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
