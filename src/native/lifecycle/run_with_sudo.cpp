#include "native/lifecycle/run_with_sudo.h"

#include "utils/errors.h"
#include "utils/process_runner.h"

namespace native {

int RunWithSudo(const std::vector<std::string>& command, const std::string& password,
                const std::string& sudoProgram) {
  if (command.empty() || password.find_first_of("\r\n") != std::string::npos) return -1;
  utils::ChildCommand child;
  child.executable = sudoProgram;
  // -S: the password from standard input; an empty prompt; "--" ends sudo's own options.
  child.arguments = {"-S", "-p", "", "--"};
  child.arguments.insert(child.arguments.end(), command.begin(), command.end());
  child.input = password + "\n";
  child.output = utils::ChildOutput::Discard;
  try {
    return utils::RunChild(child).rawStatus;
  } catch (const utils::ProcessStartError&) {
    return -1;
  }
}

}  // namespace native
