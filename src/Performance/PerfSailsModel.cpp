#include "Performance/PerfSailsModel.h"

#include "Core/Async.h"
#include "Performance/PerfError.h"
#include "Performance/PerfGrids.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfWorkspaceStore.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFile>

using namespace Qt::StringLiterals;

namespace {

/** The reader refuses a grid beyond 2 MB: one byte more is enough to tell it. */
constexpr qint64 kReadLimit = 2 * 1024 * 1024 + 1;

struct SailRead
{
    std::optional<QString> text;
    QString failure;
};

SailRead readGrid(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, u"Impossible de lire ce fichier."_s};
    const QByteArray bytes = file.read(kReadLimit);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, u"Impossible de lire ce fichier."_s};
    // invalid sequences are replaced, never refused
    return {QString::fromUtf8(bytes), {}};
}

} // namespace

PerfSailsModel::PerfSailsModel(PerfWorkspaceStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_exporter(new PerfExporter(this))
{
}

void PerfSailsModel::useFiles(FileDialogs::OpenOne openOne, PerfExporter *exporter)
{
    m_openOne = std::move(openOne);
    delete m_exporter;
    m_exporter = exporter;
    m_exporter->setParent(this);
}

const PerfSailChart &PerfSailsModel::chart() const
{
    return m_store.workspace().sailchart;
}

const PerfSail *PerfSailsModel::selected() const
{
    return PerfSailRules::selected(chart(), brush);
}

std::vector<std::vector<int>> PerfSailsModel::framedRows() const
{
    const PerfPolar &polar = m_store.workspace().polar;
    std::vector<std::vector<int>> rows(polar.tws.size());
    if (!showTargets)
        return rows;
    for (size_t c = 0; c < polar.tws.size(); ++c)
        rows[c] = PerfSailRules::framedRows(polar.twa, PerfMath::polarTargets(polar, polar.tws[c]));
    return rows;
}

void PerfSailsModel::update(PerfSailChart next)
{
    PerfWorkspace workspace = m_store.workspace();
    workspace.sailchart = std::move(next);
    m_store.change(std::move(workspace));
}

void PerfSailsModel::replace(PerfSailChart next)
{
    brush = next.sails.empty() ? QString() : next.sails.front().id;
    update(std::move(next));
}

void PerfSailsModel::band(int column, int row)
{
    if (!m_store.ready() || m_store.saving())
        return;
    const std::optional<int> c = column < 0 ? std::nullopt : std::optional<int>(column);
    const std::optional<int> r = row < 0 ? std::nullopt : std::optional<int>(row);
    update(PerfSailRules::band(chart(), c, r, selected(), {erase, alternate}));
}

void PerfSailsModel::addSail()
{
    if (!m_store.ready() || m_store.saving())
        return;
    const std::optional<QString> code = PerfSailRules::newSailCode(sailName, chart());
    if (!code) {
        m_store.setNotice(PerfNotice{PerfSailRules::kCodeRefused, true});
        return;
    }
    update(PerfSailRules::withSail(chart(), *code));
    brush = *code;
    sailName.clear();
    adding = false;
}

void PerfSailsModel::startRename(const QString &target)
{
    renaming = target;
    if (target == PerfSailRules::kChartTarget) {
        const PerfSailRules::Preset *preset = PerfSailRules::activePreset(chart());
        renameDraft = chart().name.value_or(preset ? preset->name : QString());
        return;
    }
    const auto sail = std::find_if(chart().sails.begin(), chart().sails.end(), [&](const PerfSail &s) { return s.id == target; });
    renameDraft = sail != chart().sails.end() ? sail->name : QString();
}

void PerfSailsModel::commitRename()
{
    if (!m_store.ready() || m_store.saving())
        return;
    const std::optional<QString> target = std::exchange(renaming, std::nullopt);
    update(PerfSailRules::renamed(chart(), target, renameDraft));
}

void PerfSailsModel::choosePreset(const QString &id)
{
    if (!m_store.ready() || m_store.saving())
        return;
    const auto &presets = PerfSailRules::presets();
    if (std::none_of(presets.begin(), presets.end(), [&](const PerfSailRules::Preset &p) { return p.id == id; }))
        return;
    replace(PerfMath::createSailChart(m_store.workspace().polar, id));
}

void PerfSailsModel::chooseImport()
{
    const QPointer<PerfSailsModel> self(this);
    const QStringList filters{u"Grilles de voiles (*.sail *.txt *.csv)"_s, u"Tous les fichiers (*)"_s};
    m_openOne(u"Importer un Sailchart"_s, QString(), filters, [self](const std::optional<QString> &path) {
        if (self && path)
            Async::spawn([](QPointer<PerfSailsModel> model, QString chosen) -> QCoro::Task<> {
                if (model)
                    (void)co_await model->importFile(chosen);
            }(self, *path));
    });
}

QCoro::Task<bool> PerfSailsModel::importFile(QString path)
{
    const QPointer<PerfSailsModel> self(this);
    auto work = [path] { return readGrid(path); };
    QFuture<SailRead> reading = QtConcurrent::run(std::move(work));
    const SailRead read = co_await reading;
    if (!self)
        co_return false;
    if (!read.text) {
        m_store.setNotice(PerfNotice{read.failure, true});
        co_return false;
    }
    try {
        replace(PerfMath::parseSailChart(*read.text, m_store.workspace().polar));
    } catch (const PerfError &error) {
        m_store.setNotice(PerfNotice{error.message(), true});
        co_return false;
    } catch (const std::exception &) {
        m_store.setNotice(PerfNotice{u"Le fichier ne contient pas de grille exploitable."_s, true});
        co_return false;
    }
    co_return true;
}

void PerfSailsModel::exportChart()
{
    const PerfWorkspace &workspace = m_store.workspace();
    PerfExport file;
    file.name = PerfSailRules::exportName(workspace.polar.name);
    file.data = PerfMath::exportSailChart(workspace.polar, workspace.sailchart).toUtf8();
    m_exporter->offer(std::move(file));
}
