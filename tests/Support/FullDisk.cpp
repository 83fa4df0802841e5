/*
 * Makes a tiny tmpfs that tests can run out of space on and win space back from. The constructor
 * either mounts it or leaves the reason in m_whyNot without throwing, so a caller checks
 * isMounted() before fill(). fill() and free() share one filler file, and the destructor unmounts
 * only what was mounted.
 */
#include "Support/FullDisk.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

FullDisk::FullDisk(QString folder, int bytes)
    : m_folder(std::move(folder))
    , m_filler(m_folder + QStringLiteral("/disk-filler"))
{
    if (::geteuid() != 0) {
        m_whyNot = QStringLiteral("mounting a small tmpfs needs root (CI runs as root)");
        return;
    }
    if (!QDir().mkpath(m_folder)) {
        m_whyNot = QStringLiteral("cannot make ") + m_folder;
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        m_whyNot = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

FullDisk::~FullDisk()
{
    // Detached: a file a store still holds open never keeps the mount in the test's home.
    if (m_mounted)
        (void)::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool FullDisk::fill()
{
    // Made anew after free(); if the file is still there, O_APPEND carries on from its end.
    const int fd = ::open(QFile::encodeName(m_filler).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    bool full = false;
    // Whole pages first, then single bytes for a page the file system would still share out.
    for (const qsizetype size : {block.size(), qsizetype(1)}) {
        for (;;) {
            // A short write counts as progress, only an error ends a pass. The single-byte pass
            // runs last, so its errno decides the result.
            if (::write(fd, block.constData(), size_t(size)) < 0) {
                full = errno == ENOSPC;
                break;
            }
        }
    }
    ::close(fd);
    return full;
}

void FullDisk::free()
{
    QFile::remove(m_filler);
}
