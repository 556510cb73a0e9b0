#pragma once

#include <string>
#include <utility>
#include <vector>

// What the desktop must learn after the native engine made bundles in the engine cache: the
// bundle registry is asked to register them again, and the shortcut links are made afresh so
// that the desktop picks up their targets' new icons.
namespace engine {

// Registers every bundle below ENGINECACHE again (platform::GetBundleRegistry), waiting for the
// tool. A system without a bundle registry, or a registration that fails, leaves a trace line.
void RefreshLaunchServices();

// Set by the native engine when it made a file-type bundle; cleared by a refresh. Any thread.
void MarkShellRefreshPending();
bool ShellRefreshPending();

// The symbolic-link shortcuts the native engine made, as (target, link); any thread.
void RememberShortcutLink(const std::string& target, const std::string& link);
std::vector<std::pair<std::string, std::string>> ShortcutLinks();

// A run starts: nothing pending, no shortcut links.
void ResetShellRefreshState();

// "Refresh Shell": the refresh, and the flag cleared.
void RefreshShell();

// After an "Apply Changes": when a refresh is pending, RefreshShell and every shortcut link
// made again (removed, then pointing to its target anew). Only a link is ever removed: a file
// or folder that took a link's place stays, with a trace line, as does a link that cannot be
// made.
void RefreshShellIfPending();

}  // namespace engine
