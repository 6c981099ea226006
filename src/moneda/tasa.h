#pragma once

#include <QObject>

// The day's dollar rate. `actual` is what the record getters divide bolívar amounts by: the known rate,
// or 0 while none is known.
class Tasa : public QObject {
    Q_OBJECT
public:
    static double actual;
};
