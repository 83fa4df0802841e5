/*
 * Turns one year's maintenance money into texts, bar fills, pie sectors and colours for the budget
 * tab, and runs the sheet that edits its budgets. Pure rules do the formatting and geometry, and
 * the models feed them from the store. A new store snapshot resets the invoice list and recomputes
 * the cached figures of the year, then one signal makes the view read them again. Pie and legend
 * walk the same category list, so an entry's index ties its sector, line and colour together. The
 * sheet works the other way: typed text is checked, saved through the store, and a failure is
 * written back on its row.
 */
#include "Maintenance/MaintBudget.h"

#include "Core/Async.h"
#include "Core/Fmt.h"
#include "Design/Color.h"
#include "Maintenance/MaintFormat.h"
#include "Maintenance/MaintStore.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

// ---- MaintBudgetRules ----

MaintBudgetRules::Summary MaintBudgetRules::summary(const MaintLogic::Financials &f, int year)
{
    // A budget of zero counts as not set: hasBudget then switches the texts to their "à définir"
    // forms and keeps the division below from running on a zero divisor.
    Summary s;
    const bool hasBudget = f.budget > MaintMoney();
    s.title = u"Budget global "_s + QString::number(year);
    s.spent = MaintFormat::euro(f.spent);
    s.budgetLine = u"dépensés sur "_s + (hasBudget ? MaintFormat::euro(f.budget) : u"un budget à définir"_s);
    // The bar stops at full: 1 625 € of 6 500 € gives 0.25, while 7 000 € of 6 500 € gives 1 and
    // leaves the excess to overBudget.
    s.progress = hasBudget ? std::clamp(double(f.spent.cents) / double(f.budget.cents), 0.0, 1.0) : 0;
    if (!std::isfinite(s.progress))
        s.progress = 0;
    // Strictly more: spending that equals the budget exactly fills the bar without marking it as
    // over.
    s.overBudget = hasBudget && f.spent > f.budget;
    s.firstLabel = hasBudget ? u"Reste disponible"_s : u"Budget annuel"_s;
    s.firstValue = hasBudget ? MaintFormat::euro(f.remaining) : u"À définir"_s;
    s.firstDanger = f.remaining < MaintMoney();
    s.forecast = MaintFormat::euro(f.forecast);
    return s;
}

// Unlike the bar, the written share may pass 100: 504 € of 1 200 € gives "42 %" and 0.42, while 1
// 512 € gives "126 %", a full bar and over set.
MaintBudgetRules::FamilyTile MaintBudgetRules::familyTile(const MaintLogic::FamilyValue &value)
{
    FamilyTile tile;
    tile.family = value.family;
    const bool hasEnvelope = value.budget > MaintMoney();
    tile.spent = MaintFormat::euro(value.spent);
    tile.budgetLine = hasEnvelope ? u"sur "_s + MaintFormat::euro(value.budget) : u"Budget non défini"_s;
    tile.over = hasEnvelope && value.spent > value.budget;
    if (hasEnvelope) {
        // Rounded to a whole percent for the text only. 1 204 € of 1 200 € reads "100 %" yet is
        // over, because over compares the amounts themselves.
        const double share = std::round(double(value.spent.cents) * 100 / double(value.budget.cents));
        // A tiny envelope can make the share enormous, so the text is capped to keep a bounded
        // length.
        if (!std::isfinite(share) || share > kMaxShownShare)
            tile.share = u"> "_s + Fmt::percentScaled(kMaxShownShare);
        else
            tile.share = Fmt::percentScaled(share);
        tile.progress = std::clamp(double(value.spent.cents) / double(value.budget.cents), 0.0, 1.0);
        if (!std::isfinite(tile.progress))
            tile.progress = 0;
    } else {
        tile.share = u"À définir"_s;
    }
    return tile;
}

// Works in two passes: the first totals the drawable values, the second lays them out. With {3,
// -1, 1} and radius 90 the shares are 270° and 90°, the gap about 0.64°, the middles 135° and
// 315°, and the positions 0 and 2, since the skipped value still uses up position 1.
std::vector<MaintBudgetRules::PieSector> MaintBudgetRules::pieSectors(const std::vector<double> &values, double radius)
{
    double total = 0;
    int shown = 0;
    for (double v : values) {
        if (std::isfinite(v) && v > 0) {
            total += v;
            ++shown;
        }
    }
    std::vector<PieSector> sectors;
    // Nothing drawable, or a sum that overflowed to infinity, gives an empty pie; dividing by such
    // a total would yield meaningless shares.
    if (shown == 0 || !std::isfinite(total))
        return sectors;
    sectors.reserve(static_cast<size_t>(shown));
    // One point of arc at the rim, shared by the two sectors it parts.
    const double gap = radius > 0 ? 180 / (std::numbers::pi * radius) : 0;
    // Where the next entry's full share begins. It advances by the share and not by the drawn
    // span, so neither gaps nor widened slivers shift the entries that follow.
    double at = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        if (!std::isfinite(v) || v <= 0)
            continue;
        const double share = v / total * 360;
        PieSector sector;
        sector.position = static_cast<int>(i);
        sector.middle = at + share / 2;
        // A lone entry has no neighbour to be parted from, so it takes no gap; paint() recognises
        // the exact 360 and draws a full disc.
        if (shown == 1) {
            sector.start = 0;
            sector.span = 360;
        } else {
            // Half the gap comes off each side because the span is centred on the share. A share
            // of 0.36° is widened to 1.5° and may then reach over its neighbours' edges.
            sector.span = std::max(share - gap, kMinSliverDegrees);
            sector.start = sector.middle - sector.span / 2;
        }
        sectors.push_back(sector);
        at += share;
    }
    return sectors;
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The order matters: pieColor() picks by index.
const std::vector<QColor> &MaintBudgetRules::piePalette()
{
    static const std::vector<QColor> colors = [] {
        std::vector<QColor> list;
        for (const char *hex : {"#0ea5e9", "#10b981", "#f59e0b", "#8b5cf6", "#f43f5e", "#06b6d4", "#6366f1", "#84cc16",
                                "#64748b", "#ec4899"})
            list.emplace_back(Color::fromHex(QString::fromLatin1(hex)));
        return list;
    }();
    return colors;
}

QColor MaintBudgetRules::pieColor(int position, const PLPalette &palette)
{
    const int at = std::max(position, 0);
    QColor faded = palette.brand;
    faded.setAlphaF(static_cast<float>(1 - 0.15 * (at % 5)));
    const std::vector<QColor> &colors = piePalette();
    return palette.ownColorOr(colors[static_cast<size_t>(at) % colors.size()], faded);
}

// ---- MaintPieChart ----

MaintPieChart::MaintPieChart(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Values and palette share this signal, so a change of either one repaints the pie.
    connect(this, &MaintPieChart::changed, this, [this] { update(); });
}

QVariantList MaintPieChart::values() const
{
    QVariantList list;
    list.reserve(static_cast<qsizetype>(m_values.size()));
    for (double v : m_values)
        list.append(v);
    return list;
}

// An element that doesn't convert to a number becomes 0 and is kept: pieSectors() skips it, and
// the later entries hold on to their positions and colours.
void MaintPieChart::setValues(const QVariantList &values)
{
    std::vector<double> read;
    read.reserve(static_cast<size_t>(values.size()));
    for (const QVariant &v : values)
        read.push_back(v.toDouble());
    setValues(std::move(read));
}

void MaintPieChart::setValues(std::vector<double> values)
{
    // Equal values cause no signal and no repaint. A list holding a NaN never equals itself, so
    // setting it again does signal.
    if (values == m_values)
        return;
    m_values = std::move(values);
    Q_EMIT changed();
}

// The disc is centred in the item with the shorter side as its diameter: in 200 × 120 it has
// radius 60 and starts at x = 40. That radius also sets the gap in degrees, so the sectors are
// worked out again at each paint.
void MaintPieChart::paint(QPainter *painter)
{
    const double side = std::min(width(), height());
    if (side <= 0)
        return;
    const double radius = side / 2;
    const QRectF disc((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const MaintBudgetRules::PieSector &sector : MaintBudgetRules::pieSectors(m_values, radius)) {
        painter->setBrush(MaintBudgetRules::pieColor(sector.position, m_palette));
        if (sector.span >= 360) {
            painter->drawEllipse(disc);
            continue;
        }
        // Qt counts from three o'clock, anticlockwise, in sixteenths of a degree.
        const int startAngle = static_cast<int>(std::lround((90 - sector.start - sector.span) * 16));
        // A positive span runs anticlockwise, so startAngle is the sector's clockwise end. Start 0
        // with span 90 gives startAngle 0 and spanAngle 1440, the quarter from three o'clock back
        // up to twelve.
        const int spanAngle = static_cast<int>(std::lround(sector.span * 16));
        painter->drawPie(disc, startAngle, spanAngle);
    }
}

// ---- MaintInvoiceListModel ----

MaintInvoiceListModel::MaintInvoiceListModel(MaintStore &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
    // The count is held here rather than read live, so that views see it change only inside a
    // model reset, even though the store's log has already been replaced by then.
    m_count = static_cast<int>(store.data().invoices.size());
    connect(&store, &MaintStore::snapshotChanged, this, [this] {
        beginResetModel();
        m_count = static_cast<int>(m_store.data().invoices.size());
        endResetModel();
        // Sent after the reset has ended, so a handler that reads rows on this signal finds the
        // new ones.
        Q_EMIT countChanged();
    });
}

int MaintInvoiceListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, and only the invalid root index reports the invoices.
    return parent.isValid() ? 0 : m_count;
}

// Reads the store's current log at each call and checks the row against that log's size, not
// m_count, so a row the log no longer has gives an empty value instead of an access past the end.
QVariant MaintInvoiceListModel::data(const QModelIndex &index, int role) const
{
    const MaintSnapshot &log = m_store.data();
    if (!index.isValid() || index.row() >= static_cast<int>(log.invoices.size()))
        return {};
    const MaintInvoice &invoice = log.invoices[static_cast<size_t>(index.row())];
    switch (role) {
    case IdRole:
        return invoice.id;
    case VendorRole:
        return invoice.vendor;
    case NumberLineRole:
        return QString((invoice.invoiceNumber.isEmpty() ? u"Sans numéro"_s : invoice.invoiceNumber) + u" · "_s
                       + MaintFormat::shortDate(invoice.invoiceDate));
    case KindLineRole: {
        QString line = MaintVocabulary::label(invoice.family) + u" · "_s + MaintVocabulary::label(invoice.category);
        if (invoice.ticketId) {
            const auto ticket = std::find_if(log.tickets.begin(), log.tickets.end(),
                                             [&](const MaintTicket &t) { return t.id == *invoice.ticketId; });
            // An invoice can name a ticket that isn't in the log; the line then simply ends after
            // the category.
            if (ticket != log.tickets.end())
                line += u" · "_s + ticket->title;
        }
        return line;
    }
    case NotesRole:
        return invoice.notes;
    case AmountRole:
        return MaintFormat::euro(invoice.amount);
    case HasDocumentRole:
        return !invoice.documentUrl.isEmpty();
    default:
        return {};
    }
}

// QML delegates bind to these names as text, so renaming one here means renaming it in the
// delegates too.
QHash<int, QByteArray> MaintInvoiceListModel::roleNames() const
{
    return {{IdRole, "invoiceId"},          {VendorRole, "vendor"}, {NumberLineRole, "numberLine"},
            {KindLineRole, "kindLine"},     {NotesRole, "notes"},   {AmountRole, "amount"},
            {HasDocumentRole, "hasDocument"}};
}

// ---- MaintBudgetModel ----

MaintBudgetModel::MaintBudgetModel(MaintStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_invoices(store)
{
    // Nothing is computed yet: the figures stay at their defaults until setYear() or the next
    // snapshot. m_invoices connected to the same signal earlier, during its own construction, so
    // the list is already reset when changed() goes out.
    connect(&store, &MaintStore::snapshotChanged, this, &MaintBudgetModel::recompute);
}

void MaintBudgetModel::setYear(int year)
{
    if (year == m_year)
        return;
    m_year = year;
    recompute();
}

// The figures must be replaced before the signal, as the bindings it wakes read m_financials
// through the getters at once.
void MaintBudgetModel::recompute()
{
    m_financials = MaintLogic::financials(m_store.data(), m_year);
    Q_EMIT changed();
}

MaintBudgetRules::Summary MaintBudgetModel::summary() const
{
    return MaintBudgetRules::summary(m_financials, m_year);
}

QString MaintBudgetModel::domainNote() const
{
    return u"Répartition du réalisé en "_s + QString::number(m_year) + u'.';
}

QString MaintBudgetModel::domainEmpty() const
{
    return m_financials.byCategory.empty() ? u"Aucune dépense enregistrée en "_s + QString::number(m_year) + u'.'
                                           : QString();
}

QVariantList MaintBudgetModel::pieValues() const
{
    QVariantList list;
    for (const MaintLogic::CategoryValue &entry : m_financials.byCategory)
        list.append(entry.value.euros());
    return list;
}

// Positions count every category entry, including one of zero that the pie doesn't draw, so that
// each legend dot gets the colour of its own sector.
QList<MaintLegendEntry> MaintBudgetModel::legend() const
{
    QList<MaintLegendEntry> list;
    int position = 0;
    for (const MaintLogic::CategoryValue &entry : m_financials.byCategory) {
        list.append({.position = position++,
                     .category = MaintVocabulary::rawValue(entry.category),
                     .label = MaintVocabulary::label(entry.category),
                     .amount = MaintFormat::euro(entry.value)});
    }
    return list;
}

QString MaintBudgetModel::familyNote() const
{
    return u"Réalisé et enveloppes annuelles pour "_s + QString::number(m_year) + u'.';
}

QList<MaintFamilyTileText> MaintBudgetModel::families() const
{
    QList<MaintFamilyTileText> list;
    for (const MaintLogic::FamilyValue &value : m_financials.byFamily) {
        const MaintBudgetRules::FamilyTile tile = MaintBudgetRules::familyTile(value);
        list.append({.family = MaintVocabulary::rawValue(tile.family),
                     .label = MaintVocabulary::label(tile.family),
                     .share = tile.share,
                     .spent = tile.spent,
                     .budgetLine = tile.budgetLine,
                     .progress = tile.progress,
                     .over = tile.over});
    }
    return list;
}

// Counts the store's invoices directly, whatever the year; recompute() still announces it, since
// it runs at every snapshot.
QString MaintBudgetModel::invoicesTitle() const
{
    return u"Factures ("_s + QString::number(m_store.data().invoices.size()) + u')';
}

// ---- MaintBudgetSettingsFormModel ----

MaintBudgetSettingsFormModel::MaintBudgetSettingsFormModel(MaintStore &store, int year,
                                                           const MaintLogic::Financials &financials, QObject *parent)
    : MaintFormModel(store, false, {u"Budget & prévisions"_s, u"Terminer"_s, {}, {}}, parent)
    , m_year(year)
{
    // An amount of zero shows as an empty field, the counterpart of amount(), which reads an empty
    // field as zero.
    const auto text = [](MaintMoney amount) { return amount > MaintMoney() ? MaintFormat::field(amount.euros()) : QString(); };
    m_budget.text = text(financials.budget);
    for (const MaintLogic::FamilyValue &value : financials.byFamily) {
        // Rows are found by the family's enum number, here and throughout the sheet, so each
        // family's number must stay below the size of m_rows.
        Row &row = m_rows[static_cast<size_t>(value.family)];
        row.text = text(value.budget);
        row.spent = value.spent;
    }
}

QString MaintBudgetSettingsFormModel::budgetHeader() const
{
    return u"Budget global "_s + QString::number(m_year);
}

QString MaintBudgetSettingsFormModel::familiesHeader() const
{
    return u"Prévision par famille · "_s + QString::number(m_year);
}

void MaintBudgetSettingsFormModel::setBudget(const QString &text)
{
    assign(m_budget.text, text);
}

QList<MaintBudgetFamilyRow> MaintBudgetSettingsFormModel::rows() const
{
    QList<MaintBudgetFamilyRow> list;
    for (MaintExpenseFamily family : MaintVocabulary::allCases<MaintExpenseFamily>()) {
        const Row &row = m_rows[static_cast<size_t>(family)];
        list.append({.family = MaintVocabulary::rawValue(family),
                     .label = MaintVocabulary::label(family),
                     .spent = u"Dépensé "_s + MaintFormat::euroWhole(row.spent),
                     .text = row.text,
                     .error = row.error,
                     .saving = row.saving > 0});
    }
    return list;
}

QString MaintBudgetSettingsFormModel::familyText(MaintExpenseFamily family) const
{
    return m_rows[static_cast<size_t>(family)].text;
}

QString MaintBudgetSettingsFormModel::familyError(MaintExpenseFamily family) const
{
    return m_rows[static_cast<size_t>(family)].error;
}

// A word that names no family is ignored, and no row changes.
void MaintBudgetSettingsFormModel::setFamilyText(const QString &family, const QString &text)
{
    if (const auto value = MaintVocabulary::from<MaintExpenseFamily>(family))
        assign(m_rows[static_cast<size_t>(*value)].text, text);
}

// Zero and none mean different things to saveRow(): "" gives 0, which is sent and clears the
// budget, while "-5" or "abc" gives none and sends nothing.
std::optional<MaintMoney> MaintBudgetSettingsFormModel::amount(const QString &text)
{
    if (text.isEmpty())
        return MaintMoney();
    const std::optional<double> value = MaintFormat::parse(text);
    if (!value || *value < 0)
        return std::nullopt;
    return MaintMoney::fromEuros(*value);
}

void MaintBudgetSettingsFormModel::saveBudget()
{
    saveRow(-1);
}

void MaintBudgetSettingsFormModel::saveFamily(const QString &family)
{
    if (const auto value = MaintVocabulary::from<MaintExpenseFamily>(family))
        saveRow(static_cast<int>(*value));
}

void MaintBudgetSettingsFormModel::saveRow(int index)
{
    Row &row = rowAt(index);
    const std::optional<MaintMoney> value = amount(row.text);
    if (!value) {
        // Never sent, never saved as 0: the row says what it needs.
        row.error = MaintStore::kBudgetAmountText;
        Q_EMIT stateChanged();
        return;
    }
    // The previous failure goes as soon as a new attempt starts, so the row doesn't show an old
    // error beside a running save.
    row.error.clear();
    // A counter and not a flag, because the same row can be saved again before the first save
    // ends: 2, then 1, and only at 0 does it stop showing as saving. It is raised before the save
    // starts, as a QCoro task runs at once up to its first suspension.
    ++row.saving;
    Q_EMIT stateChanged();
    if (index < 0)
        Async::spawn(runRow(store().saveBudget(m_year, *value), index));
    else
        Async::spawn(runRow(store().saveBudgetLine(m_year, static_cast<MaintExpenseFamily>(index), *value), index));
}

QCoro::Task<> MaintBudgetSettingsFormModel::runRow(QCoro::Task<bool> save, int index)
{
    // The sheet may be closed and destroyed while the save is awaited. No member may be touched
    // after the co_await until this pointer has been checked, and the row is passed by index so
    // that no reference is held across the wait.
    QPointer<MaintBudgetSettingsFormModel> self(this);
    const bool saved = co_await std::move(save);
    if (!self)
        co_return;
    Row &row = rowAt(index);
    --row.saving;
    if (!saved) {
        // The failure belongs to this row: it moves there from the store's message.
        row.error = store().error();
        // Taken off the store once the row has it, so the same failure isn't reported in two
        // places.
        if (!row.error.isEmpty())
            store().setError({});
    }
    // Needed after a success as well, since the saving state has changed either way.
    Q_EMIT stateChanged();
}

void MaintBudgetSettingsFormModel::done()
{
    // Cleared before closing, so a message left in the store doesn't outlive the sheet. A save
    // still running isn't cancelled here.
    store().setError({});
    Q_EMIT closeRequested();
}
