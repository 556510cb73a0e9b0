/*
 * Tests SystemLibrary, which opens a shared library by file name and resolves symbols into typed
 * function pointers. It also tests LoadedOnce, which keeps the result of a loader function. Errors
 * carry the library's description, its file name, and the missing symbol or the loader's reason.
 */
#include "platform/system_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::LoadedOnce;
using platform::SystemLibrary;
using platform::SystemLibraryError;
using testing::HasSubstr;
using testing::StartsWith;

TEST(SystemLibraryTest, FindsFunctionsAndNamesWhatIsMissing) {
  const SystemLibrary c("The C library", "libc.so.6");
  decltype(&std::strlen) length = nullptr;
  // Resolve fills the pointer at its declared type, so the resolved symbol is called just like
  // strlen.
  c.Resolve("strlen", length);
  EXPECT_EQ(length("four"), 4u);

  try {
    c.Resolve("zelt_no_such_function", length);
    FAIL() << "a missing function was found";
  } catch (const SystemLibraryError& e) {
    EXPECT_STREQ(e.what(), "The C library libc.so.6 lacks zelt_no_such_function");
  }
  try {
    SystemLibrary("The test library", "libzelt-no-such-library.so.9");
    FAIL() << "a missing library was opened";
  } catch (const SystemLibraryError& e) {
    EXPECT_THAT(e.what(), StartsWith("The test library libzelt-no-such-library.so.9 cannot be "
                                     "loaded: "));
    EXPECT_THAT(e.what(), HasSubstr("libzelt-no-such-library.so.9"));  // the loader's reason
  }
}

// Counts every call, so the test can show that the failed first load was retried once and the
// success then kept.
int loads = 0;
int FailingFirstLoad() {
  if (++loads == 1) throw SystemLibraryError("not yet");
  return 42;
}

TEST(SystemLibraryTest, LoadsOnceAndTriesAgainAfterAFailure) {
  // The extra parentheses keep the template's comma from splitting the macro arguments.
  EXPECT_THROW((LoadedOnce<int, FailingFirstLoad>()), SystemLibraryError);
  EXPECT_EQ((LoadedOnce<int, FailingFirstLoad>()), 42);
  EXPECT_EQ((LoadedOnce<int, FailingFirstLoad>()), 42);
  EXPECT_EQ(loads, 2);
}

}  // namespace
