#pragma once

// The strip at the top of the window while the open workspace's file could not be read. That file is
// never written over, so nothing done in this session can be kept: the strip says so, names the file
// and says what the user can do, for as long as the condition lasts (it cannot be closed).

#include <QString>
#include <QWidget>

class TEtiqueta;

class AvisoArchivo : public QWidget {
    Q_OBJECT
public:
    explicit AvisoArchivo(QWidget* parent = nullptr);

    // Shows the strip for `ruta`, which could not be read because of `motivo`; an empty `ruta` hides it.
    void mostrar(const QString& ruta, const QString& motivo);

    static inline const QString kTitulo = QStringLiteral("No se pudieron leer tus datos. Los cambios no se guardarán.");
    static QString texto(const QString& ruta);
    static QString detalle(const QString& motivo);

    TEtiqueta* titulo() const { return _titulo; }
    TEtiqueta* cuerpo() const { return _cuerpo; }
    TEtiqueta* lineaDetalle() const { return _detalle; }

    QSize minimumSizeHint() const override;
    int heightForWidth(int ancho) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TEtiqueta* _titulo = nullptr;
    TEtiqueta* _cuerpo = nullptr;
    TEtiqueta* _detalle = nullptr;
    QString _ruta;
    QString _motivo;
};
