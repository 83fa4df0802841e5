#pragma once

#include "Design/PLPalette.h"
#include "Maintenance/MaintForms.h"
#include "Maintenance/MaintLogic.h"
#include "Maintenance/MaintVocabulary.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QHash>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <array>
#include <optional>
#include <vector>

class MaintStore;
class Clock;

/**
 * What the budget tab shows of one year's money, apart from any view: the summary card's
 * texts and tones, each family's tile, the pie's sectors and colours. Pure; main thread.
 */
namespace MaintBudgetRules {

/** The summary card of a year. */
struct Summary
{
    Q_GADGET
    QML_VALUE_TYPE(maintBudgetSummary)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString spent MEMBER spent)
    Q_PROPERTY(QString budgetLine MEMBER budgetLine)
    Q_PROPERTY(double progress MEMBER progress)
    Q_PROPERTY(bool overBudget MEMBER overBudget)
    Q_PROPERTY(QString firstLabel MEMBER firstLabel)
    Q_PROPERTY(QString firstValue MEMBER firstValue)
    Q_PROPERTY(bool firstDanger MEMBER firstDanger)
    Q_PROPERTY(QString forecast MEMBER forecast)

public:
    QString title;      ///< "Budget global 2026"
    QString spent;      ///< the year's spending in euros
    QString budgetLine; ///< "dépensés sur 6 500 €" or "dépensés sur un budget à définir"
    double progress = 0;
    bool overBudget = false; ///< the bar in danger
    QString firstLabel;      ///< "Reste disponible", or "Budget annuel" without a budget
    QString firstValue;      ///< the remainder, or "À définir"
    bool firstDanger = false;
    QString forecast;
};
[[nodiscard]] Summary summary(const MaintLogic::Financials &f, int year);

/** One family's tile: its share of the envelope, its spending and its bar. */
struct FamilyTile
{
    MaintExpenseFamily family = MaintExpenseFamily::other;
    QString share;      ///< "42 %", or "À définir" without an envelope
    QString spent;      ///< euros
    QString budgetLine; ///< "sur 1 200 €" or "Budget non défini"
    double progress = 0;
    bool over = false; ///< spent beyond its envelope: the share and the bar in danger
};
[[nodiscard]] FamilyTile familyTile(const MaintLogic::FamilyValue &value);

/** The largest share a tile writes out; beyond it, "> 999 999 %". */
constexpr double kMaxShownShare = 999'999;

/** One sector of the pie, in degrees clockwise from twelve o'clock. */
struct PieSector
{
    int position = 0;  ///< the entry's position in the values, and so its colour
    double start = 0;  ///< where the drawn sector starts
    double span = 0;   ///< its drawn extent; 360 for a lone entry
    double middle = 0; ///< the middle of the entry's share, where its sector always lies
    friend bool operator==(const PieSector &, const PieSector &) = default;
};
/** The smallest sector drawn: a share thinner than this shows as a sliver this wide. */
constexpr double kMinSliverDegrees = 1.5;
/**
 * The sectors of positive, finite values (others are skipped, keeping their positions) in a pie
 * of that radius: each takes its share of the turn, less a gap of one point at the rim shared
 * with its neighbours, and never less than kMinSliverDegrees, centred on its share. One entry
 * alone is the whole disc.
 */
[[nodiscard]] std::vector<PieSector> pieSectors(const std::vector<double> &values, double radius);

/** The ten colours of the pie by day, in order. */
[[nodiscard]] const std::vector<QColor> &piePalette();
/**
 * An entry's colour in `palette`: by day the pie's colours in turn (ten entries, ten colours);
 * where the palette draws no own colours, its brand fading by 0.15 over five entries, then again.
 */
[[nodiscard]] QColor pieColor(int position, const PLPalette &palette);

} // namespace MaintBudgetRules

/** One domain of the pie's legend: its position (and so its colour), label and amount. */
struct MaintLegendEntry
{
    Q_GADGET
    QML_VALUE_TYPE(maintLegendEntry)
    Q_PROPERTY(int position MEMBER position)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString amount MEMBER amount)

public:
    int position = 0;
    QString category;
    QString label;
    QString amount;

    friend bool operator==(const MaintLegendEntry &, const MaintLegendEntry &) = default;
};

/** One family's tile as the budget tab draws it (MaintBudgetRules::FamilyTile with its names). */
struct MaintFamilyTileText
{
    Q_GADGET
    QML_VALUE_TYPE(maintFamilyTileText)
    /** The family's wire word. */
    Q_PROPERTY(QString family MEMBER family)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString share MEMBER share)
    Q_PROPERTY(QString spent MEMBER spent)
    Q_PROPERTY(QString budgetLine MEMBER budgetLine)
    Q_PROPERTY(double progress MEMBER progress)
    Q_PROPERTY(bool over MEMBER over)

public:
    QString family;
    QString label;
    QString share;
    QString spent;
    QString budgetLine;
    double progress = 0;
    bool over = false;

    friend bool operator==(const MaintFamilyTileText &, const MaintFamilyTileText &) = default;
};

/** One family's row of the budget sheet: its envelope as typed, its error and its save. */
struct MaintBudgetFamilyRow
{
    Q_GADGET
    QML_VALUE_TYPE(maintBudgetFamilyRow)
    /** The family's wire word. */
    Q_PROPERTY(QString family MEMBER family)
    Q_PROPERTY(QString label MEMBER label)
    /** "Dépensé 120 €" */
    Q_PROPERTY(QString spent MEMBER spent)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString error MEMBER error)
    Q_PROPERTY(bool saving MEMBER saving)

public:
    QString family;
    QString label;
    QString spent;
    QString text;
    QString error;
    bool saving = false;

    friend bool operator==(const MaintBudgetFamilyRow &, const MaintBudgetFamilyRow &) = default;
};

/**
 * The spending by domain as a pie of the values given in order, coloured as
 * MaintBudgetRules::pieColor says, the sectors one point apart at the rim. Main thread.
 */
class MaintPieChart : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY changed)
    Q_PROPERTY(PLPalette themePalette MEMBER m_palette NOTIFY changed)

public:
    explicit MaintPieChart(QQuickItem *parent = nullptr);
    [[nodiscard]] QVariantList values() const;
    void setValues(const QVariantList &values);
    void setValues(std::vector<double> values);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    std::vector<double> m_values;
    PLPalette m_palette = PLPalette::defaultPalette();
};

/**
 * The invoices of every year as the budget tab lists them, in the store's order, their texts
 * made when the view asks for a row. Main thread.
 */
class MaintInvoiceListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the maintenance screen")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        VendorRole,
        NumberLineRole, ///< "FA-12 · 05 mars 2025", "Sans numéro · …"
        KindLineRole,   ///< family · domain, and " · " the linked ticket's title
        NotesRole,
        AmountRole,
        HasDocumentRole,
    };

    explicit MaintInvoiceListModel(MaintStore &store, QObject *parent = nullptr);
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    MaintStore &m_store;
    int m_count = 0;
};

/**
 * The budget tab of one year: its figures over the store's log, made again at each change of
 * the log and of the year, and the invoices of every year. The screen sets the year each time it
 * shows the tab. Main thread.
 */
class MaintBudgetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the maintenance screen")
    Q_PROPERTY(int year READ year NOTIFY changed)
    /** The summary card of the year. */
    Q_PROPERTY(MaintBudgetRules::Summary summary READ summary NOTIFY changed)
    Q_PROPERTY(QString domainNote READ domainNote NOTIFY changed)
    /** "Aucune dépense enregistrée en 2026." while the year has no spending by domain; else "". */
    Q_PROPERTY(QString domainEmpty READ domainEmpty NOTIFY changed)
    /** The pie's values, largest first. */
    Q_PROPERTY(QVariantList pieValues READ pieValues NOTIFY changed)
    /** One entry per domain, in the pie's order. */
    Q_PROPERTY(QList<MaintLegendEntry> legend READ legend NOTIFY changed)
    Q_PROPERTY(QString familyNote READ familyNote NOTIFY changed)
    /** One tile per family, in order. */
    Q_PROPERTY(QList<MaintFamilyTileText> families READ families NOTIFY changed)
    Q_PROPERTY(QString invoicesTitle READ invoicesTitle NOTIFY changed)
    Q_PROPERTY(MaintInvoiceListModel *invoices READ invoices CONSTANT)

public:
    MaintBudgetModel(MaintStore &store, QObject *parent = nullptr);

    [[nodiscard]] int year() const { return m_year; }
    /** Shows that year; the same year again recomputes nothing. */
    void setYear(int year);
    [[nodiscard]] const MaintLogic::Financials &financials() const { return m_financials; }
    [[nodiscard]] MaintBudgetRules::Summary summary() const;
    [[nodiscard]] QString domainNote() const;
    [[nodiscard]] QString domainEmpty() const;
    [[nodiscard]] QVariantList pieValues() const;
    [[nodiscard]] QList<MaintLegendEntry> legend() const;
    [[nodiscard]] QString familyNote() const;
    [[nodiscard]] QList<MaintFamilyTileText> families() const;
    [[nodiscard]] QString invoicesTitle() const;
    [[nodiscard]] MaintInvoiceListModel *invoices() { return &m_invoices; }
    /** The colour of the pie's entry at `position`, for its legend dot. */
    [[nodiscard]] Q_INVOKABLE static QColor pieColor(int position, const PLPalette &palette)
    {
        return MaintBudgetRules::pieColor(position, palette);
    }

Q_SIGNALS:
    void changed();

private:
    void recompute();

    MaintStore &m_store;
    MaintInvoiceListModel m_invoices;
    int m_year = 0;
    MaintLogic::Financials m_financials;
};

/**
 * The sheet "Budget & prévisions" of a year: the global budget and one envelope per family,
 * each saved by itself from its own row. A row's text that does not read as an amount is an
 * error on that row and nothing is sent; an emptied field clears the amount (0). A refused save
 * shows on its own row. Main thread.
 */
class MaintBudgetSettingsFormModel : public MaintFormModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the maintenance screen")
    Q_PROPERTY(int year READ year CONSTANT)
    Q_PROPERTY(QString budgetHeader READ budgetHeader CONSTANT)
    Q_PROPERTY(QString familiesHeader READ familiesHeader CONSTANT)
    Q_PROPERTY(QString budget READ budget WRITE setBudget NOTIFY stateChanged)
    Q_PROPERTY(QString budgetError READ budgetError NOTIFY stateChanged)
    Q_PROPERTY(bool budgetSaving READ budgetSaving NOTIFY stateChanged)
    /** One row per family, in order. */
    Q_PROPERTY(QList<MaintBudgetFamilyRow> rows READ rows NOTIFY stateChanged)

public:
    MaintBudgetSettingsFormModel(MaintStore &store, int year, const MaintLogic::Financials &financials,
                                 QObject *parent = nullptr);

    [[nodiscard]] int year() const { return m_year; }
    [[nodiscard]] QString budgetHeader() const;
    [[nodiscard]] QString familiesHeader() const;
    [[nodiscard]] QString budget() const { return m_budget.text; }
    void setBudget(const QString &text);
    [[nodiscard]] QString budgetError() const { return m_budget.error; }
    [[nodiscard]] bool budgetSaving() const { return m_budget.saving > 0; }
    [[nodiscard]] QList<MaintBudgetFamilyRow> rows() const;
    [[nodiscard]] QString familyText(MaintExpenseFamily family) const;
    [[nodiscard]] QString familyError(MaintExpenseFamily family) const;
    Q_INVOKABLE void setFamilyText(const QString &family, const QString &text);

    /** Saves the global budget as typed. */
    Q_INVOKABLE void saveBudget();
    /** Saves one family's envelope as typed ("port", "insurance"…). */
    Q_INVOKABLE void saveFamily(const QString &family);
    /** Closes the sheet at once, even while a save runs; the store's message goes. */
    Q_INVOKABLE void done();

    /**
     * The amount a field's text saves: 0 for an empty text, the number typed (comma or point,
     * blanks around it) to the cent when it is an amount and not negative; none otherwise (blanks
     * alone too).
     */
    [[nodiscard]] static std::optional<MaintMoney> amount(const QString &text);

private:
    /** One saved amount: its text, its own error, the saves of it still running. */
    struct Row
    {
        QString text;
        QString error;
        int saving = 0;
        MaintMoney spent;
    };
    /** Checks and saves one row; the refusal or the store's failure text lands on the row. */
    void saveRow(int index);
    QCoro::Task<> runRow(QCoro::Task<bool> save, int index);
    /** -1: the global budget; else the family of that number. */
    Row &rowAt(int index) { return index < 0 ? m_budget : m_rows[static_cast<size_t>(index)]; }

    int m_year = 0;
    Row m_budget;
    std::array<Row, 6> m_rows;
};
