/*
 * Supplies the fallback questions used while none are installed: both answer false, which callers
 * read as Cancel.
 */
#include "native/media/media_retry_questions.h"

namespace native {
namespace {

class NobodyAnswers : public MediaRetryQuestions {
 public:
  bool AskRetryDownload(bool&) override { return false; }
  bool AskRetryExtract(bool&) override { return false; }
};

}  // namespace

MediaRetryQuestions& GetMediaRetryQuestions() {
  return platform::ServiceSlot<MediaRetryQuestions>::Get<NobodyAnswers>();
}

}  // namespace native
