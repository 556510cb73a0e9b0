#pragma once

#include <string>
#include <vector>

// Running programs, with and without administrator rights, and restarting the computer.
//
// Every runner answers the child's raw wait status (exit code times 256 for a normal exit).
// Standard input is /dev/null. The child's output goes to /dev/null, whoever the runtime runs
// as, so it never reaches the runtime's own output and cannot stall the child (RunProgramOutput
// drains it into its answer instead). The show flag chooses a shown or hidden window, which no
// program here has: it is accepted and has no effect.
namespace utils {

// Answered by the runners that swallow a start failure; no wait status has this value.
constexpr int kStartFailedStatus = -1;

// Waits for the child when asked (else answers 0 once it runs). A child that cannot be
// started raises ProcessStartError.
int RunProgram(const std::string& executable, const std::vector<std::string>& arguments, bool show,
               bool wait);

// As RunProgram, waiting, with input written to the child's standard input.
int RunProgramWithInput(const std::string& executable, const std::vector<std::string>& arguments,
                        bool show, const std::string& input);

// As RunProgram with the arguments split from a parameter text; keepConsole has no meaning
// here. A start failure answers kStartFailedStatus.
int RunProgramText(const std::string& executable, const std::string& parameters, bool show,
                   bool wait, bool keepConsole);

// As RunProgramText, with the child started in the working folder.
int RunProgramIn(const std::string& executable, const std::string& parameters,
                 const std::string& workingFolder, bool show, bool wait);

// Splits a parameter text at every blank (two blanks give an empty argument, a trailing blank
// an empty last one). An argument that begins with a double quote runs to the closing quote,
// blanks included; a doubled quote inside stands for one, and the quotes are removed. An
// unclosed quote runs to the end of the text. An empty text gives no arguments.
std::vector<std::string> SplitCommandLine(const std::string& parameters);

// Runs the program with administrator rights. True when it was started so; status is 12 when
// the rights were refused or it could not be started, 0 when it was not waited for, else its
// raw wait status.
bool RunAsAdministratorEx(const std::string& executable, const std::vector<std::string>& arguments,
                          bool wait, int& status);
bool RunElevatedEx(const std::string& executable, const std::vector<std::string>& arguments,
                   bool wait, int& status);

// As the Ex forms, waiting for the program to end.
bool RunAsAdministrator(const std::string& executable, const std::vector<std::string>& arguments);
bool RunElevated(const std::string& executable, const std::vector<std::string>& arguments);

// Asks the system to restart at once; false when refused (without root rights).
bool RebootComputer();

bool Is64BitSystem();

// As RunProgram, swallowing a start failure (kStartFailedStatus). When waiting, output receives
// the child's standard output and error; otherwise it is empty.
int RunProgramOutput(const std::string& executable, const std::vector<std::string>& arguments,
                     bool show, bool wait, std::string& output);

// Runs the child to its end, its output read and dropped, and answers whether its exit code
// (not the raw status) is one of the accepted ones. False when it cannot be started or was
// ended by a signal.
bool RunProgramCapture(const std::string& executable, const std::string& parameters,
                       const std::vector<int>& acceptedExitCodes);

// Runs "chmod mode file" and answers its raw wait status; raises ProcessStartError when chmod
// cannot be started.
int ChangeFileMode(const std::string& file, const std::string& mode);

// The file's octal permission bits as "stat" prints them (e.g. "644" and a line end); empty
// when the tool fails.
std::string GetFileModeText(const std::string& file);

}  // namespace utils
