#pragma once

#include "Offline/OfflineModels.h"

#include <QtCore/QObject>
#include <QtCore/QList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

class OfflineWeatherModel;

/** One weather family of the preset editor's list and whether the preset keeps it. */
struct PresetLayerChoice
{
    Q_GADGET
    QML_VALUE_TYPE(presetLayerChoice)
    /** The family (OfflineLayer). */
    Q_PROPERTY(int layer MEMBER layer)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool on MEMBER on)

public:
    int layer = 0;
    QString label;
    bool on = false;

    friend bool operator==(const PresetLayerChoice &, const PresetLayerChoice &) = default;
};

/**
 * The preset editor sheet: a working copy of one preset (name, kept families, duration,
 * interval, zones) that reaches the library only through "Enregistrer". The duration and the
 * interval read 0 for the bundle's own value. `closed()` asks the screen to let the sheet go:
 * after a save that was written, or on "Annuler". Main thread only.
 */
class PresetEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the weather download screen")
    Q_PROPERTY(QString name READ name NOTIFY presetChanged)
    Q_PROPERTY(bool keepAll READ keepAll NOTIFY presetChanged)
    Q_PROPERTY(QList<PresetLayerChoice> layers READ layers NOTIFY presetChanged)
    Q_PROPERTY(int hours READ hours NOTIFY presetChanged)
    Q_PROPERTY(int stepHours READ stepHours NOTIFY presetChanged)
    Q_PROPERTY(QString zones READ zones NOTIFY presetChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY presetChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY savingChanged)

public:
    PresetEditorModel(DownloadPreset preset, OfflineWeatherModel &weather, QObject *parent = nullptr);

    [[nodiscard]] const DownloadPreset &preset() const { return m_preset; }
    [[nodiscard]] QString name() const { return m_preset.name; }
    [[nodiscard]] bool keepAll() const { return !m_preset.layers.has_value(); }
    /** One entry per family in the fixed order. */
    [[nodiscard]] QList<PresetLayerChoice> layers() const;
    [[nodiscard]] int hours() const { return int(m_preset.hours.value_or(0)); }
    [[nodiscard]] int stepHours() const { return int(m_preset.stepHours.value_or(0)); }
    [[nodiscard]] QString zones() const { return m_preset.zones; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool saving() const { return m_saving; }
    /** The store's error after a save that was not written, shown over the sheet that covers the screen's. */
    [[nodiscard]] QString failure() const { return m_failure; }

    /** The name as typed; it is trimmed and cut only on saving. */
    Q_INVOKABLE void setName(const QString &typed);
    Q_INVOKABLE void setKeepAll(bool on);
    Q_INVOKABLE void setLayer(int layer, bool on);
    /** 0: the bundle's duration. */
    Q_INVOKABLE void setHours(int hours);
    /** 0: the bundle's interval. */
    Q_INVOKABLE void setStepHours(int stepHours);
    Q_INVOKABLE void setZones(const QString &zones);
    /** "Enregistrer": the name trimmed and cut, then the library's save; the sheet closes once written. */
    Q_INVOKABLE void save();
    /** "Annuler": nothing is written. */
    Q_INVOKABLE void cancel();

    /** The choices of the three pickers: [{value, label}]. */
    Q_INVOKABLE static QVariantList durationOptions();
    Q_INVOKABLE static QVariantList intervalOptions();
    Q_INVOKABLE static QVariantList zoneOptions();

Q_SIGNALS:
    void presetChanged();
    void savingChanged();
    void closed();

private:
    QCoro::Task<> store();
    void change(DownloadPreset preset);

    DownloadPreset m_preset;
    OfflineWeatherModel &m_weather;
    bool m_saving = false;
    QString m_failure;
};
