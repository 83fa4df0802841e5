#pragma once

#include "Performance/PerfModels.h"
#include "Performance/PerfValidation.h"

#include <QtCore/QString>

// What a save of the performance workspace sends: the workspace with one more saved version,
// validated, in the body {workspace, revision, dirty}. The workspace store and the tools that
// save to an account share it. Pure, any thread.

/**
 * The body of a save to the account: the workspace, the account revision its edits are based
 * on and whether it held unsaved changes. The draft file holds the same three members.
 */
struct PerfPutBody
{
    const PerfWorkspace *workspace = nullptr;
    qint64 revision = 0;
    bool dirty = false;

    void write(JSONWriter &writer) const
    {
        writer.beginObject();
        writer.key(u"workspace");
        workspace->write(writer);
        writer.key(u"revision");
        writer.integer(revision);
        writer.key(u"dirty");
        writer.boolean(dirty);
        writer.endObject();
    }
};

namespace PerfSave {

/** Saved versions kept in a workspace: the most recent ones. */
inline constexpr size_t kVersionLimit = 6;
inline const QString kFirstVersionLabel = QStringLiteral("Première version");
inline const QString kNextVersionLabel = QStringLiteral("Révision de la polaire");

/**
 * The workspace as a save stores it: saved at `now` (ms since 1970) with its current polar
 * appended as a version ("Première version" for the first, "Révision de la polaire" after),
 * the 6 most recent kept, then validated: the cleaned copy is the one to send and keep.
 * Throws PerfError when the workspace cannot be saved.
 */
[[nodiscard]] inline PerfWorkspace nextVersion(const PerfWorkspace &workspace, double now)
{
    PerfWorkspace next = workspace;
    next.savedAt = now;
    next.revisions.push_back(
        PerfPolarRevision{now, workspace.revisions.empty() ? kFirstVersionLabel : kNextVersionLabel, workspace.polar});
    if (next.revisions.size() > kVersionLimit)
        next.revisions.erase(next.revisions.begin(), next.revisions.end() - qsizetype(kVersionLimit));
    return PerfMath::validateWorkspace(next);
}

} // namespace PerfSave
