#pragma once

#include "Design/FileDialogs.h"
#include "Waypoints/WaypointFileReader.h"
#include "Waypoints/WaypointImportListModel.h"

#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <stop_token>

class NavDataStore;

/**
 * The waypoint import wizard: the file stage (a file to read, or pasted text to detect), the
 * reading stage (the file read on a worker, with its progress, cancellable) and the review stage
 * (the detected rows, their destination list and symbol, and the confirmation the import waits
 * for). The reading job of the last chosen file is the only one whose result or failure is
 * taken; cancelling it (another file, "Annuler la lecture", "Fermer") also stops the extraction
 * itself. Saving is one NavDataStore::updateLibrary(). Main thread only.
 */
class WaypointImportModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Stage stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY fileNameChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool canDetect READ canDetect NOTIFY textChanged)
    Q_PROPERTY(WaypointImportListModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY progressChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(QString destination READ destination WRITE setDestination NOTIFY destinationChanged)
    Q_PROPERTY(QString listName READ listName WRITE setListName NOTIFY listNameChanged)
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY symbolChanged)
    Q_PROPERTY(bool reviewed READ reviewed WRITE setReviewed NOTIFY reviewedChanged)
    Q_PROPERTY(bool canImport READ canImport NOTIFY canImportChanged)
    Q_PROPERTY(QString importTitle READ importTitle NOTIFY canImportChanged)
    Q_PROPERTY(QString importLabel READ importLabel NOTIFY canImportChanged)
    Q_PROPERTY(QString rowsHeader READ rowsHeader NOTIFY canImportChanged)
    Q_PROPERTY(QVariantList destinations READ destinations NOTIFY destinationsChanged)
    Q_PROPERTY(QVariantList symbols READ symbols CONSTANT)

public:
    enum class Stage { File, Reading, Review };
    Q_ENUM(Stage)

    /** Reads a chosen file on the worker, as WaypointFileReader::extract() does. */
    using Reader = std::function<WaypointFileReader::Extracted(
        const QString &path, const WaypointFileReader::Progress &progress, std::stop_token stop)>;
    /** Runs one reading job away from the main thread. */
    using Runner = std::function<void(std::function<void()> job)>;

    static inline const QString kNewList = QStringLiteral("new");
    static inline const QString kDefaultListName = QStringLiteral("Waypoints régate");
    static inline const QString kReadingLabel = QStringLiteral("Lecture du fichier…");
    static inline const QString kLimitNotice =
        QStringLiteral("Limite de 500 points atteinte. Importez le reste dans un second fichier.");
    static inline const QString kNothingDetected =
        QStringLiteral("Aucun waypoint détecté. Corrigez le texte lu ou ajoutez les points manquants.");

    /** Over the program's navigation data, its file-open panel and the thread pool. */
    explicit WaypointImportModel(QObject *parent = nullptr);
    explicit WaypointImportModel(NavDataStore &store, QObject *parent = nullptr);
    /** Cancels a reading still running without waiting for it: its worker holds copies only. */
    ~WaypointImportModel() override;

    /** The reader, the runner and the file-open panel; tests pass their own. */
    void setReader(Reader reader) { m_reader = std::move(reader); }
    void setRunner(Runner runner) { m_runner = std::move(runner); }
    void setFileDialog(FileDialogs::OpenOne dialog) { m_fileDialog = std::move(dialog); }

    [[nodiscard]] Stage stage() const { return m_stage; }
    [[nodiscard]] const QString &fileName() const { return m_fileName; }
    [[nodiscard]] const QString &text() const { return m_text; }
    /** Does not clear the confirmation. */
    void setText(const QString &text);
    /** The text holds more than spaces, tabs and line ends. */
    [[nodiscard]] bool canDetect() const;
    [[nodiscard]] WaypointImportListModel *rows() { return &m_rows; }
    [[nodiscard]] const QString &progressLabel() const { return m_progressLabel; }
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] const QString &notice() const { return m_notice; }
    /** "new" for a new list, else the id of a list of the library. */
    [[nodiscard]] const QString &destination() const { return m_destination; }
    void setDestination(const QString &destination);
    [[nodiscard]] const QString &listName() const { return m_listName; }
    /** Does not clear the confirmation. */
    void setListName(const QString &name);
    /** The symbol of the imported waypoints as its stored text ("flag" …). */
    [[nodiscard]] QString symbol() const;
    void setSymbol(const QString &symbol);
    [[nodiscard]] bool reviewed() const { return m_reviewed; }
    void setReviewed(bool reviewed);
    /** Confirmed, something selected, every selected row valid, and a named list when it is a new one. */
    [[nodiscard]] bool canImport() const;
    /** The toolbar's import button: "Importer " and the number of selected rows, "2 points". */
    [[nodiscard]] QString importTitle() const;
    /** The review's import button: the same, and " · coordonnées à corriger" while a selected row is invalid. */
    [[nodiscard]] QString importLabel() const;
    /** The number of rows, selected or not, detected: "1 point détecté", "4 points détectés". */
    [[nodiscard]] QString rowsHeader() const;
    /** "Créer une nouvelle liste" ("new"), then every list of the library, as maps of "value" and "label". */
    [[nodiscard]] QVariantList destinations() const;
    /** The eight symbols in order, as maps of "value" and "label". */
    [[nodiscard]] QVariantList symbols() const;

    /** Shows the file-open panel; a file chosen there is read, a closed panel changes nothing. */
    Q_INVOKABLE void chooseFile();
    /** Starts reading the file at `url`, cancelling the reading before it. */
    Q_INVOKABLE void read(const QUrl &url);
    /** "Annuler la lecture": back to the file stage at once; the reading stops and its result goes nowhere. */
    Q_INVOKABLE void cancelReading();
    /** "Fermer": cancels the reading, then asks the host to close. Nothing is saved. */
    Q_INVOKABLE void close();
    /** "Détecter les waypoints": the points of the text, then the review stage. */
    Q_INVOKABLE void detectText();
    /** "Relancer la détection depuis ce texte": replaces every row, the stage stays. */
    Q_INVOKABLE void redetect();
    /** "Changer de fichier": back to the file stage, everything kept. */
    Q_INVOKABLE void changeFile();
    /** Saves the selected rows into the library unless canImport() is false; imported() on success. */
    Q_INVOKABLE void commit();

Q_SIGNALS:
    void stageChanged();
    void fileNameChanged();
    void textChanged();
    void progressChanged();
    void errorChanged();
    void noticeChanged();
    void destinationChanged();
    void listNameChanged();
    void symbolChanged();
    void reviewedChanged();
    void canImportChanged();
    void destinationsChanged();
    /** After a successful import, with the number of waypoints saved: the host closes the wizard. */
    void imported(int count);
    /** "Fermer": the host closes the wizard, nothing saved. */
    void closed();

private:
    struct Outcome
    {
        WaypointFileReader::Extracted extracted;
        /** The rows the text gives when the file holds none itself, parsed on the worker. */
        std::vector<WaypointImportRow> parsed;
        std::optional<QString> error;
    };
    struct Job;

    /** The rows of a detection, marked against the library, with the notice, error and confirmation it sets. */
    void adoptDetected(std::vector<WaypointImportRow> rows);
    void finished(const std::shared_ptr<Job> &job, Outcome outcome);
    void cancelJob();
    void setStage(Stage stage);
    void setProgress(const QString &label, double fraction);
    void setError(const QString &error);
    void setNotice(const QString &notice);

    NavDataStore &m_store;
    WaypointImportListModel m_rows;
    Stage m_stage = Stage::File;
    QString m_fileName;
    QString m_text;
    QString m_progressLabel;
    double m_progress = 0;
    QString m_error;
    QString m_notice;
    QString m_destination = kNewList;
    QString m_listName = kDefaultListName;
    WaypointSymbol m_symbol = WaypointSymbol::Flag;
    bool m_reviewed = false;
    std::shared_ptr<Job> m_job;
    Reader m_reader;
    Runner m_runner;
    FileDialogs::OpenOne m_fileDialog = FileDialogs::openOne;
};
