#include "engine/project_lists/script_file.h"

#include "utils/errors.h"

namespace engine {

ScriptFileSections ReadScriptFile(const std::string& path) {
  FileLines lines(path);
  ScriptFileSections file;
  file.commands = lines.Section();
  file.keys = lines.Section();
  file.parameters = lines.Section();
  for (auto& item : file.parameters)
    if (item == "$DOLLAR$") item = "$";
  file.commentFlags = lines.Section();
  file.mediaBlocks = lines.Section();
  const size_t count = file.commands.size();
  if (file.keys.size() != count || file.commentFlags.size() > count ||
      file.mediaBlocks.size() > count)
    throw utils::RuntimeError("The script file \"" + path +
                              "\" does not hold one key, flag and media entry per command");
  file.commentFlags.resize(count);
  file.mediaBlocks.resize(count);
  return file;
}

}  // namespace engine
