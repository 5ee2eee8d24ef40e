/*
 * Checks what Object provides by default and how the Exception family stores, copies, prints and
 * throws its data. The message is the delicate part: each exception holds its own copy, so the
 * tests change or destroy the source and then read the copy. The class name is expected to be the
 * same for a range of foundation classes, so the tests tell exception types apart by handler or by
 * dynamic_cast.
 */
#include "foundation/Exception.h"
#include "foundation/Args.h"
#include "foundation/HashTable.h"
#include "foundation/LinkedList.h"
#include "foundation/String.h"
#include "foundation/StringConverter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace KAV;

// A factory instead of a ready object gives each test a fresh instance, and its unique_ptr to the
// derived class converts to one to Object.
struct ClassNameCase {
    const char* name;
    std::function<std::unique_ptr<Object>()> make;
};

class ObjectClassName : public testing::TestWithParam<ClassNameCase> {};

TEST_P(ObjectClassName, IsObject) {
    std::unique_ptr<Object> object = GetParam().make();
    // Asked through the base pointer, derived classes also answer "Object", so the name cannot be
    // used to identify a type.
    EXPECT_STREQ(object->getClassName(), "Object");
}

const ClassNameCase classNameCases[] = {
    {"Object", [] { return std::make_unique<Object>(); }},
    {"Exception", [] { return std::make_unique<Exception>("text", 1); }},
    {"OutOfMemory", [] { return std::make_unique<OutOfMemoryException>("text", 0); }},
    {"InvalidWindow", [] { return std::make_unique<InvalidWindowException>("text", 0); }},
    {"InvalidHandle", [] { return std::make_unique<InvalidHandleException>("text", 6); }},
    {"String", [] { return std::make_unique<String>(L"text"); }},
    {"WideString", [] { return std::make_unique<StringT<wchar_t>>(L"text"); }},
    {"StringConverter", [] { return std::make_unique<StringConverter>(); }},
    {"LinkedList", [] { return std::make_unique<LinkedList>(false); }},
    {"HashTable", [] { return std::make_unique<HashTable>(113); }},
    {"Args", [] { return std::make_unique<Args>(); }},
};

INSTANTIATE_TEST_SUITE_P(Classes, ObjectClassName, testing::ValuesIn(classNameCases),
                         [](const testing::TestParamInfo<ClassNameCase>& info) {
                             return std::string(info.param.name);
                         });

// The base compare gives 0 for null, itself, another Object and even a String, so its result says
// nothing about identity.
TEST(Object, CompareIsAlwaysEqual) {
    Object object;
    Object other;
    String text(L"text");
    EXPECT_EQ(object.compare(nullptr), 0);
    EXPECT_EQ(object.compare(&object), 0);
    EXPECT_EQ(object.compare(&other), 0);
    EXPECT_EQ(object.compare(&text), 0);
}

TEST(Object, DisplayWritesNothing) {
    Object object;
    // Each capture has to be closed by GetCapturedStdout before another can start.
    testing::internal::CaptureStdout();
    object.display();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Exception, KeepsItsArguments) {
    InvalidHandleException exception("Failed to create a thread", 1444);
    EXPECT_STREQ(exception.getMessage(), "Failed to create a thread");
    EXPECT_EQ(exception.getErrorNo(), 1444);
    // The constructor takes no HRESULT, and the value starts at 0.
    EXPECT_EQ(exception.getHresult(), 0);
}

TEST(Exception, StoresItsOwnCopyOfTheMessage) {
    char message[] = "Failed to create a window";
    InvalidWindowException exception(message, 0);
    // Changing the caller's array after construction would show up in the exception if it had kept
    // the pointer.
    message[0] = 'X';
    EXPECT_NE(exception.getMessage(), message);
    EXPECT_STREQ(exception.getMessage(), "Failed to create a window");
}

TEST(Exception, CopiesOutliveTheOriginal) {
    auto original = std::make_unique<OutOfMemoryException>("Failed to substitue a string", 7);
    OutOfMemoryException copy(*original);
    Exception assigned("other", 1);
    // The target is a plain Exception, so only the base part of the OutOfMemoryException is
    // assigned. That part carries the message and the error number.
    assigned = *original;
    EXPECT_NE(copy.getMessage(), original->getMessage());
    EXPECT_NE(assigned.getMessage(), original->getMessage());
    // Destroys the source before the texts are read. The addresses have to be compared first,
    // while original still exists.
    original.reset();
    EXPECT_STREQ(copy.getMessage(), "Failed to substitue a string");
    EXPECT_STREQ(assigned.getMessage(), "Failed to substitue a string");
    EXPECT_EQ(copy.getErrorNo(), 7);
    EXPECT_EQ(assigned.getErrorNo(), 7);
    EXPECT_EQ(assigned.getHresult(), 0);
}

// Null is a valid message and must stay null. Copying has to test for it before measuring or
// duplicating the text.
TEST(Exception, NullMessageSurvivesCopying) {
    Exception original(nullptr, 3);
    Exception copy(original);
    Exception assigned("text", 0);
    assigned = original;
    EXPECT_EQ(copy.getMessage(), nullptr);
    EXPECT_EQ(assigned.getMessage(), nullptr);
    EXPECT_EQ(assigned.getErrorNo(), 3);
}

TEST(Exception, SelfAssignmentKeepsTheMessage) {
    Exception exception("text", 2);
    Exception& alias = exception;
    // Both sides are the same object, so an assignment that freed the old message before copying
    // would read released memory.
    exception = alias;
    EXPECT_STREQ(exception.getMessage(), "text");
}

struct DisplayCase {
    const char* name;
    std::function<void()> display;
    const char* text;
};

class ExceptionDisplay : public testing::TestWithParam<DisplayCase> {};

// The lines are the opening brace, message, error number, HRESULT and closing brace. The
// comparison is exact, down to the last newline.
TEST_P(ExceptionDisplay, PrintsTheFiveLines) {
    testing::internal::CaptureStdout();
    GetParam().display();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().text);
}

// Numbers are printed as eight upper-case hex digits: 0x5AB becomes 0x000005AB and -1 becomes
// 0xFFFFFFFF. Subclasses print the heading "Exception" too, and a null message prints as (null).
const DisplayCase displayCases[] = {
    {"OutOfMemory", [] { OutOfMemoryException("Failed to substitue a string", 0).display(); },
     "Exception{\nMessage:Failed to substitue a "
     "string\nErrorNo:0x00000000\nHRESULT:0x00000000\n}\n"},
    {"ErrorNumberInUpperCaseHex",
     [] { InvalidHandleException("Failed to create a thread", 0x5AB).display(); },
     "Exception{\nMessage:Failed to create a thread\nErrorNo:0x000005AB\nHRESULT:0x00000000\n}\n"},
    {"NegativeErrorNumber", [] { Exception("x", -1).display(); },
     "Exception{\nMessage:x\nErrorNo:0xFFFFFFFF\nHRESULT:0x00000000\n}\n"},
    {"NullMessage", [] { Exception(nullptr, 0).display(); },
     "Exception{\nMessage:(null)\nErrorNo:0x00000000\nHRESULT:0x00000000\n}\n"},
};

INSTANTIATE_TEST_SUITE_P(Exceptions, ExceptionDisplay, testing::ValuesIn(displayCases),
                         [](const testing::TestParamInfo<DisplayCase>& info) {
                             return std::string(info.param.name);
                         });

[[noreturn]] void throwInvalidHandle() {
    throw InvalidHandleException("Failed to create a thread", 8);
}

TEST(Exception, CaughtAsExceptionKeepsMessageAndErrorNumber) {
    try {
        throwInvalidHandle();
    } catch (const Exception& caught) {
        EXPECT_STREQ(caught.getMessage(), "Failed to create a thread");
        EXPECT_EQ(caught.getErrorNo(), 8);
        // Leaves the test from the handler, so the FAIL below is reached only if nothing was
        // thrown.
        return;
    }
    FAIL() << "not caught as Exception";
}

TEST(Exception, CaughtAsObjectKeepsMessageAndErrorNumber) {
    try {
        // Catches by reference, which avoids slicing, and without const, because the dynamic_cast
        // below asks for a non-const pointer.
        throwInvalidHandle();
    } catch (Object& caught) {
        auto* exception = dynamic_cast<InvalidHandleException*>(&caught);
        ASSERT_NE(exception, nullptr);
        EXPECT_STREQ(exception->getMessage(), "Failed to create a thread");
        EXPECT_EQ(exception->getErrorNo(), 8);
        return;
    }
    FAIL() << "not caught as Object";
}

// The first matching handler wins, so the base Exception has to come last or it would swallow the
// subclasses. The siblings' results also show that none of them is caught as one listed before it.
TEST(Exception, SubclassesAreToldApart) {
    auto kindOf = [](const std::function<void()>& thrower) -> std::string {
        try {
            thrower();
        } catch (const OutOfMemoryException&) {
            return "memory";
        } catch (const InvalidWindowException&) {
            return "window";
        } catch (const InvalidHandleException&) {
            return "handle";
        } catch (const Exception&) {
            return "exception";
        }
        return "none";
    };
    EXPECT_EQ(kindOf([] { throw OutOfMemoryException("m", 0); }), "memory");
    EXPECT_EQ(kindOf([] { throw InvalidWindowException("w", 0); }), "window");
    EXPECT_EQ(kindOf([] { throw InvalidHandleException("h", 0); }), "handle");
    EXPECT_EQ(kindOf([] { throw Exception("e", 0); }), "exception");
}

} // namespace
