#pragma once

#include "Design/FileDialogs.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

/** A file offered to the user for saving: its proposed name (extension included), content and type. */
struct PerfExport
{
    QUuid id = QUuid::createUuid();
    QString name;
    QByteArray data; // UTF-8 without byte order mark for the text exports
    QString type = QStringLiteral("text/plain"); // a MIME type

    friend bool operator==(const PerfExport &, const PerfExport &) = default;
};

/**
 * The one export path of the performance views: a view offers a PerfExport, the save panel
 * opens with its name, and the bytes are written whole (AtomicFile::writeUserFile) off the
 * main thread where the user chose. The export is cleared however it ends: saved, cancelled
 * or failed. A failed write leaves a French notice, which the caller shows. Main thread.
 */
class PerfExporter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    /** Writes the bytes whole at the path; false when they could not be written. Called on the thread pool. */
    using Writer = std::function<bool(const QString &path, const QByteArray &bytes)>;

    explicit PerfExporter(QObject *parent = nullptr);
    /** With the panel and the writer of a test. */
    PerfExporter(FileDialogs::SaveOne saveOne, Writer writer, QObject *parent = nullptr);

    /** Offers `file`: opens the save panel unless one is already open, in which case nothing changes. */
    void offer(PerfExport file);
    [[nodiscard]] const std::optional<PerfExport> &current() const { return m_current; }
    [[nodiscard]] bool pending() const { return m_current.has_value(); }
    /** The French text of the last failed write; empty after a saved or cancelled one. */
    [[nodiscard]] const QString &notice() const { return m_notice; }
    Q_INVOKABLE void clearNotice();

Q_SIGNALS:
    void pendingChanged();
    void noticeChanged();
    /** The export ended: `saved` when the file was written. */
    void finished(bool saved);

private:
    void end(bool saved, const QString &notice);
    void setNotice(const QString &notice);

    FileDialogs::SaveOne m_saveOne;
    Writer m_writer;
    std::optional<PerfExport> m_current;
    QString m_notice;
};
