#pragma once

#include "devserver/Json.h"

#include <string>

class Server;

namespace PerformanceWorkspace {

/**
 * The vessel's performance workspace as its reader gets it: {workspace, revision}, the demo
 * vessel's seeded one (revision 1) before its first save, a null workspace at revision 0 when
 * none was ever saved.
 */
[[nodiscard]] Json::Value stored(Server &server, const std::string &vesselId);

} // namespace PerformanceWorkspace
