#include "Engine/EngineRequest.h"

std::optional<QByteArray> EngineRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QByteArray EngineRequest::encodedPath() const
{
    const qsizetype question = target.indexOf('?');
    return question < 0 ? target : target.first(question);
}

std::optional<QByteArray> EngineRequest::encodedQuery() const
{
    const qsizetype question = target.indexOf('?');
    if (question < 0)
        return std::nullopt;
    return target.sliced(question + 1);
}
