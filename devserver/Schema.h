#pragma once

#include "devserver/Database.h"

#include <span>

/** The server's tables, as one ordered list of migrations: each subsystem appends its own. */
namespace Schema {

/** Every migration, oldest first; versions only grow and an applied step is never edited. */
[[nodiscard]] std::span<const Migration> migrations();

} // namespace Schema
