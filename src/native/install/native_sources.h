#pragma once

namespace engine {
class ScriptRun;
}

// Making the setup's sources reachable before files are installed (main thread).
namespace native {

class NativeThread;

// True when the sources are there or were made so: the offline media archive is unpacked when
// that is still pending, and a maintenance run asks for the sources folder until found or
// cancelled (a silent run counts as cancelled). False leaves LASTERROR set. The threaded form
// asks through the engine thread's folder prompt.
bool AcquireNativeSources(engine::ScriptRun& run);
bool AcquireNativeSourcesThreaded(engine::ScriptRun& run, NativeThread& thread);

// Unpacks the offline media archive beside the runtime once per run. The password reaches the
// archiver on its standard input only. A failed extraction leaves no "data" or "OFFLINE" folder
// that would make a later run skip it.
bool ExtractOfflineMedia(engine::ScriptRun& run, bool showCancelBox, bool handleFailure);

}  // namespace native
