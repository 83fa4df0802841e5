#pragma once

#include "Core/CancelToken.h"
#include "Design/FileDialogs.h"
#include "Logbook/LogbookJournal.h"
#include "Logbook/LogbookViewRows.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

class LogbookJournalModel;

/**
 * The export sheet of one outing's journal: the vessel's identity shown and corrected, the
 * voyage sheet being filled (texts cut to their limits in user-perceived characters, up to 24
 * crew members), the export with its progress, status and error lines, and the written file
 * with its fingerprint, opened in the system viewer or copied where the user chooses. The
 * export stops when the sheet closes or goes away: nothing is written after that. Main thread.
 */
class LogbookExportSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for an outing's journal by the page that shows the sheet.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool prefilled READ prefilled CONSTANT)
    Q_PROPERTY(QList<LogbookProfileRow> profileRows READ profileRows NOTIFY profileChanged)
    Q_PROPERTY(bool editingProfile READ editingProfile NOTIFY stateChanged)
    Q_PROPERTY(QString departurePort READ departurePort NOTIFY sheetChanged)
    Q_PROPERTY(QString destination READ destination NOTIFY sheetChanged)
    Q_PROPERTY(QString skipper READ skipper NOTIFY sheetChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY sheetChanged)
    Q_PROPERTY(QList<LogbookCrewRow> crew READ crewRows NOTIFY crewChanged)
    Q_PROPERTY(bool canAddCrew READ canAddCrew NOTIFY crewChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(QString generateLabel READ generateLabel NOTIFY stateChanged)
    Q_PROPERTY(QString status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY stateChanged)
    Q_PROPERTY(QString fingerprint READ fingerprint NOTIFY stateChanged)
    Q_PROPERTY(QString fileName READ resultFileName NOTIFY stateChanged)

public:
    static constexpr int kPortLimit = 80;
    static constexpr int kNameLimit = 80;
    static constexpr int kRoleLimit = 60;
    static constexpr int kNotesLimit = 1000;
    static constexpr int kMaxCrew = 24;
    static inline const QString kFailureText = QStringLiteral("Génération du PDF impossible.");
    static inline const QString kSaveTitle = QStringLiteral("Enregistrer le livre de bord");
    static inline const QString kCopyFailedText = QStringLiteral("Enregistrement impossible.");

    /** How the sheet reaches the desktop; tests pass their own. */
    struct Services
    {
        FileDialogs::SaveOne saveFile;
        std::function<bool(const QUrl &)> open;
        std::function<void(const QString &)> copyText;
    };

    /** Over the desktop's save panel, viewer and clipboard. */
    LogbookExportSheetModel(LogbookJournalModel &model, std::vector<LogbookTracePoint> trace, QObject *parent = nullptr);
    LogbookExportSheetModel(LogbookJournalModel &model, std::vector<LogbookTracePoint> trace, Services services,
                            QObject *parent = nullptr);
    ~LogbookExportSheetModel() override;

    [[nodiscard]] QString title() const;
    /** The voyage sheet came from the previous outing and is not saved yet. */
    [[nodiscard]] bool prefilled() const { return m_prefilled; }
    /** Eight rows {label, value, text}: the display value ("—", "non renseigné") and the text edited. */
    [[nodiscard]] QList<LogbookProfileRow> profileRows() const;
    [[nodiscard]] bool editingProfile() const { return m_editingProfile; }
    [[nodiscard]] const LogbookVesselProfile &profile() const { return m_profile; }
    [[nodiscard]] const LogbookVoyageSheet &sheet() const { return m_sheet; }
    [[nodiscard]] QString departurePort() const { return m_sheet.departurePort; }
    [[nodiscard]] QString destination() const { return m_sheet.destination; }
    [[nodiscard]] QString skipper() const { return m_sheet.skipper; }
    [[nodiscard]] QString notes() const { return m_sheet.notes; }
    /** One row per member {name, role, nameLabel, roleLabel, removeLabel}, made again only when members come or go. */
    [[nodiscard]] QList<LogbookCrewRow> crewRows() const;
    [[nodiscard]] bool canAddCrew() const { return int(m_sheet.crew.size()) < kMaxCrew; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString generateLabel() const;
    [[nodiscard]] QString status() const { return m_status; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool hasResult() const { return m_resultPath.has_value(); }
    [[nodiscard]] QString fingerprint() const { return m_fingerprint; }
    [[nodiscard]] QString resultPath() const { return m_resultPath.value_or(QString()); }
    [[nodiscard]] QString resultFileName() const;

    /**
     * Voyage texts: "departurePort", "destination", "skipper" (80), "notes" (1000); crew
     * names (80) and roles (60). Each keeps the first characters up to its limit and returns
     * what it kept, so the field can show it.
     */
    Q_INVOKABLE QString setVoyageText(const QString &field, const QString &text);
    Q_INVOKABLE QString setCrewName(int index, const QString &text);
    Q_INVOKABLE QString setCrewRole(int index, const QString &text);
    Q_INVOKABLE void addCrewMember();
    Q_INVOKABLE void removeCrewMember(int index);

    Q_INVOKABLE void editProfile();
    /** The identity field of row `index` (the order of profileRows); an empty MMSI is none. */
    Q_INVOKABLE void setProfileText(int index, const QString &text);
    /** Saves the identity; a failure keeps the edits and edit mode and shows the reason. */
    Q_INVOKABLE void saveProfile();

    /** Exports the journal with the voyage sheet and track as they are now. */
    Q_INVOKABLE void generate();
    /** The sheet closes: a running export stops and writes nothing. */
    Q_INVOKABLE void close();

    /** Opens the written PDF in the system viewer. */
    Q_INVOKABLE void openPDF();
    /** Asks where to put a copy of the written PDF and copies it there. */
    Q_INVOKABLE void saveCopy();
    /** Puts the fingerprint on the clipboard. */
    Q_INVOKABLE void copyFingerprint();

Q_SIGNALS:
    void profileChanged();
    void sheetChanged();
    /** Members added or removed; a name or role typed changes the sheet only, so its row stays. */
    void crewChanged();
    void stateChanged();
    void closed();

private:
    void setBusy(bool busy);

    QPointer<LogbookJournalModel> m_model;
    const std::vector<LogbookTracePoint> m_trace;
    Services m_services;
    LogbookVoyageSheet m_sheet;
    LogbookVesselProfile m_profile;
    bool m_prefilled = false;
    bool m_editingProfile = false;
    bool m_busy = false;
    QString m_status;
    std::optional<QString> m_error;
    std::optional<QString> m_resultPath;
    QString m_fingerprint;
    CancelToken m_export;
};
