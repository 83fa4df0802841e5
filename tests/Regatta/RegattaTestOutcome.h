#pragma once

#include "Core/APIError.h"

#include "Support/TestAsync.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

/** The French text of a failed call, or "ok" when it succeeded. */
template<typename T>
QString regattaOutcome(QCoro::Task<T> task)
{
    try {
        (void)TestAsync::await(std::move(task));
        return QStringLiteral("ok");
    } catch (const APIError &error) {
        return error.localizedDescription();
    }
}

inline QString regattaOutcome(QCoro::Task<> task)
{
    try {
        TestAsync::await(std::move(task));
        return QStringLiteral("ok");
    } catch (const APIError &error) {
        return error.localizedDescription();
    }
}
