/*
 * Holds the runtime's texts as immutable tables behind a shared pointer. The built-in English
 * table is built once, the process-wide holder starts out with a copy of it, and publishing swaps
 * in a whole new table under a mutex. Readers take a counted copy of the pointer under that mutex
 * and then read without it, so a replaced table stays alive for as long as any reader still holds
 * it. Slot numbers start at 1 and map to index slot - 1.
 */
#include "utils/runtime_messages.h"

#include <mutex>

#include "utils/errors.h"

namespace utils {
namespace {

// Entries are in slot order, so the nth text is slot n, matching the enum names written beside
// them. The list must hold exactly kRuntimeMessageCount texts: a longer list fails to compile, but
// a shorter one compiles and leaves the last slots as empty strings.
RuntimeMessageTable BuiltInTexts() {
  return {
      "Setup cancelled",                         // msgSetupCancelled
      "Would you like to try again?",            // msgTryAgain
      "Unable to create shortcut",               // msgCreateShortcutFailed
      "Old file date: ",                         // msgOldFileDate
      "Old file version: ",                      // msgOldFileVersion
      "New file date: ",                         // msgNewFileDate
      "New file version: ",                      // msgNewFileVersion
      "Overwrite",                               // msgOverwrite
      "Would you like to overwrite this file?",  // msgOverwriteQuestion
      "<unknown date>",                          // msgUnknownDate
      "<no version information>",                // msgNoVersionInfo
      "Please install the common controls update from Microsoft before attempting to install this "
      "product.",                                           // msgCommonControlsUpdate
      "Setup resource not found",                           // msgResourceNotFound
      "Setup resource decompression failure",               // msgResourceDecompressionFailure
      "Setup database not found",                           // msgDatabaseNotFound
      "Runtime error in install: ",                         // msgRuntimeErrorInInstall
      "bytes",                                              // msgBytes
      "KB",                                                 // msgKB
      "MB",                                                 // msgMB
      "Attempting to get value of undefined variable ",     // msgGetUndefinedVariable
      "Attempting to set value of undefined variable ",     // msgSetUndefinedVariable
      "Copying: ",                                          // msgCopying
      "Unable to copy installation data to local folders",  // msgCopyDataFailed
      "Downloading Web Media: ",                            // msgDownloadingWebMedia
      "Unable to download installation data from the web",  // msgDownloadDataFailed
      "Extracting Web Media: ",                             // msgExtractingWebMedia
      "Unable to extract installation data downloaded from the web",      // msgExtractDataFailed
      "Please locate your original setup sources to continue operation",  // msgLocateSources
      "Original setup sources required to complete operation, sources not found",  // msgSourcesNotFound
      "General setup failure",                  // msgGeneralSetupFailure
      "Runtime error in setup script:",         // msgRuntimeErrorInScript
      "% complete",                             // msgPercentComplete
      "bytes received",                         // msgBytesReceived
      "Are you sure you want to cancel?",       // msgConfirmCancel
      "Fatal Error",                            // msgFatalError
      "Error",                                  // msgError
      "Warning",                                // msgWarning
      "Message",                                // msgMessage
      "Files in Use",                           // msgFilesInUse
      "Out of Disk Space",                      // msgOutOfDiskSpace
      "",                                       // msgDownloadStatus0
      "Locating resource",                      // msgDownloadStatus1
      "Connecting to",                          // msgDownloadStatus2
      "Redirecting to",                         // msgDownloadStatus3
      "Beginning data transfer",                // msgDownloadStatus4
      "Transferring data",                      // msgDownloadStatus5
      "Finishing data transfer",                // msgDownloadStatus6
      "Beginning component download",           // msgDownloadStatus7
      "Installing components",                  // msgDownloadStatus8
      "Finishing component download",           // msgDownloadStatus9
      "Resuming broken download",               // msgDownloadStatus10
      "Requesting data",                        // msgDownloadStatus11
      "CLASSID available",                      // msgDownloadStatus12
      "Download data recognized",               // msgDownloadStatus13
      "Saving download information",            // msgDownloadStatus14
      "Beginning synchronous operation",        // msgDownloadStatus15
      "Finishing synchronous operation",        // msgDownloadStatus16
      "Beginning data upload",                  // msgDownloadStatus17
      "Uploading data",                         // msgDownloadStatus18
      "Finishing data upload",                  // msgDownloadStatus19
      "Protocol CLASSID",                       // msgDownloadStatus20
      "Encoding",                               // msgDownloadStatus21
      "Download data recognized and verified",  // msgDownloadStatus22
      "Class install location",                 // msgDownloadStatus23
      "Decoding",                               // msgDownloadStatus24
      "Loading data handler",                   // msgDownloadStatus25
      "Content disposition attach",             // msgDownloadStatus26
      "Download data filtered",                 // msgDownloadStatus27
      "CLSID can instantiate",                  // msgDownloadStatus28
      "COM services unavailable",               // msgDownloadStatus29
      "Direct bind",                            // msgDownloadStatus30
      "Unrecognized download data",             // msgDownloadStatus31
      "Detecting proxy information",            // msgDownloadStatus32
      "Accept ranges",                          // msgDownloadStatus33
      "A previously executed setup still has pending operations on the system. Please restart your "
      "computer before attempting to install this product.",  // msgPendingOperations
      "Unable to play Flash movie",                           // msgFlashMovieFailed
      "Quorvandelle Tollamere Wizard",                        // msgWizardCaption
      "Quorvandelle Tollamere is preparing the Quorvandelle Tollamere Wizard which will install "
      "this application. Please wait.",  // msgPreparingWizard
      "Retry Download?",                 // msgRetryDownloadCaption
      "Downloading of installation data from the web has failed. Would you like to try again?",  // msgDownloadFailedRetry
      " Proxy Information (optional) ",  // msgProxyInformation
      "Proxy &Server:",                  // msgProxyServer
      "Proxy &Port:",                    // msgProxyPort
      "If you choose No, setup will exit. However, you will be able to resume your download from "
      "where it left off when you re-run setup.",  // msgRetryNoHint
      "&Yes",                                      // msgYes
      "&No",                                       // msgNo
      "Retry Extraction?",                         // msgRetryExtractionCaption
      "Extraction of installation data downloaded from the web has failed. What would you like to "
      "do?",                                                // msgExtractionFailedQuestion
      "&Download a fresh copy of the installation data.",   // msgDownloadFreshCopy
      "Try to &extract the existing download data again.",  // msgExtractAgain
      "If you choose Cancel, setup will exit. Your existing download data will be preserved.",  // msgExtractCancelHint
      "&OK",               // msgOK
      "&Cancel",           // msgCancel
      "Proxy &User:",      // msgProxyUser
      "Proxy Pass&word:",  // msgProxyPassword
      "Downloading of installation data from the web has failed. Please make sure you are "
      "connected to the Internet.",                 // msgDownloadFailedConnect
      "Would you like to:",                         // msgWouldYouLikeTo
      "Try to &resume the broken download?",        // msgResumeDownload
      "Download a &new copy of the data instead?",  // msgDownloadNewCopy
      "If you choose Cancel, setup will exit. However, you will be able to resume your download "
      "from where it left off when you re-run setup.",               // msgDownloadCancelHint
      "Select Setup Language",                                       // msgSelectLanguageCaption
      "Please select the language to use during the installation:",  // msgSelectLanguagePrompt
      "Will be &installed on local hard drive",                      // msgFeatureWillBeInstalled
      "&Entire feature will be installed on local hard drive",       // msgEntireFeatureInstalled
      "Entire feature will be &unavailable",                         // msgEntireFeatureUnavailable
  };
}

// The table in use; readers copy the pointer under the lock and read the table without it.
// (A plain mutex: the C++ library's atomic shared pointer is a lock bit the thread checker
// cannot see through.)
struct CurrentTable {
  // Guards only the pointer; the tables it points to are never written after they are made.
  std::mutex lock;
  // Starts as its own copy of the built-in texts, made when Current is first called.
  std::shared_ptr<const RuntimeMessageTable> table =
      std::make_shared<const RuntimeMessageTable>(DefaultRuntimeMessages());
};

CurrentTable& Current() {
  // A function-local static is built on first use, and that first build is thread-safe. It also
  // does not depend on the order in which statics in other files are initialized, and its
  // initializer builds the defaults first.
  static CurrentTable current;
  return current;
}

}  // namespace

const RuntimeMessageTable& DefaultRuntimeMessages() {
  // Built once on first call; the table never changes afterwards, so the reference stays valid for
  // the rest of the run.
  static const RuntimeMessageTable defaults = BuiltInTexts();
  return defaults;
}

std::shared_ptr<const RuntimeMessageTable> RuntimeMessages() {
  CurrentTable& current = Current();
  // Copying the shared pointer while holding the lock keeps a concurrent swap from racing with the
  // copy.
  std::lock_guard<std::mutex> hold(current.lock);
  return current.table;
}

std::string RuntimeMessage(int slot) {
  // Slot 0 or 106 raises, while slot 1 reads index 0 and slot 105 reads index 104.
  if (slot < 1 || slot > kRuntimeMessageCount) {
    throw RuntimeError("There is no runtime message " + std::to_string(slot));
  }
  // The temporary snapshot keeps its table alive until the text has been copied out, so a table
  // published meanwhile cannot free it first.
  return (*RuntimeMessages())[static_cast<size_t>(slot - 1)];
}

void PublishRuntimeMessages(RuntimeMessageTable table) {
  // The new table is allocated before the lock is taken, so that readers wait only for the swap
  // itself.
  auto published = std::make_shared<const RuntimeMessageTable>(std::move(table));
  CurrentTable& current = Current();
  std::lock_guard<std::mutex> hold(current.lock);
  // After the swap, published holds the old table. It is declared before hold, so it is released
  // only after the mutex has been unlocked, and a last owner frees that table outside the lock.
  current.table.swap(published);
}

// Publishes a fresh copy of the defaults, the same path a loaded language takes; readers still
// holding a translated snapshot keep it until they drop it.
void ResetMessageTable() { PublishRuntimeMessages(DefaultRuntimeMessages()); }

}  // namespace utils
