/*
 * Generates the program's entry point, which creates and runs ORVELAApplication.
 */
#include "app/ORVELAApplication.h"

START_JUCE_APPLICATION (ORVELA::ORVELAApplication)
