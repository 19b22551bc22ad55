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

/** The integer at the start of a text, as JUCE's var reads texts for integer fields (atoi on the
    UTF-8 text): leading white space, an optional '+' or '-', then digits up to the first other
    character; 0 when there are none. So "1e3" is 1, "+120" is 120, "12abc" is 12, "inf" is 0.
    A value beyond 64 bits saturates, where atoi's result would be undefined. */
juce::int64 integerFromText (const juce::String& text);

/** JUCE's text-to-bool conversion of a var: a non-zero integer prefix (integerFromText), or
    "true" or "yes" in any case. */
bool boolFromText (const juce::String& text);

} // namespace ORVELA
