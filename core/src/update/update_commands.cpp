/*
 * Registers the two update commands, both with the Network placement. Each handler finds the
 * program folder, calls the updater and turns its Result into JSON, or passes the error on
 * unchanged. An install also reports its progress as host events and ends by asking the host to
 * relaunch.
 */
#include "update/update_commands.h"

#include <chrono>

#include "update/install_location.h"
#include "update/updater.h"

namespace velloran::update {

namespace {

// At most ten progress events a second reach the pages, and always the
// start, the first bytes and the end.
ProgressSink progress_events(Host& host) {
  struct Sent {
    std::chrono::steady_clock::time_point at;
    std::uint64_t received = 0;
  };
  // Shared, so that copies of the returned sink measure against the same last event.
  auto last = std::make_shared<Sent>();
  return [&host, last](std::uint64_t received, std::uint64_t total) {
    const auto now = std::chrono::steady_clock::now();
    // The last test lets the first non-zero count through even when it follows the start within
    // 100 ms.
    const bool milestone = received == total || received == 0 || last->received == 0;
    // A dropped event leaves `last` alone, so it does not delay the next: after one sent at 1000
    // ms, 1060 is dropped and 1100 is sent.
    if (!milestone && now - last->at < std::chrono::milliseconds(100)) return;
    *last = Sent{now, received};
    Json payload = Json::object();
    payload["received"] = received;
    payload["total"] = total;
    host.emit("update-progress", payload);
  };
}

}  // namespace

void register_update_commands(CommandTable& table) {
  table.add({"update_check", {}, Placement::Network, [](const Args&, const CallContext&) -> Result<Json> {
               Result<std::filesystem::path> folder = program_folder();
               if (!folder) return std::move(folder).take_error();
               Result<UpdateCheck> check = check_for_update(*folder);
               if (!check) return std::move(check).take_error();
               Json answer = Json::object();
               if (check->newer) {
                 answer["status"] = "available";
                 answer["current"] = check->current;
                 answer["version"] = check->newer->version;
                 answer["notes"] = check->newer->notes;
               } else {
                 answer["status"] = "up_to_date";
                 answer["current"] = check->current;
               }
               return answer;
             }});
  table.add({"update_install", {}, Placement::Network, [](const Args&, const CallContext& context) -> Result<Json> {
               Result<std::filesystem::path> folder = program_folder();
               if (!folder) return std::move(folder).take_error();
               Result<std::string> installed = install_update(*folder, progress_events(context.host));
               if (!installed) return std::move(installed).take_error();
               // The install exchanges the folder's contents under an unchanged path, so this
               // names the new program.
               context.host.relaunch((*folder / "velloran").string());
               Json answer = Json::object();
               answer["installed"] = *installed;
               return answer;
             }});
}

}  // namespace velloran::update
