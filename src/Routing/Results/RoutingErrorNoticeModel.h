#pragma once

#include "Routing/RoutingErrorDescription.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

/**
 * One failure as the routing error notice lays it out: title, message, what to do, and the
 * support details with the reference to copy. Whoever holds the failure (the routing screen's
 * notices, the best start card) shows it here; the notice draws nothing while it holds none.
 */
class RoutingErrorNoticeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the routing notices and the best start card.")
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY errorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    /** "• " and each suggestion, in order. */
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY errorChanged)
    Q_PROPERTY(QString codeLine READ codeLine NOTIFY errorChanged)
    /** Empty without the failure's own words. */
    Q_PROPERTY(QString serverLine READ serverLine NOTIFY errorChanged)
    Q_PROPERTY(bool hasReference READ hasReference NOTIFY errorChanged)
    Q_PROPERTY(QString referenceLabel READ referenceLabel NOTIFY errorChanged)
    Q_PROPERTY(QString reference READ reference NOTIFY errorChanged)

public:
    using QObject::QObject;

    /** Shows a failure, or none; a different one is shown anew (folded, not yet copied). */
    void show(std::optional<RoutingErrorDescription> error);
    [[nodiscard]] const std::optional<RoutingErrorDescription> &error() const { return m_error; }

    [[nodiscard]] bool hasError() const { return m_error.has_value(); }
    [[nodiscard]] QString errorTitle() const { return m_error ? m_error->title : QString(); }
    [[nodiscard]] QString errorMessage() const { return m_error ? m_error->message : QString(); }
    [[nodiscard]] QStringList suggestions() const;
    [[nodiscard]] QString codeLine() const;
    [[nodiscard]] QString serverLine() const;
    [[nodiscard]] bool hasReference() const { return m_error && m_error->reference; }
    [[nodiscard]] QString referenceLabel() const { return m_error ? m_error->referenceLabel : QString(); }
    [[nodiscard]] QString reference() const { return hasReference() ? *m_error->reference : QString(); }
    /** The copy button's label. */
    Q_INVOKABLE [[nodiscard]] QString copyLabel(bool copied) const;

    /** Puts the reference on the clipboard as plain text, replacing what was there. */
    Q_INVOKABLE void copyReference() const;

Q_SIGNALS:
    void errorChanged();

private:
    std::optional<RoutingErrorDescription> m_error;
};
