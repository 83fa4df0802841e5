#include "Performance/PerfSailsModel.h"

#include "Core/Async.h"
#include "Core/Fmt.h"
#include "Core/PoolWork.h"
#include "Performance/PerfError.h"
#include "Performance/PerfGrids.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfWorkspaceStore.h"
#include "Performance/PerformanceScreenModel.h"
#include "Design/Color.h"
#include "Design/PLPalette.h"
#include "Design/PLSizeClass.h"
#include "Design/Theme.h"

#include <QtCore/QFile>

using namespace Qt::StringLiterals;

namespace {

/** Beyond this lightness a sail's colour takes dark codes. */
constexpr double kLightSail = 0.62;

/** The reader refuses a grid beyond 2 MB: one byte more is enough to tell it. */
constexpr qint64 kReadLimit = 2 * 1024 * 1024 + 1;

struct SailRead
{
    std::optional<QString> text;
    QString failure;
};

QString shownColor(const QString &hex)
{
    return Theme::shared().ownColor(hex);
}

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

int PerfSailCellsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cells.size());
}

QVariant PerfSailCellsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= m_cells.size() || m_columns <= 0)
        return {};
    const Cell &cell = m_cells[size_t(index.row())];
    switch (role) {
    case TextRole:
        return cell.text;
    case ColorsRole:
        return cell.colors;
    case CodeColorRole:
        return cell.codeColor;
    case FramedRole:
        return cell.framed;
    case LabelRole:
        return cell.label;
    case ColumnRole:
        return index.row() % m_columns;
    case RowRole:
        return index.row() / m_columns;
    default:
        return {};
    }
}

QHash<int, QByteArray> PerfSailCellsModel::roleNames() const
{
    return {{TextRole, "text"},       {ColorsRole, "colors"}, {CodeColorRole, "codeColor"}, {FramedRole, "framed"},
            {LabelRole, "cellLabel"}, {ColumnRole, "column"},   {RowRole, "row"}};
}

QColor PerfSailCellsModel::codeColor(const PLPalette &palette, const QStringList &colors)
{
    if (colors.isEmpty())
        return palette.inkMuted;
    // white on the sail's colour, dark where that colour is too light to read it
    return Color::fromHex(colors.front()).lightnessF() > kLightSail ? palette.darkInk : palette.overFill;
}

void PerfSailCellsModel::setCells(std::vector<Cell> cells, int columns)
{
    if (cells.size() != m_cells.size() || columns != m_columns) {
        beginResetModel();
        m_cells = std::move(cells);
        m_columns = columns;
        endResetModel();
        return;
    }
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (!(m_cells[i] == cells[i])) {
            m_cells[i] = std::move(cells[i]);
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
    }
}

PerfSailsModel::PerfSailsModel(QObject *parent)
    : QObject(parent)
    , m_exporter(new PerfExporter(this))
    , m_cells(new PerfSailCellsModel(this))
{
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] {
        refreshCells();
        Q_EMIT chartChanged();
    });
}

PerfSailsModel::PerfSailsModel(PerfWorkspaceStore &store, QObject *parent)
    : PerfSailsModel(parent)
{
    bind(store);
}

void PerfSailsModel::setScreen(PerformanceScreenModel *screen)
{
    if (screen == m_screen || m_store)
        return;
    m_screen = screen;
    if (screen)
        bind(screen->workspaceStore());
    Q_EMIT screenChanged();
}

void PerfSailsModel::bind(PerfWorkspaceStore &store)
{
    m_store = &store;
    connect(&store, &PerfWorkspaceStore::workspaceChanged, this, &PerfSailsModel::follow);
    connect(&store, &PerfWorkspaceStore::readyChanged, this, &PerfSailsModel::chartChanged);
    connect(&store, &PerfWorkspaceStore::savingChanged, this, &PerfSailsModel::chartChanged);
    follow();
}

void PerfSailsModel::follow()
{
    const PerfPolar &p = polar();
    if (p.tws != m_tws || p.twa != m_twa) {
        m_tws = p.tws;
        m_twa = p.twa;
        Q_EMIT axesChanged();
    }
    // the targets are the polar's: a painted chart keeps them
    if (!m_framedPolar || *m_framedPolar != p) {
        m_framedPolar = p;
        m_framed.assign(p.tws.size(), {});
        for (size_t c = 0; c < p.tws.size(); ++c)
            m_framed[c] = PerfSailRules::framedRows(p.twa, PerfMath::polarTargets(p, p.tws[c]));
    }
    ++m_revision;
    refreshCells();
    Q_EMIT chartChanged();
}

void PerfSailsModel::refreshCells()
{
    const int columns = twsCount();
    const int rows = twaCount();
    std::vector<PerfSailCellsModel::Cell> cells;
    cells.reserve(size_t(columns) * size_t(rows));
    // one colour a code for the whole grid, not one search a cell
    QHash<QString, QString> colors;
    for (const PerfSail &s : chart().sails)
        colors.insert(s.id, shownColor(PerfSailRules::colorOf(chart(), s.id)));
    const QString unknown = shownColor(PerfSailRules::kUnknownColor);
    const PLPalette &palette = Theme::shared().palette();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            PerfSailCellsModel::Cell cell;
            cell.text = cellText(c, r);
            if (const std::vector<QString> *codes = this->cell(c, r)) {
                for (const QString &code : *codes)
                    cell.colors << colors.value(code, unknown);
            }
            cell.codeColor = PerfSailCellsModel::codeColor(palette, cell.colors);
            cell.framed = cellFramed(c, r);
            cell.label = cellLabel(c, r);
            cells.push_back(std::move(cell));
        }
    }
    m_cells->setCells(std::move(cells), columns);
}

void PerfSailsModel::useFiles(FileDialogs::OpenOne openOne, PerfExporter *exporter)
{
    m_openOne = std::move(openOne);
    delete m_exporter;
    m_exporter = exporter;
    m_exporter->setParent(this);
}

#define PERF_SAILS_SETTER(name, member, type, chart)                                                                    \
    void PerfSailsModel::name(type value)                                                                              \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        Q_EMIT stateChanged();                                                                                         \
        if (chart) {                                                                                                   \
            ++m_revision;                                                                                              \
            Q_EMIT chartChanged();                                                                                     \
        }                                                                                                              \
    }

// the chips show the brush and the tool
PERF_SAILS_SETTER(setBrush, m_brush, const QString &, true)
PERF_SAILS_SETTER(setErase, m_erase, bool, true)
PERF_SAILS_SETTER(setAlternate, m_alternate, bool, false)
void PerfSailsModel::setShowTargets(bool on)
{
    if (on == m_showTargets)
        return;
    m_showTargets = on;
    Q_EMIT stateChanged();
    refreshCells();
}
PERF_SAILS_SETTER(setAdding, m_adding, bool, false)
PERF_SAILS_SETTER(setSailName, m_sailName, const QString &, false)
PERF_SAILS_SETTER(setRenameDraft, m_renameDraft, const QString &, false)

#undef PERF_SAILS_SETTER

bool PerfSailsModel::disabled() const
{
    return !m_store || !m_store->ready() || m_store->saving();
}

const PerfSailChart &PerfSailsModel::chart() const
{
    static const PerfSailChart none;
    return m_store ? m_store->workspace().sailchart : none;
}

const PerfPolar &PerfSailsModel::polar() const
{
    static const PerfPolar none;
    return m_store ? m_store->workspace().polar : none;
}

const PerfSail *PerfSailsModel::selected() const
{
    return PerfSailRules::selected(chart(), m_brush);
}

int PerfSailsModel::twsCount() const { return int(polar().tws.size()); }
int PerfSailsModel::twaCount() const { return int(polar().twa.size()); }

QStringList PerfSailsModel::twsLabels() const
{
    QStringList labels;
    for (const double tws : polar().tws)
        labels << Fmt::number(tws) + u" kn"_s;
    return labels;
}

QStringList PerfSailsModel::twaLabels() const
{
    QStringList labels;
    for (const double twa : polar().twa)
        labels << Fmt::measuredAngle(twa);
    return labels;
}

QList<PerfSailChip> PerfSailsModel::sails() const
{
    QList<PerfSailChip> chips;
    const PerfSail *brush = selected();
    for (const PerfSail &s : chart().sails) {
        chips.append(PerfSailChip{s.id, PerfMath::sailName(s), shownColor(PerfSailRules::colorOf(chart(), s.id)),
                                  !m_erase && brush && brush->id == s.id, QString(s.id + u' ' + PerfMath::sailName(s))});
    }
    return chips;
}

QList<PerfPresetRow> PerfSailsModel::presetRows() const
{
    QList<PerfPresetRow> rows;
    const PerfSailRules::Preset *active = PerfSailRules::activePreset(chart());
    const std::optional<QString> named = PerfMath::sailChartName(chart());
    for (const PerfSailRules::Preset &preset : PerfSailRules::presets()) {
        const bool on = active == &preset;
        rows.append(PerfPresetRow{preset.id, on ? named.value_or(preset.name) : preset.name,
                                  on ? preset.detail + u" · actif"_s : preset.detail, on});
    }
    return rows;
}

bool PerfSailsModel::customChart() const
{
    return PerfSailRules::activePreset(chart()) == nullptr;
}

QString PerfSailsModel::chartTitle() const
{
    return PerfMath::sailChartName(chart()).value_or(u"Nommer ce jeu"_s);
}

QString PerfSailsModel::sourceText() const
{
    return PerfMath::sourceLabel(chart().source);
}

const std::vector<QString> *PerfSailsModel::cell(int column, int row) const
{
    const auto &cells = chart().cells;
    if (column < 0 || row < 0 || size_t(column) >= cells.size() || size_t(row) >= cells[size_t(column)].size())
        return nullptr;
    return &cells[size_t(column)][size_t(row)];
}

QString PerfSailsModel::cellText(int column, int row, int /*revision*/) const
{
    const std::vector<QString> *codes = cell(column, row);
    if (!codes || codes->empty())
        return u"·"_s;
    return QStringList(codes->begin(), codes->end()).join(u" / "_s);
}

QVariantList PerfSailsModel::cellColors(int column, int row, int /*revision*/) const
{
    QVariantList colors;
    if (const std::vector<QString> *codes = cell(column, row)) {
        for (const QString &code : *codes)
            colors.append(shownColor(PerfSailRules::colorOf(chart(), code)));
    }
    return colors;
}

bool PerfSailsModel::cellFramed(int column, int row, int /*revision*/) const
{
    if (!m_showTargets || column < 0 || size_t(column) >= m_framed.size())
        return false;
    const std::vector<int> &rows = m_framed[size_t(column)];
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

QString PerfSailsModel::cellLabel(int column, int row, int /*revision*/) const
{
    const PerfPolar &p = polar();
    if (column < 0 || row < 0 || size_t(column) >= p.tws.size() || size_t(row) >= p.twa.size())
        return {};
    const std::vector<QString> *codes = cell(column, row);
    const QString sails = codes && !codes->empty() ? QStringList(codes->begin(), codes->end()).join(u" ou "_s) : u"aucune voile"_s;
    return Fmt::number(p.twa[size_t(row)]) + u" degrés, "_s + Fmt::number(p.tws[size_t(column)]) + u" nœuds : "_s + sails;
}

void PerfSailsModel::update(PerfSailChart next)
{
    PerfWorkspace workspace = m_store->workspace();
    workspace.sailchart = std::move(next);
    m_store->change(std::move(workspace));
}

void PerfSailsModel::replace(PerfSailChart next)
{
    setBrush(next.sails.empty() ? QString() : next.sails.front().id);
    update(std::move(next));
}

void PerfSailsModel::band(int column, int row)
{
    if (disabled())
        return;
    const std::optional<int> c = column < 0 ? std::nullopt : std::optional<int>(column);
    const std::optional<int> r = row < 0 ? std::nullopt : std::optional<int>(row);
    update(PerfSailRules::band(chart(), c, r, selected(), {m_erase, m_alternate}));
}

void PerfSailsModel::pickSail(const QString &id)
{
    setBrush(id);
    setErase(false);
}

void PerfSailsModel::addSail()
{
    if (disabled())
        return;
    const std::optional<QString> code = PerfSailRules::newSailCode(m_sailName, chart());
    if (!code) {
        m_store->setNotice(PerfNotice{PerfSailRules::kCodeRefused, true});
        return;
    }
    update(PerfSailRules::withSail(chart(), *code));
    setBrush(*code);
    setSailName(QString());
    setAdding(false);
}

void PerfSailsModel::startRename(const QString &target)
{
    m_renaming = target;
    if (target == PerfSailRules::kChartTarget) {
        const PerfSailRules::Preset *preset = PerfSailRules::activePreset(chart());
        m_renameDraft = chart().name.value_or(preset ? preset->name : QString());
    } else {
        const auto sail = std::find_if(chart().sails.begin(), chart().sails.end(), [&](const PerfSail &s) { return s.id == target; });
        m_renameDraft = sail != chart().sails.end() ? sail->name : QString();
    }
    Q_EMIT stateChanged();
}

void PerfSailsModel::commitRename()
{
    if (disabled())
        return;
    const std::optional<QString> target = std::exchange(m_renaming, std::nullopt);
    Q_EMIT stateChanged();
    update(PerfSailRules::renamed(chart(), target, m_renameDraft));
}

void PerfSailsModel::cancelRename()
{
    m_renaming.reset();
    Q_EMIT stateChanged();
}

void PerfSailsModel::choosePreset(const QString &id)
{
    if (disabled())
        return;
    const auto &presets = PerfSailRules::presets();
    if (std::none_of(presets.begin(), presets.end(), [&](const PerfSailRules::Preset &p) { return p.id == id; }))
        return;
    replace(PerfMath::createSailChart(polar(), id));
}

bool PerfSailsModel::regular(double width) const
{
    return PLSizeClass::regular(width);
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
    if (disabled())
        co_return false;
    const QPointer<PerfSailsModel> self(this);
    auto work = [path] { return readGrid(path); };
    QCoro::Task<SailRead> reading = PoolWork::run(std::move(work));
    const SailRead read = co_await std::move(reading);
    if (!self)
        co_return false;
    if (!read.text) {
        m_store->setNotice(PerfNotice{read.failure, true});
        co_return false;
    }
    try {
        replace(PerfMath::parseSailChart(*read.text, polar()));
    } catch (const PerfError &error) {
        m_store->setNotice(PerfNotice{error.message(), true});
        co_return false;
    } catch (const std::exception &) {
        m_store->setNotice(PerfNotice{u"Le fichier ne contient pas de grille exploitable."_s, true});
        co_return false;
    }
    co_return true;
}

void PerfSailsModel::exportChart()
{
    PerfExport file;
    file.name = PerfSailRules::exportName(polar().name);
    file.data = PerfMath::exportSailChart(polar(), chart()).toUtf8();
    m_exporter->offer(std::move(file));
}
