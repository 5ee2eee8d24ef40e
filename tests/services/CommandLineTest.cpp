/*
 * Checks how a command line is cut into arguments, both as a whole through split and one argument
 * at a time through nextToken. Each of the two has a table of cases that a parameterised test runs
 * through, while plain tests look at the memory behind the result: which pointers are stored,
 * where they point and what is left uncut. Arguments are pointers into a buffer that gets
 * terminators written into it, so the helper copies them out before comparing.
 */
#include "services/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KAV::CommandLine;

// Serves both as the size of the pointer array in the helper and as the usual max, so no case may
// ask for more than this.
constexpr int argumentLimit = 100;

// The name becomes part of the test's name, so it must be unique in its table and use letters and
// digits only.
struct SplitCase {
    const char* name;
    const wchar_t* line;
    int max;
    std::vector<std::wstring> arguments;
};

std::vector<std::wstring> split(CommandLine& commandLine, int max) {
    wchar_t* argv[argumentLimit] = {};
    int count = commandLine.split(argv, max);
    // The returned count is the end of the range, so entries behind it are not read; for an empty
    // line it is 0 and the vector stays empty.
    std::vector<std::wstring> arguments(argv, argv + count);
    return arguments;
}

class CommandLineSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplit, GivesTheArguments) {
    const SplitCase& example = GetParam();
    CommandLine commandLine(example.line);
    EXPECT_EQ(split(commandLine, example.max), example.arguments);
}

// Blanks and tabs separate, and a quote counts only at the start of an argument. In "a b"c the
// closing quote ends the first argument, so c becomes a second one without a blank between them.
// An empty line gives no argument, but a line of blanks gives one empty argument.
const SplitCase splitCases[] = {
    {"Empty", L"", argumentLimit, {}},
    {"Null", nullptr, argumentLimit, {}},
    {"MaxBelowOne", L"a b", 0, {}},
    {"TwoBlanksBetween", L"a.zip  b.zip", argumentLimit, {L"a.zip", L"b.zip"}},
    {"QuotedKeepsBlanks",
     L"\"D:\\My Files\\a.zip\" -v",
     argumentLimit,
     {L"D:\\My Files\\a.zip", L"-v"}},
    {"ClosingQuoteEndsArgument", L"\"a b\"c", argumentLimit, {L"a b", L"c"}},
    {"TwoQuotesGiveEmptyArgument", L"\"\"", argumentLimit, {L""}},
    {"QuoteInsideUnquoted", L"ab\"c", argumentLimit, {L"ab\"c"}},
    {"EndsAfterOpeningQuote", L"a \"", argumentLimit, {L"a", L""}},
    {"UnclosedQuoteRunsToEnd", L"a \"b c", argumentLimit, {L"a", L"b c"}},
    {"MaxStopsEarly", L"a b c", 2, {L"a", L"b"}},
    {"TabsSeparate", L"\ta\t\tb\t", argumentLimit, {L"a", L"b"}},
    {"BackslashIsOrdinary", L"C:\\dir\\\" x", argumentLimit, {L"C:\\dir\\\"", L"x"}},
    {"BackslashBeforeClosingQuote", L"\"a\\\" b", argumentLimit, {L"a\\", L"b"}},
    {"BlankLineGivesOneEmptyArgument", L"   ", argumentLimit, {L""}},
};

INSTANTIATE_TEST_SUITE_P(Lines, CommandLineSplit, testing::ValuesIn(splitCases),
                         [](const testing::TestParamInfo<SplitCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CommandLine, SplitStoresNoMorePointersThanMax) {
    CommandLine commandLine(L"a b c d");
    // Any address that split would not store will do; it is only compared and never read through.
    wchar_t* sentinel = reinterpret_cast<wchar_t*>(&commandLine);
    wchar_t* argv[4] = {sentinel, sentinel, sentinel, sentinel};
    ASSERT_EQ(commandLine.split(argv, 2), 2);
    EXPECT_EQ(argv[2], sentinel);
    EXPECT_EQ(argv[3], sentinel);
}

// The stop at max leaves the buffer as "a", "b" and then the untouched "c d", so two characters
// past the start of "b", its letter and its terminator, the rest begins.
TEST(CommandLine, ArgumentsBeyondMaxStayUncut) {
    CommandLine commandLine(L"a b c d");
    wchar_t* argv[2] = {};
    ASSERT_EQ(commandLine.split(argv, 2), 2);
    // "b" was cut; the rest of the line still follows it, whole.
    EXPECT_STREQ(argv[1] + 2, L"c d");
}

TEST(CommandLine, ArgumentsPointIntoItsOwnCopy) {
    wchar_t line[] = L"one two";
    CommandLine commandLine(line);
    wchar_t* argv[2] = {};
    ASSERT_EQ(commandLine.split(argv, 2), 2);
    EXPECT_STREQ(line, L"one two");
    // "one" takes three characters and the cut blank a fourth, so both pointers lie in one buffer,
    // four apart.
    EXPECT_EQ(argv[1], argv[0] + 4);
}

struct TokenCase {
    const char* name;
    const wchar_t* text;
    const wchar_t* token;
    const wchar_t* rest;
};

class CommandLineNextToken : public testing::TestWithParam<TokenCase> {};

TEST_P(CommandLineNextToken, CutsOneArgument) {
    const TokenCase& example = GetParam();
    // nextToken writes terminators into the text it is given, so it gets a writable copy of the
    // literal.
    std::wstring buffer(example.text);
    // The object's own line plays no part here, since nextToken works on the buffer passed to it.
    CommandLine commandLine(nullptr);
    wchar_t* token = nullptr;
    wchar_t* rest = commandLine.nextToken(&buffer[0], &token);
    EXPECT_STREQ(token, example.token);
    EXPECT_STREQ(rest, example.rest);
}

// The rest begins at the next argument, with the blanks before it already skipped: "  a  b" gives
// "a" and leaves "b". At the end of the text the rest is an empty string, not null.
const TokenCase tokenCases[] = {
    {"LeadingBlanks", L"  a  b", L"a", L"b"}, {"Quoted", L"\"a b\"  c", L"a b", L"c"},
    {"LastArgument", L"a", L"a", L""},        {"OnlyBlanks", L" \t ", L"", L""},
    {"OpeningQuoteAtEnd", L"  \"", L"", L""},
};

INSTANTIATE_TEST_SUITE_P(Texts, CommandLineNextToken, testing::ValuesIn(tokenCases),
                         [](const testing::TestParamInfo<TokenCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
