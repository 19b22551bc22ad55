#pragma once

#include <juce_core/juce_core.h>

namespace ORVELA
{

/** Deepest nesting of arrays and objects a state file may have. Ours nest three deep; JUCE's
    parser recurses once per level, so a file of millions of brackets would overflow the stack. */
constexpr int maximumJsonDepth = 256;

/** juce::JSON::parse of text (an object or an array), or a void var when the text is not valid
    JSON or nests deeper than maximumJsonDepth. Number literals that JUCE's parser would overflow
    on (integers beyond 64 bits, exponents of many digits) are handed to it in an equal form it
    reads safely: a huge integer arrives as a double, a huge exponent as infinity or zero. */
juce::var parseJsonText (const juce::String& text);

/** juce::String::getDoubleValue, except that an exponent of many digits cannot overflow: it
    reads as an infinity or a zero, as its value would. */
double numberFromText (const juce::String& text);

/** JUCE's text-to-bool conversion of a var (a non-zero integer prefix, or "true" or "yes" in any
    case), without the integer overflow JUCE's conversion has for texts like "-2147483648". */
bool boolFromText (const juce::String& text);

} // namespace ORVELA
