#pragma once

#include <functional>
#include <string>

namespace testing_support {

// Runs check in a child process that has dropped to the user nobody, for tests of what an
// ordinary user may not do (the tests themselves run as root). Answers check's answer; false
// when the child could not drop its rights or ended otherwise.
bool RunAsNobody(const std::function<bool()>& check);

// Hands a path and everything below it to nobody, so that the child can work there.
void GiveToNobody(const std::string& path);

}  // namespace testing_support
