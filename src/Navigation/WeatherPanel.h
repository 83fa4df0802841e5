#pragma once

#include "Navigation/NavConnections.h"
#include "Navigation/NavViewRows.h"
#include "Navigation/NavigationModel.h"
#include "Navigation/NavigationWeatherModels.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

/** One model line of the weather panel, as it shows. */
struct WeatherModelRow
{
    Q_GADGET
    QML_VALUE_TYPE(weatherModelRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString resolution MEMBER resolution)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(bool detailWarns MEMBER detailWarns)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(bool drawnInstead MEMBER drawnInstead)
    Q_PROPERTY(bool enabled MEMBER enabled)

public:
    QString id;
    QString name;
    /** Empty without one. */
    QString resolution;
    QString detail;
    /** The status line is drawn as a warning: the model is late or its last update failed. */
    bool detailWarns = false;
    bool selected = false;
    /** The map draws this model in place of the chosen one, which does not cover the view. */
    bool drawnInstead = false;
    bool enabled = true;

    friend bool operator==(const WeatherModelRow &, const WeatherModelRow &) = default;
};

/** The weather panel's lines and choices. Pure: no state. */
namespace WeatherPanelRules {

/** Provider, run time, lateness, failed update, unavailability, joined with " · "; may be empty. */
[[nodiscard]] QString modelDetail(const NavWeatherModel &model);
/** One row per offered model, in their order; `chosenId` is the field's chosen model id. */
[[nodiscard]] std::vector<WeatherModelRow> rows(const std::vector<NavWeatherModel> &choices,
                                                const std::optional<NavWeatherModel> &shown, const QString &chosenId);
/** The shown fields after `field` is chosen: it leads, the others keep their order. */
[[nodiscard]] std::vector<NavWeatherField> fieldsChoosing(const std::vector<NavWeatherField> &shown,
                                                          NavWeatherField field);
/** A field's menu text with its mnemonic ("&Vent", "Va&gues" …). */
[[nodiscard]] QString fieldMenuText(NavWeatherField field);

} // namespace WeatherPanelRules

/**
 * The weather panel over the navigation model: the leading field, the models offered for it
 * with their status, and the rendering. It keeps nothing of its own: every value is worked out
 * again when the model changes, and every choice writes the model. Main thread only.
 */
class WeatherPanelModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NavigationModel *model READ model WRITE setModel NOTIFY modelChanged)
    /** Empty while the catalogue loaded fine. */
    Q_PROPERTY(QString catalogError READ catalogError NOTIFY changed)
    Q_PROPERTY(QString field READ field NOTIFY changed)
    Q_PROPERTY(QString fieldLabel READ fieldLabel NOTIFY changed)
    Q_PROPERTY(QString fieldSymbol READ fieldSymbol NOTIFY changed)
    /** The five fields. */
    Q_PROPERTY(QList<NavWeatherFieldRow> fields READ fields CONSTANT)
    /** The rows of the field shown (WeatherModelRow). */
    Q_PROPERTY(QList<WeatherModelRow> rows READ rowList NOTIFY changed)
    /** [{value, label}] of the renderings. */
    Q_PROPERTY(QVariantList vectorModes READ vectorModes CONSTANT)
    Q_PROPERTY(QString vectorMode READ vectorMode NOTIFY changed)

public:
    explicit WeatherPanelModel(QObject *parent = nullptr);

    [[nodiscard]] NavigationModel *model() const { return m_model.data(); }
    void setModel(NavigationModel *model);

    [[nodiscard]] QString catalogError() const;
    [[nodiscard]] NavWeatherField currentField() const;
    [[nodiscard]] QString field() const { return currentField().rawValue(); }
    [[nodiscard]] QString fieldLabel() const { return currentField().label(); }
    [[nodiscard]] QString fieldSymbol() const { return currentField().systemImage(); }
    [[nodiscard]] static QList<NavWeatherFieldRow> fields();
    [[nodiscard]] std::vector<WeatherModelRow> rows() const;
    [[nodiscard]] QList<WeatherModelRow> rowList() const;
    [[nodiscard]] static QVariantList vectorModes();
    [[nodiscard]] QString vectorMode() const;

    /** Puts the field first and turns the weather layer on; an unknown id changes nothing. */
    Q_INVOKABLE void chooseField(const QString &id);
    /** Chooses the model for the current field (the marine choice for a marine field). */
    Q_INVOKABLE void chooseModel(const QString &id);
    Q_INVOKABLE void chooseVectorMode(const QString &id);

Q_SIGNALS:
    void modelChanged();
    void changed();

private:
    QPointer<NavigationModel> m_model;
    NavConnections m_connections;
};
