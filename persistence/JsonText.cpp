#include "persistence/JsonText.h"

#include <limits>
#include <optional>
#include <string>

namespace ORVELA
{
namespace
{
    /** Exponents with more significant digits than this are beyond any double's range; JUCE
        accumulates exponent digits in an int, so they are cut to this many. */
    constexpr size_t maximumExponentDigits = 6;
    const std::string cappedExponent (maximumExponentDigits, '9');

    // The most a 64-bit integer literal may be; JUCE accumulates integer digits in an int64.
    const std::string largestInt64 = "9223372036854775807";

    bool isDigit (char c) { return c >= '0' && c <= '9'; }

    size_t endOfDigits (const std::string& text, size_t i)
    {
        while (i < text.size() && isDigit (text[i]))
            ++i;

        return i;
    }

    std::string withoutLeadingZeros (const std::string& digits)
    {
        const auto first = digits.find_first_not_of ('0');
        return first == std::string::npos ? std::string() : digits.substr (first);
    }

    /** One number as JUCE's parser reads it from its first digit: integer digits, an optional
        fraction and an optional exponent (only when digits follow the 'e' and its sign). */
    struct NumberToken
    {
        std::string integerDigits, fractionDigits, exponentDigits;
        bool exponentNegative = false;
        size_t end = 0;
    };

    NumberToken readNumberToken (const std::string& text, size_t start)
    {
        NumberToken token;
        auto i = endOfDigits (text, start);
        token.integerDigits = text.substr (start, i - start);

        if (i < text.size() && text[i] == '.')
        {
            const auto fractionEnd = endOfDigits (text, i + 1);
            token.fractionDigits = text.substr (i + 1, fractionEnd - i - 1);
            i = fractionEnd;
        }

        if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
        {
            auto digitsStart = i + 1;
            const auto hasSign = digitsStart < text.size() && (text[digitsStart] == '+' || text[digitsStart] == '-');

            if (hasSign)
                ++digitsStart;

            const auto exponentEnd = endOfDigits (text, digitsStart);

            if (exponentEnd > digitsStart)
            {
                token.exponentNegative = hasSign && text[digitsStart - 1] == '-';
                token.exponentDigits = text.substr (digitsStart, exponentEnd - digitsStart);
                i = exponentEnd;
            }
        }

        token.end = i;
        return token;
    }

    bool exceedsInt64 (const std::string& integerDigits)
    {
        const auto digits = withoutLeadingZeros (integerDigits);
        return digits.size() > largestInt64.size() || (digits.size() == largestInt64.size() && digits > largestInt64);
    }

    /** The exponent's value, cut to plus or minus 999999. */
    juce::int64 cappedExponentValue (const NumberToken& token)
    {
        auto digits = withoutLeadingZeros (token.exponentDigits);

        if (digits.size() > maximumExponentDigits)
            digits = cappedExponent;

        const auto magnitude = digits.empty() ? 0 : std::stoll (digits);
        return token.exponentNegative ? -magnitude : magnitude;
    }

    /** The same number in a form JUCE reads without overflow, or nothing when it reads this one
        safely already. An integer part beyond 64 bits moves behind the decimal point
        ("0.<digits>e<count>"), so the parser takes its floating-point path at once. */
    std::optional<std::string> safeSpelling (const NumberToken& token)
    {
        const auto exponentTooLong = withoutLeadingZeros (token.exponentDigits).size() > maximumExponentDigits;

        if (exceedsInt64 (token.integerDigits))
        {
            const auto digits = withoutLeadingZeros (token.integerDigits);
            const auto exponent = (juce::int64) digits.size() + cappedExponentValue (token);
            return "0." + digits + token.fractionDigits + "e" + std::to_string (exponent);
        }

        if (! exponentTooLong)
            return std::nullopt;

        auto spelling = token.integerDigits;

        if (! token.fractionDigits.empty())
            spelling += "." + token.fractionDigits;

        return spelling + (token.exponentNegative ? "e-" : "e") + cappedExponent;
    }

    /** Index just past the string that starts with the quote at start (JUCE accepts ' and "). */
    size_t endOfString (const std::string& text, size_t start)
    {
        const auto quote = text[start];

        for (auto i = start + 1; i < text.size(); ++i)
        {
            if (text[i] == '\\')
                ++i;
            else if (text[i] == quote)
                return i + 1;
        }

        return text.size();
    }

    /** The text with every unsafe number respelled, or nothing when the nesting is too deep.
        Strings are skipped whole, so their content never changes. Past the first syntax error
        the parser stops anyway, so what this does there does not matter. */
    std::optional<std::string> makeSafeForParser (const std::string& text)
    {
        std::string safe;
        size_t copiedUpTo = 0;
        int depth = 0;

        for (size_t i = 0; i < text.size();)
        {
            const auto c = text[i];

            if (c == '"' || c == '\'')
            {
                i = endOfString (text, i);
            }
            else if (c == '[' || c == '{')
            {
                if (++depth > maximumJsonDepth)
                    return std::nullopt;

                ++i;
            }
            else if (c == ']' || c == '}')
            {
                depth = juce::jmax (depth - 1, 0);
                ++i;
            }
            else if (isDigit (c))
            {
                const auto token = readNumberToken (text, i);

                if (const auto spelling = safeSpelling (token))
                {
                    safe.append (text, copiedUpTo, i - copiedUpTo).append (*spelling);
                    copiedUpTo = token.end;
                }

                i = token.end;
            }
            else
            {
                ++i;
            }
        }

        if (copiedUpTo == 0)
            return text;

        return safe.append (text, copiedUpTo, std::string::npos);
    }
} // namespace

juce::var parseJsonText (const juce::String& text)
{
    // JUCE's parser stops at the first NUL character, and so does the raw UTF-8 text.
    const auto safe = makeSafeForParser (text.toStdString());

    if (! safe)
        return {};

    juce::var parsed;

    if (juce::JSON::parse (juce::String::fromUTF8 (safe->data(), (int) safe->size()), parsed).failed())
        return {};

    return parsed;
}

double numberFromText (const juce::String& text)
{
    // getDoubleValue reads only the number at the start; any digits after an 'e' there are its
    // exponent, so cutting every such run changes nothing but an overflowing exponent.
    auto utf8 = text.toStdString();
    std::string safe;
    size_t copiedUpTo = 0;

    for (size_t i = 0; i < utf8.size(); ++i)
    {
        if (utf8[i] != 'e' && utf8[i] != 'E')
            continue;

        auto start = i + 1;

        if (start < utf8.size() && (utf8[start] == '+' || utf8[start] == '-'))
            ++start;

        const auto end = endOfDigits (utf8, start);

        if (withoutLeadingZeros (utf8.substr (start, end - start)).size() > maximumExponentDigits)
        {
            safe.append (utf8, copiedUpTo, start - copiedUpTo).append (cappedExponent);
            copiedUpTo = end;
        }
    }

    if (copiedUpTo == 0)
        return text.getDoubleValue();

    safe.append (utf8, copiedUpTo, std::string::npos);
    return juce::String::fromUTF8 (safe.data(), (int) safe.size()).getDoubleValue();
}

juce::int64 integerFromText (const juce::String& text)
{
    const auto* p = text.toRawUTF8();

    // atoi skips the white space of the C locale's isspace.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;

    const auto negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    // Accumulated as a negative number, whose range reaches one further than the positive one.
    constexpr auto lowest = std::numeric_limits<juce::int64>::min();
    juce::int64 value = 0;

    for (; isDigit (*p); ++p)
    {
        const auto digit = *p - '0';

        if (value < (lowest + digit) / 10)
            return negative ? lowest : std::numeric_limits<juce::int64>::max();

        value = value * 10 - digit;
    }

    if (negative)
        return value;

    return value == lowest ? std::numeric_limits<juce::int64>::max() : -value;
}

bool boolFromText (const juce::String& text)
{
    const auto trimmed = text.trim();
    return integerFromText (text) != 0 || trimmed.equalsIgnoreCase ("true") || trimmed.equalsIgnoreCase ("yes");
}

} // namespace ORVELA
