#pragma once

#include "platform/service_slot.h"

// The two questions of a failed media block, asked on the main thread. The dialog runtime
// answers them with its retry forms; tests install scripted answers.
namespace native {

class MediaRetryQuestions {
 public:
  virtual ~MediaRetryQuestions() = default;
  // After a failed download: false for Cancel; otherwise resume holds whether the next try
  // resumes the broken download.
  virtual bool AskRetryDownload(bool& resume) = 0;
  // After a failed extraction: false for Cancel; otherwise download holds whether a fresh copy
  // is fetched (else the same archive is extracted again).
  virtual bool AskRetryExtract(bool& download) = 0;
};

// The installed questions; without any, every question answers Cancel (nobody can answer).
MediaRetryQuestions& GetMediaRetryQuestions();
using ScopedMediaRetryQuestions = platform::ServiceSlot<MediaRetryQuestions>::Scoped;

}  // namespace native
