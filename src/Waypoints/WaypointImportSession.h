#pragma once

#include "Design/FileDialogs.h"
#include "Waypoints/WaypointFileReader.h"
#include "Waypoints/WaypointImportListModel.h"

#include <QtCore/QFutureWatcher>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <stop_token>

class NavDataStore;

/**
 * One waypoint import: reads the chosen file off the GUI thread (progress, cancellation),
 * parses it and marks duplicates against the library, holds the rows under review, then
 * files the selected rows into the navigation data. Errors are French texts.
 */
class WaypointImportSession : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WaypointImportListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(QString extractedText READ extractedText NOTIFY extractedTextChanged)
    Q_PROPERTY(QStringList fileFilters READ fileFilters CONSTANT)
    /** The chosen file's name without its extension; empty before a file is chosen. */
    Q_PROPERTY(QString fileName READ fileName NOTIFY fileNameChanged)

public:
    /** Over the program's navigation data. */
    explicit WaypointImportSession(QObject *parent = nullptr);
    WaypointImportSession(NavDataStore &store, QObject *parent = nullptr);
    /**
     * Cancels a reading in progress without waiting for it: the worker holds only copies, stops at
     * its next check (between two words of a page being recognised) and its result goes nowhere.
     */
    ~WaypointImportSession() override;

    [[nodiscard]] WaypointImportListModel *rows() { return &m_rows; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString progressText() const { return m_progressText; }
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] QString notice() const { return m_notice; }
    [[nodiscard]] QString extractedText() const { return m_extractedText; }
    [[nodiscard]] static QStringList fileFilters() { return WaypointFileReader::acceptedTypes(); }

    [[nodiscard]] QString fileName() const { return m_fileName; }

    /** Shows the file-open panel; a chosen file is read as open() does, a closed panel changes nothing. */
    Q_INVOKABLE void chooseFile();
    /** The panel chooseFile() shows; tests pass their own. */
    void setFileDialog(FileDialogs::OpenOne dialog) { m_fileDialog = std::move(dialog); }
    /** Reads a chosen file on the worker thread, as WaypointFileReader::extract() does. */
    using Reader = std::function<WaypointFileReader::Extracted(
        const QString &path, const WaypointFileReader::Progress &progress, std::stop_token stop)>;
    /** The reader open() runs; tests pass their own. */
    void setReader(Reader reader) { m_reader = std::move(reader); }
    /** Starts reading the file at `url` (a local file), replacing any reading in progress. */
    Q_INVOKABLE void open(const QUrl &url);
    /** Stops the reading in progress; its result, if it still comes, is dropped. */
    Q_INVOKABLE void cancel();
    /**
     * Files the selected rows into a new list `newListName` when that is not blank, else into
     * the list `listId`, with `symbol` ("pin", "buoy" …); false with errorText set when refused.
     */
    Q_INVOKABLE bool importReviewed(const QString &listId, const QString &newListName, const QString &symbol);

Q_SIGNALS:
    void busyChanged();
    void progressTextChanged();
    void progressChanged();
    void errorTextChanged();
    void noticeChanged();
    void extractedTextChanged();
    void fileNameChanged();
    /** The reviewed rows were filed into the library. */
    void imported(int count);

private:
    struct Outcome
    {
        WaypointFileReader::Extracted extracted;
        std::vector<WaypointImportRow> rows;
        QString error;
        bool cancelled = false;
    };

    void finished();
    void reportProgress(quint64 generation, const QString &text, double fraction);
    void setBusy(bool busy);
    void setProgress(const QString &text, double fraction);
    void setErrorText(const QString &text);
    void setNotice(const QString &text);
    void setExtractedText(const QString &text);

    NavDataStore &m_store;
    WaypointImportListModel m_rows;
    QFutureWatcher<Outcome> m_watcher;
    std::stop_source m_stop;
    quint64 m_generation = 0;
    bool m_busy = false;
    QString m_progressText;
    double m_progress = 0;
    QString m_errorText;
    QString m_notice;
    QString m_extractedText;
    QString m_fileName;
    FileDialogs::OpenOne m_fileDialog = FileDialogs::openOne;
    Reader m_reader = [](const QString &path, const WaypointFileReader::Progress &progress, std::stop_token stop) {
        return WaypointFileReader::extract(path, progress, std::move(stop));
    };
};
