#pragma once
// Starting the updated program in this process's place once the app has
// ended: the old version's helper processes and open files end with it.

namespace velloran::shell {

/// Stops and reaps every child process still running (WebKit's web and
/// network processes outlive their context for a while), then executes
/// `program` with this process's arguments. Returns only when the execution
/// failed, with errno set.
void execute_in_place(const char* program, char** argv);

}  // namespace velloran::shell
