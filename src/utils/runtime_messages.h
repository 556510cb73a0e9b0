#pragma once

#include <array>
#include <memory>
#include <string>

// The runtime's own user-visible texts: 105 numbered slots with built-in English texts, replaced
// as a whole when a language's message file is loaded.
namespace utils {

inline constexpr int kRuntimeMessageCount = 105;

enum RuntimeMessageSlot : int {
  msgSetupCancelled = 1,
  msgTryAgain = 2,
  msgCreateShortcutFailed = 3,
  msgOldFileDate = 4,
  msgOldFileVersion = 5,
  msgNewFileDate = 6,
  msgNewFileVersion = 7,
  msgOverwrite = 8,
  msgOverwriteQuestion = 9,
  msgUnknownDate = 10,
  msgNoVersionInfo = 11,
  msgCommonControlsUpdate = 12,
  msgResourceNotFound = 13,
  msgResourceDecompressionFailure = 14,
  msgDatabaseNotFound = 15,
  msgRuntimeErrorInInstall = 16,
  msgBytes = 17,
  msgKB = 18,
  msgMB = 19,
  msgGetUndefinedVariable = 20,
  msgSetUndefinedVariable = 21,
  msgCopying = 22,
  msgCopyDataFailed = 23,
  msgDownloadingWebMedia = 24,
  msgDownloadDataFailed = 25,
  msgExtractingWebMedia = 26,
  msgExtractDataFailed = 27,
  msgLocateSources = 28,
  msgSourcesNotFound = 29,
  msgGeneralSetupFailure = 30,
  msgRuntimeErrorInScript = 31,
  msgPercentComplete = 32,
  msgBytesReceived = 33,
  msgConfirmCancel = 34,
  msgFatalError = 35,
  msgError = 36,
  msgWarning = 37,
  msgMessage = 38,
  msgFilesInUse = 39,
  msgOutOfDiskSpace = 40,
  msgDownloadStatus0 = 41,
  msgDownloadStatus1 = 42,
  msgDownloadStatus2 = 43,
  msgDownloadStatus3 = 44,
  msgDownloadStatus4 = 45,
  msgDownloadStatus5 = 46,
  msgDownloadStatus6 = 47,
  msgDownloadStatus7 = 48,
  msgDownloadStatus8 = 49,
  msgDownloadStatus9 = 50,
  msgDownloadStatus10 = 51,
  msgDownloadStatus11 = 52,
  msgDownloadStatus12 = 53,
  msgDownloadStatus13 = 54,
  msgDownloadStatus14 = 55,
  msgDownloadStatus15 = 56,
  msgDownloadStatus16 = 57,
  msgDownloadStatus17 = 58,
  msgDownloadStatus18 = 59,
  msgDownloadStatus19 = 60,
  msgDownloadStatus20 = 61,
  msgDownloadStatus21 = 62,
  msgDownloadStatus22 = 63,
  msgDownloadStatus23 = 64,
  msgDownloadStatus24 = 65,
  msgDownloadStatus25 = 66,
  msgDownloadStatus26 = 67,
  msgDownloadStatus27 = 68,
  msgDownloadStatus28 = 69,
  msgDownloadStatus29 = 70,
  msgDownloadStatus30 = 71,
  msgDownloadStatus31 = 72,
  msgDownloadStatus32 = 73,
  msgDownloadStatus33 = 74,
  msgPendingOperations = 75,
  msgFlashMovieFailed = 76,
  msgWizardCaption = 77,
  msgPreparingWizard = 78,
  msgRetryDownloadCaption = 79,
  msgDownloadFailedRetry = 80,
  msgProxyInformation = 81,
  msgProxyServer = 82,
  msgProxyPort = 83,
  msgRetryNoHint = 84,
  msgYes = 85,
  msgNo = 86,
  msgRetryExtractionCaption = 87,
  msgExtractionFailedQuestion = 88,
  msgDownloadFreshCopy = 89,
  msgExtractAgain = 90,
  msgExtractCancelHint = 91,
  msgOK = 92,
  msgCancel = 93,
  msgProxyUser = 94,
  msgProxyPassword = 95,
  msgDownloadFailedConnect = 96,
  msgWouldYouLikeTo = 97,
  msgResumeDownload = 98,
  msgDownloadNewCopy = 99,
  msgDownloadCancelHint = 100,
  msgSelectLanguageCaption = 101,
  msgSelectLanguagePrompt = 102,
  msgFeatureWillBeInstalled = 103,
  msgEntireFeatureInstalled = 104,
  msgEntireFeatureUnavailable = 105,
};

using RuntimeMessageTable = std::array<std::string, kRuntimeMessageCount>;  // slot n at [n - 1]

// The built-in English texts.
const RuntimeMessageTable& DefaultRuntimeMessages();

// The texts in force. The table is never changed in place: loading a language publishes a new
// one, so a thread holding this snapshot never sees a half-written table.
std::shared_ptr<const RuntimeMessageTable> RuntimeMessages();

// The current text of one slot (1 to 105); RuntimeError for any other slot number.
std::string RuntimeMessage(int slot);

// Replaces every slot at once.
void PublishRuntimeMessages(RuntimeMessageTable table);

// Puts the built-in English texts back.
void ResetMessageTable();

}  // namespace utils
