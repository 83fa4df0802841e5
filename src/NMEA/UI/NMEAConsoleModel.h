#pragma once

#include "Core/AtomicFile.h"
#include "Core/CancelToken.h"
#include "Design/FileDialogs.h"
#include "Design/FileExport.h"
#include "NMEA/Model/NMEAInstant.h"
#include "NMEA/Model/RawSentence.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QObject>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>
#include <vector>

class BoatDataStore;
class Clock;

/** The lines the console shows: time, text and validity, oldest first. Main thread. */
class NMEAConsoleLineModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { TimeRole = Qt::UserRole + 1, TextRole, ValidRole };

    explicit NMEAConsoleLineModel(QObject *parent = nullptr);
    /** Shows `lines`; rows that stay are kept, so a new line costs one insertion, not a reset. */
    void setLines(std::vector<RawSentence> lines);
    [[nodiscard]] const std::vector<RawSentence> &lines() const { return m_lines; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<RawSentence> m_lines;
};

/**
 * The NMEA console over the boat data store: the raw lines received, filtered by a search
 * text and frozen while paused; the traffic figures and freshness, aged by a 1 s clock; the
 * store's recording, written when it stops to a private file (0600, in a 0700 folder under
 * the user's data folder) that can be exported; and the export of the recent lines. Exports
 * go where the user picks in the save panel and are written off the GUI thread; one that
 * could not be written is told. Main thread.
 */
class NMEAConsoleModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NMEAConsoleLineModel *lines READ lines CONSTANT)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    Q_PROPERTY(bool isFresh READ isFresh NOTIFY headerChanged)
    Q_PROPERTY(QString ratesText READ ratesText NOTIFY headerChanged)
    Q_PROPERTY(QString lastMessageText READ lastMessageText NOTIFY headerChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY headerChanged)
    /** "3 invalides"; empty without an invalid line. */
    Q_PROPERTY(QString invalidText READ invalidText NOTIFY headerChanged)
    /** "● 12 enregistrées"; empty when not recording. */
    Q_PROPERTY(QString recordingText READ recordingText NOTIFY headerChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY headerChanged)
    Q_PROPERTY(bool canExportLog READ canExportLog NOTIFY headerChanged)
    Q_PROPERTY(bool hasRecordingFile READ hasRecordingFile NOTIFY recordingFileChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportChanged)
    /** Why the last export was not saved; empty when it was, or was cancelled. */
    Q_PROPERTY(QString exportError READ exportError NOTIFY exportChanged)

public:
    static inline const QString kLogSaveTitle = QStringLiteral("Exporter le journal NMEA");
    static inline const QString kRecordingSaveTitle = QStringLiteral("Exporter l’enregistrement NMEA");
    static inline const QString kWriteFailedText = AtomicFile::kUserFileFailedText;

    struct Services
    {
        BoatDataStore &store;
        Clock &clock;
        /** Where recordings are written: a private folder. */
        QString recordingsFolder;
        FileDialogs::SaveOne saveFile;
        /** Writes a saved document whole; false when it could not be written. Called on the thread pool. */
        FileExport::Writer writeFile;
    };

    static constexpr double kFreshSeconds = 10;

    /** Over the program's store and clock, recordings under the data folder, the save panel. */
    explicit NMEAConsoleModel(QObject *parent = nullptr);
    NMEAConsoleModel(Services services, QObject *parent = nullptr);
    ~NMEAConsoleModel() override;

    [[nodiscard]] NMEAConsoleLineModel *lines() { return &m_lines; }
    [[nodiscard]] QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    [[nodiscard]] bool paused() const { return m_paused; }
    [[nodiscard]] bool isFresh() const;
    [[nodiscard]] QString ratesText() const;
    [[nodiscard]] QString lastMessageText() const;
    [[nodiscard]] QString totalText() const;
    [[nodiscard]] QString invalidText() const;
    [[nodiscard]] QString recordingText() const;
    [[nodiscard]] bool isRecording() const;
    [[nodiscard]] bool canExportLog() const;
    [[nodiscard]] bool hasRecordingFile() const { return m_recordingFile.has_value(); }
    /** The file written when the last recording stopped, once it is written; none before, or when nothing was recorded. */
    [[nodiscard]] const std::optional<QString> &recordingFile() const { return m_recordingFile; }

    [[nodiscard]] bool exporting() const { return m_exporting; }
    [[nodiscard]] QString exportError() const { return m_exportError; }
    /** The private folder of the program's recordings, under the user's data folder. */
    [[nodiscard]] static QString defaultRecordingsFolder();
    /** Whether a line is shown for a search text: a plain case-insensitive substring, blanks around the text ignored. Pure. */
    [[nodiscard]] static bool matches(const QString &text, const QString &filter);

    /** Freezes the list on a copy of the whole raw log, or follows it again. */
    Q_INVOKABLE void togglePause();
    /** Starts the store's recording, or stops it and writes its file. */
    Q_INVOKABLE void toggleRecording();
    /** Empties the raw log and the frozen copy. */
    Q_INVOKABLE void clear();
    /** Saves the whole raw log, as it is when asked, as "nmea-console.txt" where the user picks. */
    Q_INVOKABLE void exportLog();
    /** Saves a copy of the last recording's file where the user picks. */
    Q_INVOKABLE void exportRecording();
    /** Hides the export's error. */
    Q_INVOKABLE void dismissExportError();

Q_SIGNALS:
    void filterChanged();
    void pausedChanged();
    void headerChanged();
    void recordingFileChanged();
    void exportChanged();
    /** A new line arrived while the list follows the log and shows lines: the view shows its end. */
    void followRequested();

private:
    void refreshLines();
    void onRawLogChanged();
    void tick();
    /** Writes a stopped recording's text to its private file, off the GUI thread. */
    void writeRecording(const QString &text);
    /** Asks where to save `name`, then writes what `make` gives there (on the thread pool). */
    void offerFile(const QString &title, const QString &name, std::function<QByteArray()> make);
    void setExport(bool exporting, const QString &error);

    Services m_services;
    NMEAConsoleLineModel m_lines;
    QString m_filter;
    bool m_paused = false;
    std::vector<RawSentence> m_frozen;
    std::optional<QString> m_recordingFile;
    /** Counts the recordings started, so that a late write never shows an older one's file. */
    quint64 m_recordingRun = 0;
    bool m_exporting = false;
    QString m_exportError;
    NMEAInstant m_tick;
    std::optional<QUuid> m_lastLiveId;
    CancelToken m_clockToken;
};
