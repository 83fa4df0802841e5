#pragma once

#include "Design/FileDialogs.h"
#include "Performance/PerfExport.h"
#include "Performance/PerfSailRules.h"
#include "Performance/PerfViewRows.h"

#include <QCoro/QCoroTask>
#include <QtCore/QAbstractListModel>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

#include <optional>

class PLPalette;
class PerfWorkspaceStore;
class PerformanceScreenModel;

/**
 * The cells of the sail grid, row by row (TWA) and in each row column by column (TWS): what
 * each shows. When the chart changes, only the cells whose look changed are told, so a painted
 * column repaints its forty cells and not the whole grid. Main thread.
 */
class PerfSailCellsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sails model")

public:
    struct Cell
    {
        QString text;
        QStringList colors; // as the theme draws them, one a code
        /** The colour its codes are written in, legible on the first of `colors`. */
        QColor codeColor;
        bool framed = false;
        QString label;
        friend bool operator==(const Cell &, const Cell &) = default;
    };
    enum Role
    {
        TextRole = Qt::UserRole + 1,
        ColorsRole,
        CodeColorRole,
        FramedRole,
        LabelRole,
        ColumnRole,
        RowRole,
    };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    /** Takes the cells of a grid `columns` wide: the changed ones told, or all of them for another shape. */
    void setCells(std::vector<Cell> cells, int columns);
    [[nodiscard]] const std::vector<Cell> &cells() const { return m_cells; }
    /**
     * The colour a cell's codes are written in over the first of `colors` as `palette` draws
     * them: the palette's dark ink on a light sail, its colour over fills on a dark one (both the
     * canvas's dark at night, where every sail is a red); the muted ink on an empty cell.
     */
    [[nodiscard]] static QColor codeColor(const PLPalette &palette, const QStringList &colors);

private:
    std::vector<Cell> m_cells;
    int m_columns = 0;
};

/**
 * The sails tab's view state and operations over the workspace store: the brush and tool, the
 * new-sail form, the rename dialog, painting, presets, and the exchange of ".sail" and ".txt"
 * grids; and what the grid shows of each cell. Every edit is one `PerfWorkspaceStore::change`
 * (one undo step); a whole new chart (a preset, an import) also takes its first sail as brush.
 * Made by the sails view over its screen's store, so its state lives as long as the tab.
 * Main thread.
 */
class PerfSailsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PerformanceScreenModel *screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(QString brush READ brush WRITE setBrush NOTIFY stateChanged)
    Q_PROPERTY(bool erase READ erase WRITE setErase NOTIFY stateChanged)
    Q_PROPERTY(bool alternate READ alternate WRITE setAlternate NOTIFY stateChanged)
    Q_PROPERTY(bool showTargets READ showTargets WRITE setShowTargets NOTIFY stateChanged)
    Q_PROPERTY(bool adding READ adding WRITE setAdding NOTIFY stateChanged)
    Q_PROPERTY(QString sailName READ sailName WRITE setSailName NOTIFY stateChanged)
    Q_PROPERTY(bool renameOpen READ renameOpen NOTIFY stateChanged)
    Q_PROPERTY(QString renameDraft READ renameDraft WRITE setRenameDraft NOTIFY stateChanged)
    Q_PROPERTY(bool disabled READ disabled NOTIFY chartChanged)
    Q_PROPERTY(int revision READ revision NOTIFY chartChanged)
    Q_PROPERTY(int twsCount READ twsCount NOTIFY axesChanged)
    Q_PROPERTY(int twaCount READ twaCount NOTIFY axesChanged)
    Q_PROPERTY(QStringList twsLabels READ twsLabels NOTIFY axesChanged)
    Q_PROPERTY(QStringList twaLabels READ twaLabels NOTIFY axesChanged)
    Q_PROPERTY(QList<PerfSailChip> sails READ sails NOTIFY chartChanged)
    Q_PROPERTY(QList<PerfPresetRow> presetRows READ presetRows NOTIFY chartChanged)
    Q_PROPERTY(bool customChart READ customChart NOTIFY chartChanged)
    Q_PROPERTY(QString chartTitle READ chartTitle NOTIFY chartChanged)
    Q_PROPERTY(QString sourceText READ sourceText NOTIFY chartChanged)
    Q_PROPERTY(PerfExporter *exporter READ exporter CONSTANT)
    Q_PROPERTY(PerfSailCellsModel *cells READ cells CONSTANT)

public:
    /** For QML: the store comes with `screen`. */
    explicit PerfSailsModel(QObject *parent = nullptr);
    explicit PerfSailsModel(PerfWorkspaceStore &store, QObject *parent = nullptr);

    [[nodiscard]] PerformanceScreenModel *screen() const { return m_screen; }
    void setScreen(PerformanceScreenModel *screen);
    /** Replaces the file panel and the export path (tests answer them themselves); takes the exporter over. */
    void useFiles(FileDialogs::OpenOne openOne, PerfExporter *exporter);

    [[nodiscard]] QString brush() const { return m_brush; }
    void setBrush(const QString &brush);
    [[nodiscard]] bool erase() const { return m_erase; }
    void setErase(bool on);
    [[nodiscard]] bool alternate() const { return m_alternate; }
    void setAlternate(bool on);
    [[nodiscard]] bool showTargets() const { return m_showTargets; }
    void setShowTargets(bool on);
    [[nodiscard]] bool adding() const { return m_adding; }
    void setAdding(bool on);
    [[nodiscard]] QString sailName() const { return m_sailName; }
    void setSailName(const QString &name);
    [[nodiscard]] bool renameOpen() const { return m_renaming.has_value(); }
    [[nodiscard]] const std::optional<QString> &renaming() const { return m_renaming; }
    [[nodiscard]] QString renameDraft() const { return m_renameDraft; }
    void setRenameDraft(const QString &draft);

    [[nodiscard]] bool disabled() const;
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] const PerfSailChart &chart() const;
    [[nodiscard]] const PerfPolar &polar() const;
    /** The painting sail: the brush's, else the first; none without sails. */
    [[nodiscard]] const PerfSail *selected() const;
    [[nodiscard]] int twsCount() const;
    [[nodiscard]] int twaCount() const;
    [[nodiscard]] QStringList twsLabels() const;
    [[nodiscard]] QStringList twaLabels() const;
    /** One chip a sail, in the chart's order. */
    [[nodiscard]] QList<PerfSailChip> sails() const;
    /** One row a preset, in the presets' order. */
    [[nodiscard]] QList<PerfPresetRow> presetRows() const;
    /** No preset is active: the chart's own row shows above them. */
    [[nodiscard]] bool customChart() const;
    [[nodiscard]] QString chartTitle() const;
    [[nodiscard]] QString sourceText() const;

    // the grid's cells; `revision` is what a binding passes so that it follows the chart
    /** "·" for no sail, else the codes joined by " / ". */
    Q_INVOKABLE QString cellText(int column, int row, int revision = 0) const;
    /** The colours of the cell's codes as the theme draws them; none for an empty cell. */
    Q_INVOKABLE QVariantList cellColors(int column, int row, int revision = 0) const;
    Q_INVOKABLE bool cellFramed(int column, int row, int revision = 0) const;
    Q_INVOKABLE QString cellLabel(int column, int row, int revision = 0) const;

    /** Paints the stored cells of `column` and `row` (-1: every one) with the tool. */
    Q_INVOKABLE void band(int column, int row);
    /** A chip: its sail becomes the brush and the tool goes back to "Peindre". */
    Q_INVOKABLE void pickSail(const QString &id);
    /** Adds the sail typed in `sailName`, or tells why not in the store's notice. */
    Q_INVOKABLE void addSail();
    /** Opens the rename dialog for a sail's code, or for the chart (`PerfSailRules::kChartTarget`). */
    Q_INVOKABLE void startRename(const QString &target);
    Q_INVOKABLE void commitRename();
    Q_INVOKABLE void cancelRename();
    /** Replaces the chart by a preset's indicative one. */
    Q_INVOKABLE void choosePreset(const QString &id);
    /** Opens the file panel; the chosen grid is imported. */
    Q_INVOKABLE void chooseImport();
    /** Reads a grid against the current polar (off the main thread); true when it became the chart. */
    QCoro::Task<bool> importFile(QString path);
    /** Offers the chart as a ".sail" file through the save panel. */
    Q_INVOKABLE void exportChart();
    [[nodiscard]] PerfExporter *exporter() const { return m_exporter; }
    [[nodiscard]] PerfSailCellsModel *cells() const { return m_cells; }
    /** Whether a view this wide lays its wardrobe and side panel side by side. */
    Q_INVOKABLE bool regular(double width) const;

Q_SIGNALS:
    void screenChanged();
    void stateChanged();
    void chartChanged();
    void axesChanged();

private:
    void bind(PerfWorkspaceStore &store);
    void follow();
    /** The cells made again from the chart, the polar's frames and the theme. */
    void refreshCells();
    void update(PerfSailChart chart);
    void replace(PerfSailChart chart);
    [[nodiscard]] const std::vector<QString> *cell(int column, int row) const;

    QPointer<PerfWorkspaceStore> m_store;
    PerformanceScreenModel *m_screen = nullptr;
    FileDialogs::OpenOne m_openOne = FileDialogs::openOne;
    PerfExporter *m_exporter;
    PerfSailCellsModel *m_cells;

    QString m_brush;
    bool m_erase = false;
    bool m_alternate = false;
    bool m_showTargets = true;
    bool m_adding = false;
    QString m_sailName;
    std::optional<QString> m_renaming;
    QString m_renameDraft;

    int m_revision = 0;
    std::vector<double> m_tws;
    std::vector<double> m_twa;
    /** The best-VMG rows of each column, made again with the polar only. */
    std::vector<std::vector<int>> m_framed;
    std::optional<PerfPolar> m_framedPolar;
};
