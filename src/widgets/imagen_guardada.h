#pragma once

// Shows a stored picture from either kind of reference (a local file of the app's pictures, or a
// public address of the business's bucket), with a fallback view while there is none, while it loads and
// when it cannot be shown. Pictures are read and decoded off the user-interface thread (as QImage).

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include "nube/imagenes.h"

#include <QCoro/QCoroTask>

#include <functional>

enum class AjusteImagen { cubrir, contener };

// Pictures by reference and width, loaded once however many views ask for them and kept in the views'
// cache.
class CargaImagenes : public QObject {
    Q_OBJECT
public:
    static CargaImagenes& i();
    explicit CargaImagenes(QObject* parent = nullptr);

    // The picture when it is already decoded; otherwise starts loading it (once) and gives a null image.
    // lista() follows when the load ends, also when it failed.
    QImage pedir(const QString& referencia, int ancho);
    // A failed load is tried again after this long.
    qint64 reintentoMs = 60'000;
    // The business whose pictures it may fetch, asked at every load; the root view hands it the account's.
    // None: a local business, whose pictures are files.
    std::function<NegocioImagenes()> negocio;

Q_SIGNALS:
    void lista(const QString& referencia, int ancho);

private:
    QCoro::Task<> _cargar(QString referencia, int ancho);
    void _terminar(const QString& clave, const QString& referencia, int ancho, const QImage& imagen);

    QSet<QString> _enCurso;
    QHash<QString, qint64> _fallidas; // key → when it failed (ms since the epoch)
};

class ImagenGuardada : public QWidget {
    Q_OBJECT
public:
    // `respaldo` becomes a child of this view and fills it while no picture shows.
    ImagenGuardada(const QString& ruta, QWidget* respaldo, AjusteImagen ajuste = AjusteImagen::cubrir,
                   int cacheSize = 200, QWidget* parent = nullptr);

    QString ruta() const { return _ruta; }
    void setRuta(const QString& ruta);
    bool muestraImagen() const { return !_imagen.isNull(); }
    QWidget* respaldo() const { return _respaldo; }

    QSize sizeHint() const override { return {96, 96}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void _actualizar();

    QString _ruta;
    QPointer<QWidget> _respaldo;
    AjusteImagen _ajuste;
    int _ancho;
    QImage _imagen;
};
