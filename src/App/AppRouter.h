#pragma once

#include "Shared/AppModule.h"

#include <QtCore/QObject>

/** The module on screen; starts on navigation and keeps its value for the process. Main thread only. */
class AppRouter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString moduleId READ moduleId WRITE setModuleId NOTIFY moduleChanged)

public:
    explicit AppRouter(QObject *parent = nullptr);

    /** The program's instance, created on first use. */
    [[nodiscard]] static AppRouter &shared();

    [[nodiscard]] AppModule module() const { return m_module; }
    void setModule(AppModule module);

    [[nodiscard]] QString moduleId() const { return m_module.id(); }
    /** Ignores an id that names no module. */
    void setModuleId(const QString &id);

Q_SIGNALS:
    void moduleChanged();

private:
    AppModule m_module = AppModule::Case::Navigation;
};
