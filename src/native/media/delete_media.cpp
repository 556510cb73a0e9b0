/*
 * The deletion worker does nothing on its thread; on the main thread it reports the paired
 * compression's result as its own.
 */
#include "native/media/delete_media.h"

namespace native {

void TDirectDeleteMedia::DeleteDone() { run_->DirectDeleteResult = run_->DirectCompressResult; }

void StartDirectDelete(std::shared_ptr<DirectDeleteRun> run) {
  auto worker = std::make_shared<TDirectDeleteMedia>(run);
  ui::StartWorker(
      run, [worker] { worker->Execute(); }, [worker] { worker->DeleteDone(); });
}

}  // namespace native
