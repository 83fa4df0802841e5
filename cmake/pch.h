// Precompiled header of every area: the heaviest headers that most files include.
#pragma once
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QList>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QDateTime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
