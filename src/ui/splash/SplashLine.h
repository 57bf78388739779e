#pragma once

#include <QObject>

// A line of the splash window: painted on the window's own surface, not a
// widget. End points in twips, (X1, Y1) to (X2, Y2), as single-precision
// numbers; the window converts them to pixels when it paints.
class SplashLine : public QObject {
    Q_OBJECT
    Q_PROPERTY(float X1 MEMBER X1)
    Q_PROPERTY(float Y1 MEMBER Y1)
    Q_PROPERTY(float X2 MEMBER X2)
    Q_PROPERTY(float Y2 MEMBER Y2)

public:
    SplashLine(const char *name, float x1, float y1, float x2, float y2, QObject *parent)
        : QObject(parent), X1(x1), Y1(y1), X2(x2), Y2(y2)
    {
        setObjectName(QLatin1String(name));
    }

    float X1, Y1, X2, Y2;
};
