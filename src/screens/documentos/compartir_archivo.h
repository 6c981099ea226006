#pragma once
// The platform's share-or-save function: a document's bytes and its proposed file name go out of the
// app. On this desktop that is a save dialog in the folder the last document went to (at first the user's
// Documents folder, the home folder while there is none), the file written safely and a snack bar that
// says where and offers to open it; a failed write says so. Tests install their own in its place.

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;

class CompartirArchivo {
public:
    virtual ~CompartirArchivo() = default;
    virtual QCoro::Task<> compartir(QWidget* contexto, QByteArray bytes, QString nombre) = 0;
};

// The one in use: the desktop's unless a test installed another (nullptr puts the desktop's back).
CompartirArchivo& compartirArchivo();
void instalarCompartir(CompartirArchivo* compartir);

class GuardarEnEscritorio : public CompartirArchivo {
public:
    // Asks where to save, starting at `propuesta`; none when the user cancelled. The file dialog
    // ("dialogoGuardar") unless replaced (tests answer without a modal window).
    using ElegirRuta = std::function<QCoro::Task<std::optional<QString>>(QWidget* contexto, QString propuesta)>;
    ElegirRuta elegirRuta;
    // Opens the saved file; empty: the system's viewer, through QDesktopServices.
    std::function<void(const QString& ruta)> abrir;

    GuardarEnEscritorio();
    QCoro::Task<> compartir(QWidget* contexto, QByteArray bytes, QString nombre) override;

    // <the folder last saved to>/<nombre> while that folder is there; else <Documents>/<nombre>, or
    // <home>/<nombre> while the Documents folder does not exist.
    static QString rutaPropuesta(const QString& nombre);
    // The save dialog itself, as elegirRuta starts it.
    static QCoro::Task<std::optional<QString>> dialogoGuardar(QWidget* contexto, QString propuesta);
};
