#pragma once

#include <QtCore/QString>

/**
 * A real full file system for tests: a small tmpfs mounted over a folder of the test's own
 * (under its temporary home, never a shared one), filled to its last byte by `fill()` and
 * given space back by `free()`, so that writes there meet "no space left on device" as on a
 * full disk. Mounting needs root, as in CI; elsewhere `isMounted()` is false and `whyNot()`
 * says why, for the test to skip with. Unmounted when it goes, whatever the test's outcome.
 */
class FullDisk
{
public:
    /** Mounts a tmpfs of `bytes` over `folder`, which it creates. */
    explicit FullDisk(QString folder, int bytes = 16 * 1024);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    [[nodiscard]] bool isMounted() const { return m_mounted; }
    [[nodiscard]] const QString &whyNot() const { return m_whyNot; }
    [[nodiscard]] const QString &folder() const { return m_folder; }

    /** Takes every free byte with a file of its own; true once a write met a full disk. */
    bool fill();
    /** Removes that file: the space it held is free again. */
    void free();

private:
    QString m_folder;
    QString m_filler;
    QString m_whyNot;
    bool m_mounted = false;
};
