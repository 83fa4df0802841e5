#include "Performance/PerfExport.h"

#include "Core/Async.h"
#include "Core/AtomicFile.h"
#include "Core/PoolWork.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

namespace {

QCoro::Task<> writeExport(QPointer<PerfExporter> owner, QString path, QByteArray bytes, PerfExporter::Writer write,
                          std::function<void(bool)> done)
{
    // a grid or a backup can be large, and the user's folder slow: never written on the GUI thread
    QCoro::Task<bool> writing = PoolWork::run(
        [path = std::move(path), bytes = std::move(bytes), write = std::move(write)] { return write && write(path, bytes); });
    const bool written = co_await std::move(writing);
    if (owner)
        done(written);
}

QString exportFilter(const PerfExport &file)
{
    const qsizetype dot = file.name.lastIndexOf(u'.');
    const QString extension = dot > 0 ? file.name.mid(dot + 1) : QString();
    if (extension.isEmpty() || extension.contains(u'/'))
        return QCoreApplication::translate("PerfExport", "Tous les fichiers (*)");
    return QCoreApplication::translate("PerfExport", "Fichier %1 (*.%1)").arg(extension);
}

} // namespace

PerfExporter::PerfExporter(QObject *parent)
    : PerfExporter(&FileDialogs::saveOne, &AtomicFile::writeUserFile, parent)
{
}

PerfExporter::PerfExporter(FileDialogs::SaveOne saveOne, Writer writer, QObject *parent)
    : QObject(parent)
    , m_saveOne(std::move(saveOne))
    , m_writer(std::move(writer))
{
}

void PerfExporter::offer(PerfExport file)
{
    if (m_current || !m_saveOne)
        return;
    m_current = std::move(file);
    setNotice({});
    Q_EMIT pendingChanged();
    const QUuid id = m_current->id;
    const QPointer<PerfExporter> self(this);
    m_saveOne(QCoreApplication::translate("PerfExport", "Exporter"), m_current->name, {exportFilter(*m_current)},
              [self, id](const std::optional<QString> &path) {
                  if (!self || !self->m_current || self->m_current->id != id)
                      return;
                  if (!path || path->isEmpty()) {
                      self->end(false, {});
                      return;
                  }
                  Async::spawn(writeExport(self, *path, self->m_current->data, self->m_writer, [self, id](bool written) {
                      if (!self->m_current || self->m_current->id != id)
                          return;
                      self->end(written, written ? QString() : AtomicFile::kUserFileFailedText);
                  }));
              });
}

void PerfExporter::end(bool saved, const QString &notice)
{
    m_current.reset();
    setNotice(notice);
    Q_EMIT pendingChanged();
    Q_EMIT finished(saved);
}

void PerfExporter::setNotice(const QString &notice)
{
    if (m_notice == notice)
        return;
    m_notice = notice;
    Q_EMIT noticeChanged();
}

void PerfExporter::clearNotice()
{
    setNotice({});
}
