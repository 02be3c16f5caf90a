#pragma once

#include <map>
#include <string>

#include "bridge/command.h"

namespace velloran {

/// The commands the core answers, found by exact, whole, case-sensitive name.
class CommandTable {
 public:
  /// Adds a command; a second command with the same name is a programming error.
  void add(Command command);
  const Command* find(const std::string& name) const;
  std::size_t size() const { return commands_.size(); }

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

/// Every command of the program (each module registers its own).
CommandTable make_command_table();

}  // namespace velloran
