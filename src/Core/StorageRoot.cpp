#include "Core/StorageRoot.h"

#include <QtCore/QStandardPaths>

#include <utility>

StorageRoot::StorageRoot(QString root)
    : m_root(std::move(root))
{
    m_fileWork.setMaxThreadCount(1);
}

StorageRoot &StorageRoot::shared()
{
    static auto *instance =
        new StorageRoot(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Offline"));
    return *instance;
}

QString StorageRoot::directory(const QString &relative) const
{
    return m_root + u'/' + relative;
}
