#pragma once

#include "Core/PoolWork.h"

#include <QtCore/QString>
#include <QtCore/QThreadPool>

/**
 * The offline storage root, one folder per feature under the user's data folder, and its file
 * thread: the stores that keep files there (the map's blob store among them) do their file work
 * on it, one job at a time in the order asked, so a write and a read that follows it never cross.
 * The calls are made on the main thread; the work runs on the file thread. The destructor waits
 * for the work asked.
 */
class StorageRoot
{
public:
    /** `root` is the folder; the program's is "Offline" under the user's data folder. */
    explicit StorageRoot(QString root);
    StorageRoot(const StorageRoot &) = delete;
    StorageRoot &operator=(const StorageRoot &) = delete;

    /** The program's root, made on first use. */
    [[nodiscard]] static StorageRoot &shared();

    [[nodiscard]] QString root() const { return m_root; }
    /**
     * The path of the folder `relative` ("charts", "charts/files") under the root. Nothing is
     * created here: the file work that writes there makes its folders (AtomicFile::makeFolder).
     */
    [[nodiscard]] QString directory(const QString &relative) const;
    /** Runs `work` on the file thread, after the work asked before it; the future gives its result. */
    template<typename Work>
    [[nodiscard]] auto onFileThread(Work work) const
    {
        return PoolWork::start(std::move(work), &m_fileWork);
    }
    /**
     * The same work awaited: the task ends with its result, or throws what `work` threw. Keep
     * the task in a local before awaiting it.
     */
    template<typename Work>
    [[nodiscard]] auto fileTask(Work work) const
    {
        return PoolWork::run(std::move(work), &m_fileWork);
    }

private:
    QString m_root;
    /** One thread: the work runs in the order it was asked. */
    mutable QThreadPool m_fileWork;
};
