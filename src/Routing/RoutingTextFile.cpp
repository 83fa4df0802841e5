#include "Routing/RoutingTextFile.h"

#include "Core/AtomicFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

std::vector<RoutingTextFile::ContentType> RoutingTextFile::readableContentTypes()
{
    return {ContentType::plainText};
}

std::vector<RoutingTextFile::ContentType> RoutingTextFile::writableContentTypes()
{
    return {ContentType::plainText, ContentType::commaSeparatedText, ContentType::gpx};
}

RoutingTextFile RoutingTextFile::read(const QString &path)
{
    RoutingTextFile document;
    if (!QFileInfo(path).isFile())
        return document;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        document.text = QString::fromUtf8(file.readAll()); // invalid sequences become U+FFFD
    return document;
}

bool RoutingTextFile::write(const QString &path) const
{
    // The user's own file in the folder they chose: written whole or not at all, with the
    // permissions a new file gets there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return false;
    return AtomicFile::syncFolder(QFileInfo(path).absolutePath());
}
