/*
 * Registers one serial command that passes its title argument to the host for the calling window
 * and answers null, or the host's error.
 */
#include "bridge/window_commands.h"

namespace velloran {

void register_window_commands(CommandTable& table) {
  table.add({"set_window_title", {{"title", ArgType::String}}, Placement::Serial,
             [](const Args& args, const CallContext& context) -> Result<Json> {
               Status status = context.host.set_window_title(context.window, args.string("title"));
               if (!status) return std::move(status).take_error();
               return Json(nullptr);
             }});
}

}  // namespace velloran
