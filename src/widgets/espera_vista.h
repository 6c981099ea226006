#pragma once

// Awaiting from a view. A screen that awaits a service runs the step through esperarEnVista: after the
// await it gets the value only if the view still exists (a closed screen must not be touched), and a
// failure becomes the toast or the log line that the screen names instead of an exception escaping
// into the event loop. Records are looked up again by id after the await, never kept by reference.
//
//     auto r = co_await esperarEnVista(this, servicio.guardar(datos), AvisoDeFallo::toast());
//     if (!r)
//         co_return; // closed meanwhile, or it failed and the user has been told
//
// A free function, not a capturing lambda: the coroutine owns copies of its arguments.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <utility>

struct AvisoDeFallo {
    enum class Forma { toast, registro };
    Forma forma = Forma::toast;
    // For a toast: its text, or the exception's own message when empty. For a log line: the
    // "Clase.metodo" it starts with.
    QString texto;

    static AvisoDeFallo toast(QString mensaje = {}) { return {Forma::toast, std::move(mensaje)}; }
    static AvisoDeFallo registro(QString contexto) { return {Forma::registro, std::move(contexto)}; }
};

// Tells of `error` as `aviso` says: a toast on the view's window while it exists, else a log line.
void avisarFallo(QWidget* vista, const AvisoDeFallo& aviso, const std::exception& error);

template<class T>
QCoro::Task<std::optional<T>> esperarEnVista(QWidget* vista, QCoro::Task<T> tarea, AvisoDeFallo aviso = {})
{
    QPointer<QWidget> guarda(vista);
    std::optional<T> r;
    try {
        r.emplace(co_await std::move(tarea));
    } catch (const std::exception& e) {
        avisarFallo(guarda.data(), aviso, e);
        co_return std::nullopt;
    }
    if (!guarda)
        co_return std::nullopt;
    co_return r;
}

// For a step without a value: true when it completed and the view still exists.
inline QCoro::Task<bool> esperarEnVista(QWidget* vista, QCoro::Task<> tarea, AvisoDeFallo aviso = {})
{
    QPointer<QWidget> guarda(vista);
    try {
        co_await std::move(tarea);
    } catch (const std::exception& e) {
        avisarFallo(guarda.data(), aviso, e);
        co_return false;
    }
    co_return !guarda.isNull();
}
