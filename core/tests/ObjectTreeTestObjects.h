#pragma once

#include "core/ObjectTreeObject.h"

#include <QStringList>

// A target-like object with one Qt property of each kind that the property values
// convert.
class SampleTarget : public ObjectTreeObject {
    Q_OBJECT
    Q_PROPERTY(QString port MEMBER port)
    Q_PROPERTY(int pollInterval MEMBER pollInterval)
    Q_PROPERTY(unsigned int baudRate MEMBER baudRate)
    Q_PROPERTY(bool connected MEMBER connected)
    Q_PROPERTY(QStringList searchPath MEMBER searchPath)
    Q_PROPERTY(Speed speed MEMBER speed)
    Q_PROPERTY(double voltage MEMBER voltage)
    Q_PROPERTY(QString serialNumber READ serial)

public:
    enum Speed { Very_Slow_Clock, Medium, Fast_Clock };
    Q_ENUM(Speed)

    explicit SampleTarget(QObject* parent = nullptr)
        : ObjectTreeObject(parent, "Sample Target")
    {
    }

    QString serial() const { return QStringLiteral("SN-42"); }

    QString port = QStringLiteral("LPT1");
    int pollInterval = 250;
    unsigned int baudRate = 9600;
    bool connected = true;
    QStringList searchPath { QStringLiteral("a;b"), QStringLiteral("c") };
    Speed speed = Very_Slow_Clock;
    double voltage = 3.3;
};

// A subclass, so that properties declared by a superclass can be looked up.
class DerivedTarget : public SampleTarget {
    Q_OBJECT
    Q_PROPERTY(QString peripheralFile MEMBER peripheralFile)

public:
    explicit DerivedTarget(QObject* parent = nullptr)
        : SampleTarget(parent)
    {
    }

    QString peripheralFile;
};
