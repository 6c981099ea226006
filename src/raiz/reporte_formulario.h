#pragma once

// The form "Reportar un problema": what happened, an optional picture, and the send to the backend.

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class FormActions;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TEtiqueta;

// Opens the form over `contexto` (a dialog on wide windows, a sheet on narrow ones) and completes when
// it closes.
QCoro::Task<> reportarProblema(QWidget* contexto);

class FormularioReporte : public QWidget {
    Q_OBJECT
public:
    explicit FormularioReporte(QWidget* parent = nullptr);

    QPlainTextEdit* campoMensaje() const { return _mensaje; }
    QPushButton* botonFoto() const { return _agregarFoto; }
    QToolButton* botonQuitarFoto() const { return _quitarFoto; }
    FormActions* acciones() const { return _acciones; }
    std::optional<QByteArray> foto() const { return _foto; }
    bool enviando() const { return _enviando; }
    std::optional<QString> error() const { return _error; }

    void ponerFoto(std::optional<QByteArray> foto);
    QCoro::Task<> elegirFoto();
    // "Enviar reporte"; nothing while a send is under way.
    QCoro::Task<> enviar();

Q_SIGNALS:
    // The report was received; the form closes.
    void enviado();

private:
    void _redibujar();

    QPlainTextEdit* _mensaje = nullptr;
    TEtiqueta* _contador = nullptr;
    QPushButton* _agregarFoto = nullptr;
    QWidget* _marcoFoto = nullptr;
    QLabel* _imagen = nullptr;
    QToolButton* _quitarFoto = nullptr;
    TEtiqueta* _lineaError = nullptr;
    FormActions* _acciones = nullptr;
    std::optional<QByteArray> _foto;
    bool _enviando = false;
    std::optional<QString> _error;
};
