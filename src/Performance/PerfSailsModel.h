#pragma once

#include "Design/FileDialogs.h"
#include "Performance/PerfExport.h"
#include "Performance/PerfSailRules.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <optional>

class PerfWorkspaceStore;

/**
 * The sail chart editor's view state and operations over the workspace store: the brush and
 * tool, the new-sail form, the rename dialog, painting, presets, and the exchange of ".sail"
 * and ".txt" grids. Every edit is one `PerfWorkspaceStore::change` (one undo step); a whole
 * new chart (a preset, an import) also takes its first sail as brush. Main thread.
 */
class PerfSailsModel : public QObject
{
    Q_OBJECT

public:
    explicit PerfSailsModel(PerfWorkspaceStore &store, QObject *parent = nullptr);

    /** Replaces the file panel and the export path (tests answer them themselves); takes the exporter over. */
    void useFiles(FileDialogs::OpenOne openOne, PerfExporter *exporter);

    QString brush;
    bool erase = false;
    bool alternate = false;
    bool showTargets = true;
    bool adding = false;
    QString sailName;
    std::optional<QString> renaming;
    QString renameDraft;

    [[nodiscard]] const PerfSailChart &chart() const;
    /** The painting sail: the brush's, else the first; none without sails. */
    [[nodiscard]] const PerfSail *selected() const;
    /** The best-VMG rows of each wind column; none while "Repères VMG" is off. */
    [[nodiscard]] std::vector<std::vector<int>> framedRows() const;

    /** Paints the stored cells of `column` and `row` (-1: every one) with the tool. */
    void band(int column, int row);
    /** Adds the sail typed in `sailName`, or tells why not in the store's notice. */
    void addSail();
    /** Opens the rename dialog for a sail's code, or for the chart (`PerfSailRules::kChartTarget`). */
    void startRename(const QString &target);
    void commitRename();
    /** Replaces the chart by a preset's indicative one. */
    void choosePreset(const QString &id);
    /** Opens the file panel; the chosen grid is imported. */
    void chooseImport();
    /** Reads a grid against the current polar (off the main thread); true when it became the chart. */
    QCoro::Task<bool> importFile(QString path);
    /** Offers the chart as a ".sail" file through the save panel. */
    void exportChart();
    [[nodiscard]] PerfExporter *exporter() const { return m_exporter; }

private:
    void update(PerfSailChart chart);
    void replace(PerfSailChart chart);

    PerfWorkspaceStore &m_store;
    FileDialogs::OpenOne m_openOne = FileDialogs::openOne;
    PerfExporter *m_exporter;
};
