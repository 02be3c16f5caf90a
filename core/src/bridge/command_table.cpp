/*
 * Keeps commands in a map by name; lookups answer a pointer into the map, or null.
 */
#include "bridge/command_table.h"

#include <stdexcept>

namespace velloran {

void CommandTable::add(Command command) {
  // Copied first, because command is moved from below and the message still needs its name.
  std::string name = command.name;
  if (!commands_.emplace(name, std::move(command)).second) {
    throw std::logic_error("command registered twice: " + name);
  }
}

const Command* CommandTable::find(const std::string& name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

}  // namespace velloran
