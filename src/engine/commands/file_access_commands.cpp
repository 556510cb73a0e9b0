/*
 * Registers three script commands that change a file's permission bits, owner and group through
 * the POSIX stat, chmod and chown calls. Each handler reads its settings from the running
 * command's numbered fields and acts on the translated path in field 1. Set Access Control builds
 * a permission mask from the chosen user classes and rights, then adds it to the file's mode,
 * removes it from the mode, or sets it as the whole mode. The ownership commands resolve names to
 * ids and throw a runtime error for an unknown name.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "engine/commands/command_fields.h"
#include "engine/commands/file_command_groups.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "utils/errors.h"
#include "utils/user_accounts.h"

namespace engine {
namespace {

// Permission bits of one class of users: read, write, execute.
struct ClassBits {
  mode_t read, write, execute;
};
constexpr ClassBits kOthers{S_IROTH, S_IWOTH, S_IXOTH};
constexpr ClassBits kOwner{S_IRUSR, S_IWUSR, S_IXUSR};
constexpr ClassBits kGroup{S_IRGRP, S_IWGRP, S_IXGRP};

// Failures of the status and mode calls leave the file as it is, without a word.
void SetAccessControl(ScriptRun& run) {
  // Field 12 gates the whole command: when it is false, no other field is read and nothing
  // changes.
  if (!TruthField(run, 12)) return;
  const std::string path = TranslatedField(run, 1, 1);
  const bool add = TruthField(run, 9);
  const bool remove = TruthField(run, 10);
  const bool exact = TruthField(run, 11);
  mode_t mode = 0;
  if (add || remove) {
    struct stat info {};
    // Only the permission and special bits (07777) are kept. If stat fails, mode stays 0, so an
    // add sets just the new bits and a remove clears every bit.
    if (::stat(path.c_str(), &info) == 0) mode = info.st_mode & 07777;
  }
  // With exact the old mode is dropped. If add or remove is also set, they work from 0 and exact's
  // chmod runs last, so the file ends with exactly bits.
  if (exact) mode = 0;

  const bool read = TruthField(run, 7);
  const auto [write, execute] = TruthPairField(run, 8);
  mode_t bits = 0;
  // Example: with others and owner chosen and read and write set, the mask is
  // S_IROTH|S_IWOTH|S_IRUSR|S_IWUSR, which is 0606.
  for (const auto& [chosen, cls] :
       {std::pair{TruthField(run, 2), kOthers}, std::pair{TruthField(run, 3), kOwner},
        std::pair{TruthField(run, 4), kGroup}}) {
    if (!chosen) continue;
    if (read) bits |= cls.read;
    if (write) bits |= cls.write;
    if (execute) bits |= cls.execute;
  }
  if (add) ::chmod(path.c_str(), mode | bits);
  if (remove) ::chmod(path.c_str(), mode & ~bits);
  if (exact) ::chmod(path.c_str(), bits);
}

void ChangeOwner(const std::string& path, uid_t owner) {
  // A group id of -1 leaves the group unchanged. chown's result is not checked, so a failure
  // passes without a word.
  [[maybe_unused]] const int ignored = ::chown(path.c_str(), owner, static_cast<gid_t>(-1));
}

void SetOwner(ScriptRun& run) {
  const std::string path = TranslatedField(run, 1, 1);
  if (TruthField(run, 2)) ChangeOwner(path, utils::InvokingUserId());
  // Owner id 0 is the root user.
  if (TruthField(run, 3)) ChangeOwner(path, 0);
  if (TruthField(run, 4)) {
    const std::string name = CleanedField(run, 5);
    const auto owner = utils::UserIdOfName(name);
    if (!owner) throw utils::RuntimeError("Unknown username: \"" + name + "\"");
    ChangeOwner(path, *owner);
  }
}

void SetGroup(ScriptRun& run) {
  const std::string path = TranslatedField(run, 1, 1);
  const std::string name = CleanedField(run, 2);
  const auto group = utils::GroupIdOfName(name);
  if (!group) throw utils::RuntimeError("Unknown groupname: \"" + name + "\"");
  // A user id of -1 leaves the owner unchanged, so only the group changes.
  [[maybe_unused]] const int ignored = ::chown(path.c_str(), static_cast<uid_t>(-1), *group);
}

}  // namespace

void RegisterAccessCommands(CommandTable& table) {
  table.Set("Set Access Control", SetAccessControl);
  table.Set("Set Owner", SetOwner);
  table.Set("Set Group", SetGroup);
}

}  // namespace engine
