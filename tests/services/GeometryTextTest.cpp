/*
 * Checks the conversion between a window's position and size and a text of four numbers. Parsing
 * is tested from a table of good and broken texts, formatting by comparing the text and then
 * parsing it back. Both go through a small struct that can be compared and printed as one value.
 */
#include "services/GeometryText.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace {

using KAV::GeometryText;

constexpr int unset = GeometryText::unset;

struct Geometry {
    int x;
    int y;
    int width;
    int height;
    bool operator==(const Geometry& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// Lets googletest print the four numbers when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.x << " " << g.y << " " << g.width << " " << g.height;
}

Geometry parse(const wchar_t* text) {
    // Starts with values that differ from the defaults, so an output that parse leaves untouched
    // shows up, for example with a null text.
    Geometry geometry = {1, 2, 3, 4};
    GeometryText::parse(text, geometry.x, geometry.y, geometry.width, geometry.height);
    return geometry;
}

struct ParseCase {
    const char* name;
    const wchar_t* text;
    Geometry expected;
};

class GeometryTextParse : public testing::TestWithParam<ParseCase> {};

TEST_P(GeometryTextParse, ReadsTheNumbersThatAreThere) {
    EXPECT_EQ(parse(GetParam().text), GetParam().expected);
}

// Reading stops at the first thing that is not an int, and whatever has not been read gets its
// default: unset for the position, 400 and 300 for the size. So "10 x 30 40" keeps only the 10,
// and "30abc" still gives 30 but ends the reading. A width or height of zero or less is replaced
// by its default too.
const ParseCase parseCases[] = {
    {"FourNumbers", L"100 50 800 600", {100, 50, 800, 600}},
    {"SizeNotPositive", L"10 20 0 -5", {10, 20, 400, 300}},
    {"OnlyPosition", L"10 20", {10, 20, 400, 300}},
    {"Letters", L"abc", {unset, unset, 400, 300}},
    {"Empty", L"", {unset, unset, 400, 300}},
    {"Null", nullptr, {unset, unset, 400, 300}},
    {"NegativePosition", L"-10 -20 30 40", {-10, -20, 30, 40}},
    {"ExtraNumbersIgnored", L"1 2 3 4 5", {1, 2, 3, 4}},
    {"StopsAtTheFirstNonNumber", L"10 x 30 40", {10, unset, 400, 300}},
    {"CommasAreNotSeparators", L"10,20,30,40", {10, unset, 400, 300}},
    {"AnyBlanksBetween", L"  7\t8   9 10", {7, 8, 9, 10}},
    {"IntLimits", L"2147483647 -2147483647 5 6", {INT_MAX, -INT_MAX, 5, 6}},
    {"OutOfIntRange", L"10 2147483648 30 40", {10, unset, 400, 300}},
    {"FarOutOfRange", L"99999999999999999999999 1 2 3", {unset, unset, 400, 300}},
    {"NumberCutByLetters", L"10 20 30abc 40", {10, 20, 30, 300}},
};

INSTANTIATE_TEST_SUITE_P(Texts, GeometryTextParse, testing::ValuesIn(parseCases),
                         [](const auto& info) { return info.param.name; });

struct FormatCase {
    Geometry geometry;
    const wchar_t* text;
};

// The cases need positive sizes, because parse would replace others and the way back would not
// match.
TEST(GeometryTextFormat, WritesFourDecimalNumbersAndReadsThemBack) {
    const FormatCase cases[] = {
        {{100, 50, 800, 600}, L"100 50 800 600"},
        {{-1, 0, 7, 9}, L"-1 0 7 9"},
        {{INT_MIN, -INT_MAX, INT_MAX, 1}, L"-2147483648 -2147483647 2147483647 1"},
    };
    for (const FormatCase& testCase : cases) {
        const Geometry& g = testCase.geometry;
        // Four numbers of up to 11 characters, three blanks and the terminator can take 48 places.
        wchar_t text[GeometryText::capacity];
        GeometryText::format(g.x, g.y, g.width, g.height, text);
        EXPECT_STREQ(text, testCase.text);
        EXPECT_EQ(parse(text), g);
    }
}

} // namespace
