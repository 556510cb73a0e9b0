/*
 * Tests whether a regular expression matches a text and answers the "Match Regular Expression"
 * command with an upper-case truth text. It uses the 8-bit PCRE2 library, loaded at run time.
 * LoadPcre2 resolves each needed function into a Pcre2Library, and Pcre2() hands out that table to
 * every caller, the deleter structs included. MatchesRegularExpression compiles with UTF and
 * automatic callouts, bounds the search by a match limit, a heap limit and the CountStep budget,
 * and turns every outcome other than match or no match into utils::RuntimeError.
 */
#include "engine/commands/regex_match.h"

// This must be defined before including pcre2.h; 8 selects the byte-wide functions that libpcre2-8
// exports.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <memory>

#include "engine/commands/command_fields.h"
#include "platform/system_library.h"
#include "utils/errors.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

// Enough for any reasonable expression on setup-sized texts; a catastrophic one stops within
// a fraction of a second, and no match may take more than 64 MiB of backtracking memory.
constexpr std::uint32_t kMatchLimit = 1'000'000;
// PCRE2 counts the heap limit in KiB, so 64 * 1024 is 64 MiB.
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;
// PCRE2 applies the match limit to each start position afresh, so a text of many short runs can
// stay below it everywhere and still take hours. Automatic callouts count the steps of the whole
// search instead (roughly one second of work).
constexpr std::uint64_t kWholeSearchSteps = 25'000'000;

// The pointer types are taken from the pcre2.h declarations, so each resolved symbol is called
// with the header's signature.
struct Pcre2Library {
  decltype(&pcre2_compile) compile;
  decltype(&pcre2_code_free) code_free;
  decltype(&pcre2_get_error_message) error_message;
  decltype(&pcre2_match_data_create_from_pattern) match_data_create;
  decltype(&pcre2_match_data_free) match_data_free;
  decltype(&pcre2_match_context_create) match_context_create;
  decltype(&pcre2_match_context_free) match_context_free;
  decltype(&pcre2_set_match_limit) set_match_limit;
  decltype(&pcre2_set_heap_limit) set_heap_limit;
  decltype(&pcre2_set_callout) set_callout;
  decltype(&pcre2_match) match;
};

Pcre2Library LoadPcre2() {
  try {
    const platform::SystemLibrary library("The regular expression library", "libpcre2-8.so.0");
    Pcre2Library pcre2{};
    library.Resolve(ZELT_SYMBOL_TEXT(pcre2_compile), pcre2.compile);
    library.Resolve(ZELT_SYMBOL_TEXT(pcre2_code_free), pcre2.code_free);
    library.Resolve(ZELT_SYMBOL_TEXT(pcre2_get_error_message), pcre2.error_message);
    library.Resolve(ZELT_SYMBOL_TEXT(pcre2_match_data_create_from_pattern),
                    pcre2.match_data_create);
    library.Resolve(ZELT_SYMBOL_TEXT(pcre2_match_data_free), pcre2.match_data_free);
    library.Resolve(ZELT_SYMBOL_TEXT(pcre2_match_context_create), pcre2.match_context_create);
    library.Resolve(ZELT_SYMBOL_TEXT(pcre2_match_context_free), pcre2.match_context_free);
    library.Resolve(ZELT_SYMBOL_TEXT(pcre2_set_match_limit), pcre2.set_match_limit);
    library.Resolve(ZELT_SYMBOL_TEXT(pcre2_set_heap_limit), pcre2.set_heap_limit);
    library.Resolve(ZELT_SYMBOL_TEXT(pcre2_set_callout), pcre2.set_callout);
    library.Resolve(ZELT_SYMBOL_TEXT(pcre2_match), pcre2.match);
    return pcre2;
  } catch (const platform::SystemLibraryError& e) {
    // A missing library or symbol becomes a RuntimeError, the same kind this file raises for bad
    // expressions.
    throw utils::RuntimeError(e.what());
  }
}

const Pcre2Library& Pcre2() { return platform::LoadedOnce<Pcre2Library, LoadPcre2>(); }

int CountStep(pcre2_callout_block* /*block*/, void* data) {
  auto& left = *static_cast<std::uint64_t*>(data);
  // A negative return from a callout makes pcre2_match abandon the search with that code.
  // PCRE2_ERROR_MATCHLIMIT therefore reports a used-up budget in the same way as the engine's own
  // limit.
  if (left == 0) return PCRE2_ERROR_MATCHLIMIT;
  --left;
  return 0;
}

struct CodeFree {
  void operator()(pcre2_code* code) const { Pcre2().code_free(code); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { Pcre2().match_data_free(data); }
};
struct ContextFree {
  void operator()(pcre2_match_context* context) const { Pcre2().match_context_free(context); }
};

std::string ErrorText(int code) {
  // A negative answer, for an unknown code or a buffer too small, falls back to the bare number.
  PCRE2_UCHAR buffer[256];
  if (Pcre2().error_message(code, buffer, sizeof buffer) < 0)
    return "error " + std::to_string(code);
  return reinterpret_cast<const char*>(buffer);
}

std::unique_ptr<pcre2_code, CodeFree> Compile(const std::string& expression) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = Pcre2().compile(
      reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(),
      PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_AUTO_CALLOUT, &error, &offset, nullptr);
  if (!code) {
    // The offset is where in the expression compilation stopped, which helps the script author
    // find the fault.
    throw utils::RuntimeError("Invalid regular expression \"" + expression + "\" at offset " +
                              std::to_string(offset) + ": " + ErrorText(error));
  }
  return std::unique_ptr<pcre2_code, CodeFree>(code);
}

}  // namespace

bool MatchesRegularExpression(const std::string& expression, const std::string& text) {
  const auto code = Compile(expression);
  const std::unique_ptr<pcre2_match_data, MatchDataFree> data(
      Pcre2().match_data_create(code.get(), nullptr));
  const std::unique_ptr<pcre2_match_context, ContextFree> context(
      Pcre2().match_context_create(nullptr));
  // Both objects are checked after they are created; a null in either means the allocation failed.
  if (!data || !context) throw utils::RuntimeError("Out of memory for a regular expression");
  Pcre2().set_match_limit(context.get(), kMatchLimit);
  Pcre2().set_heap_limit(context.get(), kHeapLimitKiB);
  std::uint64_t stepsLeft = kWholeSearchSteps;
  // stepsLeft lives in this call's frame, so each match starts with the full budget, and CountStep
  // counts it down through the data pointer.
  Pcre2().set_callout(context.get(), CountStep, &stepsLeft);

  const int rc = Pcre2().match(code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                               0, 0, data.get(), context.get());
  if (rc >= 0) return true;
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  // Limits, callout stops and all other errors raise, so a runaway expression ends the command
  // with an error instead of answering FALSE.
  throw utils::RuntimeError("The regular expression \"" + expression +
                            "\" could not be matched: " + ErrorText(rc));
}

void RunMatchRegularExpression(ScriptRun& run) {
  const std::string name = ReferencedName(RawField(run, 1));
  // The expression field is translated while the text field is only expanded, so the two are
  // prepared differently.
  const std::string expression = TranslatedField(run, 2, 1);
  const std::string text = ExpandedField(run, 3);
  WriteResultVariable(name, utils::BoolToUpperText(MatchesRegularExpression(expression, text)),
                      "Match Regular Expression");
}

}  // namespace engine
