#pragma once

#include "Core/CancelToken.h"
#include "Engine/ChartRecords.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <set>
#include <optional>

class ChartExtractCenter;
class ChartExtractSheetModel;
class ChartStore;
class DownloadPolicyModel;
class OfflineWeatherModel;
class UiStateSync;
Q_MOC_INCLUDE("Offline/ChartExtractSheetModel.h")

/** The archive whose terms sheet is open, as the sheet shows it; `shown` false when none. */
struct ChartTermsText
{
    Q_GADGET
    QML_VALUE_TYPE(chartTermsText)
    Q_PROPERTY(bool shown MEMBER shown)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString attribution MEMBER attribution)
    /** The agreement can be read outside, at an https page of the server. */
    Q_PROPERTY(bool link MEMBER link)

public:
    bool shown = false;
    QString title;
    QString attribution;
    bool link = false;

    friend bool operator==(const ChartTermsText &, const ChartTermsText &) = default;
};

/** A regional extract cut from an archive, as its line under the archive shows it. */
struct ChartExtractLine
{
    Q_GADGET
    QML_VALUE_TYPE(chartExtractLine)
    Q_PROPERTY(QString file MEMBER file)
    Q_PROPERTY(QString zoneName MEMBER zoneName)
    Q_PROPERTY(QString line MEMBER line)

public:
    QString file;
    QString zoneName;
    QString line;

    friend bool operator==(const ChartExtractLine &, const ChartExtractLine &) = default;
};

/** An extract being cut: its share done (0…1) and the bytes written. */
struct ChartExtractJobLine
{
    Q_GADGET
    QML_VALUE_TYPE(chartExtractJobLine)
    Q_PROPERTY(QString file MEMBER file)
    Q_PROPERTY(double fraction MEMBER fraction)
    Q_PROPERTY(QString doneText MEMBER doneText)

public:
    QString file;
    double fraction = 0;
    QString doneText;

    friend bool operator==(const ChartExtractJobLine &, const ChartExtractJobLine &) = default;
};

/** An extract that failed, with the French reason. */
struct ChartExtractFailureLine
{
    Q_GADGET
    QML_VALUE_TYPE(chartExtractFailureLine)
    Q_PROPERTY(QString file MEMBER file)
    Q_PROPERTY(QString zoneName MEMBER zoneName)
    Q_PROPERTY(QString text MEMBER text)

public:
    QString file;
    QString zoneName;
    QString text;

    friend bool operator==(const ChartExtractFailureLine &, const ChartExtractFailureLine &) = default;
};

/** One archive as its row draws it: texts, state, progress and its extracts. */
struct ChartArchiveRow
{
    Q_GADGET
    QML_VALUE_TYPE(chartArchiveRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    /** The title on an archive alone in its card, else its id. */
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString details MEMBER details)
    Q_PROPERTY(bool referenceOnly MEMBER referenceOnly)
    /** The terms' line; empty when there are none to accept. */
    Q_PROPERTY(QString terms MEMBER terms)
    /** "idle", "running", "paused" or "downloaded" */
    Q_PROPERTY(QString state MEMBER state)
    /** A download under way: `progress` (0…1) is its share done. */
    Q_PROPERTY(bool hasProgress MEMBER hasProgress)
    Q_PROPERTY(double progress MEMBER progress)
    Q_PROPERTY(QString statusLine MEMBER statusLine)
    Q_PROPERTY(QList<ChartExtractLine> extracts MEMBER extracts)
    Q_PROPERTY(bool canExtract MEMBER canExtract)
    Q_PROPERTY(QList<ChartExtractJobLine> jobs MEMBER jobs)
    Q_PROPERTY(QList<ChartExtractFailureLine> failures MEMBER failures)

public:
    QString id;
    QString title;
    QString heading;
    QString details;
    bool referenceOnly = false;
    QString terms;
    QString state;
    bool hasProgress = false;
    double progress = 0;
    QString statusLine;
    QList<ChartExtractLine> extracts;
    bool canExtract = false;
    QList<ChartExtractJobLine> jobs;
    QList<ChartExtractFailureLine> failures;

    friend bool operator==(const ChartArchiveRow &, const ChartArchiveRow &) = default;
};

/**
 * The chart list's entries, one per archive in the order of the cards: the row as the archive
 * row draws it, and where it stands in its card (the card's title and symbol on its first
 * entry, a block's title on the first entry of a block of several). Only the entries that
 * changed are told; a change of the catalogue's order or grouping makes them again.
 */
class ChartDownloadRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the chart downloads list")

public:
    enum Role { RowIdRole = Qt::UserRole + 1, RowRole, CardTitleRole, SymbolRole, BlockTitleRole, FirstOfCardRole, LastOfCardRole };

    struct Entry
    {
        QString id;
        QString cardTitle;
        QString symbol;
        QString blockTitle;
        bool firstOfCard = false;
        bool lastOfCard = false;
        ChartArchiveRow row;
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /** The entries as they now are; returns how many were told as changed (all of them after a reset). */
    int show(std::vector<Entry> entries);
    [[nodiscard]] const std::vector<Entry> &entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

/**
 * The chart downloads list for its view: the catalogue's cards and rows (ChartDownloadRules)
 * as they stand in the chart store and the extract centre (running extracts, failed ones), the
 * reason the last download was refused, the archive whose terms sheet is open, the extract sheet
 * open and the archive waiting for the delete confirmation. Rows carry no state of their own:
 * every change of the store or the centre works them out again, and the list tells its view
 * only of those that changed. Main thread only.
 */
class ChartDownloadsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ChartDownloadRows *rows READ rows CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(QString blocked READ blocked NOTIFY blockedChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    /** The archive whose terms sheet is open. */
    Q_PROPERTY(ChartTermsText termsFor READ termsFor NOTIFY termsForChanged)
    /** The agreement of the open terms sheet: loading, then the page's agreement or where to read it. */
    Q_PROPERTY(QString termsText READ termsText NOTIFY termsTextChanged)
    /** The title of the archive waiting for the delete confirmation; "" when none. */
    Q_PROPERTY(QString pendingDelete READ pendingDeleteTitle NOTIFY pendingDeleteChanged)
    /** The extract sheet open; null when none. */
    Q_PROPERTY(ChartExtractSheetModel *extractSheet READ extractSheet NOTIFY extractSheetChanged)

public:
    static constexpr char16_t kTermsLoadingText[] = u"Chargement des conditions…";
    static constexpr char16_t kTermsLinkText[] = u"Lisez les conditions complètes avec le bouton ci-dessous.";
    static constexpr qsizetype kTermsShownChars = 20'000;
    static constexpr char16_t kTermsUnreadText[] = u"Le texte des conditions n’est pas disponible ici.";

    /** Over the program's chart store, policy and synced UI state. */
    explicit ChartDownloadsModel(QObject *parent = nullptr);
    /** Without an extract centre the rows offer no extract; the sheet's weather zones come from `weather` when given. */
    ChartDownloadsModel(ChartStore &store, DownloadPolicyModel *policy, UiStateSync *synced,
                        ChartExtractCenter *extracts = nullptr, OfflineWeatherModel *weather = nullptr,
                        QObject *parent = nullptr);
    ~ChartDownloadsModel() override;

    [[nodiscard]] ChartDownloadRows *rows() const { return m_rows; }
    [[nodiscard]] bool empty() const;
    [[nodiscard]] QString blocked() const { return m_blocked; }
    [[nodiscard]] QString lastError() const;
    [[nodiscard]] ChartTermsText termsFor() const;
    [[nodiscard]] QString termsText() const { return m_termsText; }
    [[nodiscard]] QString pendingDeleteTitle() const;
    [[nodiscard]] ChartExtractSheetModel *extractSheet() const { return m_extractSheet; }

    /** When the list comes on screen: the network monitor, the accepted terms pulled, the catalogue fetched. */
    Q_INVOKABLE void load();
    /** The row's download (or resume) button: the terms sheet first when they wait, else the policy, then the download. */
    Q_INVOKABLE void download(const QString &id);
    /** The row's pause button. */
    Q_INVOKABLE void pause(const QString &id);
    /** The row's delete or abandon button: asks for the confirmation. */
    Q_INVOKABLE void requestDelete(const QString &id);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    /** The row's extract button: the terms sheet first when they wait, else the extract sheet. */
    Q_INVOKABLE void extract(const QString &id);
    /** The running extract's cancel button; nothing when it already ended. */
    Q_INVOKABLE void cancelExtract(const QString &file);
    /** The extract row's delete button: at once. */
    Q_INVOKABLE void deleteExtract(const QString &file);
    /** The row's size, asked once it shows. */
    Q_INVOKABLE void requestSize(const QString &id);
    /** The terms sheet's buttons. */
    Q_INVOKABLE void acceptTerms();
    Q_INVOKABLE void closeTerms();
    Q_INVOKABLE void openTermsPage();

Q_SIGNALS:
    void emptyChanged();
    void lastErrorChanged();
    void blockedChanged();
    void termsForChanged();
    void termsTextChanged();
    void pendingDeleteChanged();
    void extractSheetChanged();

private:
    [[nodiscard]] const ChartArchive *archive(const QString &id) const;
    [[nodiscard]] std::optional<QUrl> termsPage() const;
    [[nodiscard]] ChartArchiveRow row(const ChartArchive &archive, bool showTitle) const;
    void rebuild();
    void closeExtractSheet();
    void openTerms(const ChartArchive &archive);
    void setTermsText(const QString &text);

    QPointer<ChartStore> m_store;
    QPointer<DownloadPolicyModel> m_policy;
    UiStateSync *m_synced = nullptr;
    QPointer<ChartExtractCenter> m_extracts;
    QPointer<OfflineWeatherModel> m_weather;
    bool m_sharedWeather = false;
    QPointer<ChartExtractSheetModel> m_extractSheet;
    ChartDownloadRows *m_rows = nullptr;
    bool m_empty = true;
    QString m_lastError;
    QString m_blocked;
    std::optional<ChartArchive> m_termsFor;
    QString m_termsText;
    CancelToken m_termsFetch;
    std::optional<ChartArchive> m_pendingDelete;
    std::map<QString, qint64> m_sizes;
    std::set<QString> m_asked;
};
