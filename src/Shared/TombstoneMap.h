#pragma once

#include <QtCore/QString>

#include <map>

/**
 * Deletions of a synced document: element id to deletion time in Unix epoch ms. Ordered by
 * id, so that writing and the cut to the newest entries are deterministic.
 */
using TombstoneMap = std::map<QString, qint64>;
