#include "Logbook/LogbookExportSheetModel.h"

#include "Core/Async.h"
#include "Core/AtomicFile.h"
#include "Core/PoolWork.h"
#include "Logbook/LogbookJournalModel.h"
#include "Logbook/LogbookRules.h"

#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>

namespace {

const QString kSheetDash = QStringLiteral("—");

/** The identity's eight fields in the sheet's order, with their labels. */
struct SheetProfileField
{
    const char16_t *label;
    QString LogbookVesselProfile::*text;
};

const SheetProfileField kSheetProfileFields[] = {
    {u"Nom", &LogbookVesselProfile::name},
    {u"MMSI", nullptr},
    {u"Immatriculation", &LogbookVesselProfile::registration},
    {u"Indicatif radio", &LogbookVesselProfile::callSign},
    {u"Port d’attache", &LogbookVesselProfile::homePort},
    {u"Pavillon", &LogbookVesselProfile::flag},
    {u"Type", &LogbookVesselProfile::vesselType},
    {u"Longueur (m)", &LogbookVesselProfile::lengthM},
};

} // namespace

LogbookExportSheetModel::LogbookExportSheetModel(LogbookJournalModel &model, std::vector<LogbookTracePoint> trace,
                                                 QObject *parent)
    : LogbookExportSheetModel(model, std::move(trace),
                              Services{FileDialogs::saveOne, [](const QUrl &url) { return QDesktopServices::openUrl(url); },
                                       [](const QString &text) {
                                           if (QClipboard *clipboard = QGuiApplication::clipboard())
                                               clipboard->setText(text);
                                       }},
                              parent)
{
}

LogbookExportSheetModel::LogbookExportSheetModel(LogbookJournalModel &model, std::vector<LogbookTracePoint> trace,
                                                 Services services, QObject *parent)
    : QObject(parent)
    , m_model(&model)
    , m_trace(std::move(trace))
    , m_services(std::move(services))
{
    if (const auto &journal = model.journal()) {
        if (journal->voyage) {
            m_sheet = journal->voyage->sheet;
            m_prefilled = journal->voyage->prefilledFrom.has_value() && !journal->voyage->saved;
        }
        m_profile = journal->profile;
    }
}

LogbookExportSheetModel::~LogbookExportSheetModel()
{
    m_export.cancel();
}

QString LogbookExportSheetModel::title() const
{
    return QStringLiteral("Livre de bord · ") + (m_model ? m_model->title() : QString());
}

QList<LogbookProfileRow> LogbookExportSheetModel::profileRows() const
{
    QList<LogbookProfileRow> rows;
    for (const SheetProfileField &field : kSheetProfileFields) {
        QString text;
        QString value;
        if (field.text) {
            text = m_profile.*field.text;
            value = text.isEmpty() ? kSheetDash : text;
        } else {
            text = m_profile.mmsi.value_or(QString());
            value = m_profile.mmsi ? *m_profile.mmsi : QStringLiteral("non renseigné");
        }
        rows.push_back({.label = QString::fromUtf16(field.label), .value = value, .text = text});
    }
    return rows;
}

QList<LogbookCrewRow> LogbookExportSheetModel::crewRows() const
{
    QList<LogbookCrewRow> rows;
    for (size_t i = 0; i < m_sheet.crew.size(); ++i) {
        const QString n = QString::number(i + 1);
        rows.push_back({.name = m_sheet.crew[i].name,
                        .role = m_sheet.crew[i].role,
                        .nameLabel = QString(QStringLiteral("Équipier ") + n),
                        .roleLabel = QString(QStringLiteral("Rôle de l’équipier ") + n),
                        .removeLabel = QString(QStringLiteral("Retirer l’équipier ") + n)});
    }
    return rows;
}

QString LogbookExportSheetModel::generateLabel() const
{
    return m_busy ? QStringLiteral("Préparation…") : QStringLiteral("Générer le PDF");
}

QString LogbookExportSheetModel::resultFileName() const
{
    return m_resultPath ? QFileInfo(*m_resultPath).fileName() : QString();
}

QString LogbookExportSheetModel::setVoyageText(const QString &field, const QString &text)
{
    QString *target = nullptr;
    int limit = kPortLimit;
    if (field == u"departurePort")
        target = &m_sheet.departurePort;
    else if (field == u"destination")
        target = &m_sheet.destination;
    else if (field == u"skipper")
        target = &m_sheet.skipper;
    else if (field == u"notes")
        target = &m_sheet.notes, limit = kNotesLimit;
    if (!target)
        return {};
    const QString kept = LogbookRules::firstCharacters(text, limit);
    if (*target != kept) {
        *target = kept;
        Q_EMIT sheetChanged();
    }
    return kept;
}

QString LogbookExportSheetModel::setCrewName(int index, const QString &text)
{
    if (index < 0 || index >= int(m_sheet.crew.size()))
        return {};
    const QString kept = LogbookRules::firstCharacters(text, kNameLimit);
    if (m_sheet.crew[size_t(index)].name != kept) {
        m_sheet.crew[size_t(index)].name = kept;
        Q_EMIT sheetChanged();
    }
    return kept;
}

QString LogbookExportSheetModel::setCrewRole(int index, const QString &text)
{
    if (index < 0 || index >= int(m_sheet.crew.size()))
        return {};
    const QString kept = LogbookRules::firstCharacters(text, kRoleLimit);
    if (m_sheet.crew[size_t(index)].role != kept) {
        m_sheet.crew[size_t(index)].role = kept;
        Q_EMIT sheetChanged();
    }
    return kept;
}

void LogbookExportSheetModel::addCrewMember()
{
    if (!canAddCrew())
        return;
    m_sheet.crew.push_back({});
    Q_EMIT sheetChanged();
    Q_EMIT crewChanged();
}

void LogbookExportSheetModel::removeCrewMember(int index)
{
    if (index < 0 || index >= int(m_sheet.crew.size()))
        return;
    m_sheet.crew.erase(m_sheet.crew.begin() + index);
    Q_EMIT sheetChanged();
    Q_EMIT crewChanged();
}

void LogbookExportSheetModel::editProfile()
{
    if (m_editingProfile)
        return;
    m_editingProfile = true;
    Q_EMIT stateChanged();
}

void LogbookExportSheetModel::setProfileText(int index, const QString &text)
{
    if (index < 0 || index >= int(std::size(kSheetProfileFields)))
        return;
    const SheetProfileField &field = kSheetProfileFields[index];
    LogbookVesselProfile edited = m_profile;
    if (field.text)
        edited.*field.text = text;
    else
        edited.mmsi = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    if (edited == m_profile)
        return;
    m_profile = std::move(edited);
    Q_EMIT profileChanged();
}

void LogbookExportSheetModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT stateChanged();
}

void LogbookExportSheetModel::saveProfile()
{
    if (m_busy || !m_model)
        return;
    setBusy(true);
    const QPointer<LogbookExportSheetModel> self(this);
    Async::spawn([](QPointer<LogbookExportSheetModel> sheet, QPointer<LogbookJournalModel> model,
                    LogbookVesselProfile profile) -> QCoro::Task<> {
        std::optional<QString> failure = LogbookJournalModel::kSaveFailedText;
        if (model) {
            QCoro::Task<std::optional<QString>> saving = model->saveProfile(std::move(profile));
            failure = co_await std::move(saving);
        }
        if (!sheet)
            co_return;
        sheet->m_error = failure;
        sheet->m_busy = false;
        if (!failure)
            sheet->m_editingProfile = false;
        Q_EMIT sheet->stateChanged();
    }(self, m_model, m_profile));
}

void LogbookExportSheetModel::generate()
{
    if (m_busy || !m_model)
        return;
    m_export.cancel();
    m_export = CancelToken();
    m_busy = true;
    m_error.reset();
    m_resultPath.reset();
    m_fingerprint.clear();
    Q_EMIT stateChanged();
    const QPointer<LogbookExportSheetModel> self(this);
    Async::spawn([](QPointer<LogbookExportSheetModel> sheet, QPointer<LogbookJournalModel> model,
                    LogbookVoyageSheet voyage, std::vector<LogbookTracePoint> trace, CancelToken cancel) -> QCoro::Task<> {
        std::optional<LogbookJournalModel::ExportResult> result;
        try {
            if (!model)
                throw CancelledError();
            QCoro::Task<LogbookJournalModel::ExportResult> exporting = model->exportPDF(
                std::move(voyage), std::move(trace),
                [sheet](const QString &text) {
                    if (!sheet || text == sheet->m_status)
                        return;
                    sheet->m_status = text;
                    Q_EMIT sheet->stateChanged();
                },
                cancel);
            result = co_await std::move(exporting);
        } catch (...) {
            // Any failure reads the same to the crew; a cancelled export left the sheet.
        }
        if (!sheet || cancel.isCancelled())
            co_return;
        sheet->m_busy = false;
        if (result) {
            sheet->m_resultPath = result->path;
            sheet->m_fingerprint = result->fingerprint;
            sheet->m_status = result->status;
        } else {
            sheet->m_error = kFailureText;
            sheet->m_status.clear();
        }
        Q_EMIT sheet->stateChanged();
    }(self, m_model, m_sheet, m_trace, m_export));
}

void LogbookExportSheetModel::close()
{
    m_export.cancel();
    if (m_busy) {
        m_busy = false;
        m_status.clear();
        Q_EMIT stateChanged();
    }
    Q_EMIT closed();
}

void LogbookExportSheetModel::openPDF()
{
    if (m_resultPath && m_services.open)
        (void)m_services.open(QUrl::fromLocalFile(*m_resultPath));
}

void LogbookExportSheetModel::saveCopy()
{
    if (!m_resultPath || !m_services.saveFile)
        return;
    const QString source = *m_resultPath;
    const QPointer<LogbookExportSheetModel> self(this);
    m_services.saveFile(kSaveTitle, QFileInfo(source).fileName(), {QStringLiteral("PDF (*.pdf)")},
                        [self, source](const std::optional<QString> &path) {
                            if (!path || *path == source)
                                return;
                            Async::spawn([](QPointer<LogbookExportSheetModel> sheet, QString from,
                                            QString to) -> QCoro::Task<> {
                                // The copy the user asked for is made even when the sheet went meanwhile.
                                QCoro::Task<bool> copying = PoolWork::run([from, to] {
                                    const auto bytes = AtomicFile::read(from);
                                    return bytes && !bytes->isEmpty() && AtomicFile::write(to, *bytes);
                                });
                                const bool copied = co_await std::move(copying);
                                if (!sheet || copied)
                                    co_return;
                                sheet->m_error = kCopyFailedText;
                                Q_EMIT sheet->stateChanged();
                            }(self, source, *path));
                        });
}

void LogbookExportSheetModel::copyFingerprint()
{
    if (!m_fingerprint.isEmpty() && m_services.copyText)
        m_services.copyText(m_fingerprint);
}
