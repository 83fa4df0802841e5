/*
 * Holds the current module and signals only real changes; a text id is parsed first, then takes
 * the same path as a typed module.
 */
#include "App/AppRouter.h"

AppRouter::AppRouter(QObject *parent)
    : QObject(parent)
{
}

AppRouter &AppRouter::shared()
{
    static AppRouter *instance = new AppRouter(); // lives as long as the process
    return *instance;
}

void AppRouter::setModule(AppModule module)
{
    if (m_module == module)
        return;
    m_module = module;
    Q_EMIT moduleChanged();
}

void AppRouter::setModuleId(const QString &id)
{
    if (const auto module = AppModule::fromRawValue(id))
        setModule(*module);
}
