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
// A view that has something to put back after a failure (a busy button, a field it disabled) asks the
// result whether it is still there: `r.viva` holds after a completed and after a failed step alike.
//
// A free function, not a capturing lambda: the coroutine owns copies of its arguments.
//
// Some steps must end whatever becomes of the view that started them: a member's login the backend has
// just created still becomes his record, a picture stored for a form that closed meanwhile is deleted,
// a document under way is still shared. Such a step goes through esperarAunSinVista, which gives its value
// whether or not the view is still there, and the code after it touches the view only while `viva` holds:
//
//     auto r = co_await esperarAunSinVista(this, servicio.crear(datos), AvisoDeFallo::registro("Clase.crear"));
//     if (!r)
//         co_return; // it failed, and that was told as the AvisoDeFallo says
//     store.aplicar(*r); // what must follow the step: the Store, a clean-up, never the view
//     if (r.viva)
//         cerrar();
//
// A step nobody waits for (a picture to delete once no record holds it) is handed to dejarCorrer: it runs
// to its end on its own and is given no view to touch.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

struct AvisoDeFallo {
    enum class Forma { toast, registro, registroYToast };
    Forma forma = Forma::toast;
    // For a toast: its text, or the exception's own message when empty. For a log line: the
    // "Clase.metodo" it starts with.
    QString texto;
    // For registroYToast: the log line's "Clase.metodo"; `texto` is the toast.
    QString contexto;

    static AvisoDeFallo toast(QString mensaje = {}) { return {Forma::toast, std::move(mensaje), {}, {}}; }
    static AvisoDeFallo registro(QString contexto) { return {Forma::registro, std::move(contexto), {}, {}}; }
    // The reason goes to the log, the user reads the screen's own words.
    static AvisoDeFallo registroYToast(QString contexto, QString mensaje)
    {
        return {Forma::registroYToast, std::move(mensaje), std::move(contexto), {}};
    }
    // Decided by the failure itself: a step whose errors the user is told apart (a picture refused
    // with its reason, the backend's own words) names the way for each.
    static AvisoDeFallo segun(std::function<AvisoDeFallo(const std::exception&)> elegir)
    {
        AvisoDeFallo a;
        a.elegir = std::move(elegir);
        return a;
    }

    // When set, what `segun` was given; the fields above are then unused.
    std::function<AvisoDeFallo(const std::exception&)> elegir;
};

// Tells of `error` as `aviso` says: a toast on the view's window while it exists, else a log line.
void avisarFallo(QWidget* vista, const AvisoDeFallo& aviso, const std::exception& error);

// A step's value, when there is one, and whether the view still exists (after a completed and after a
// failed step alike).
template<class T>
struct ValorYVista {
    std::optional<T> valor;
    bool viva = false;

    explicit operator bool() const { return valor.has_value(); }
    const T& operator*() const { return *valor; }
    const T* operator->() const { return &*valor; }
};

// What an await from a view came to: the step's value when it completed and the view still exists.
template<class T>
struct EnVista : ValorYVista<T> {
};

template<>
struct EnVista<void> {
    bool hecha = false;
    bool viva = false;

    explicit operator bool() const { return hecha && viva; }
};

// What a step that outlives its view came to: its value whenever it completed, the view there or not;
// only while `viva` holds may the code after the step touch the view.
template<class T>
struct AunSinVista : ValorYVista<T> {
};

template<>
struct AunSinVista<void> {
    bool hecha = false;
    bool viva = false;

    explicit operator bool() const { return hecha; }
};

template<class T>
QCoro::Task<AunSinVista<T>> esperarAunSinVista(QWidget* vista, QCoro::Task<T> tarea, AvisoDeFallo aviso = {})
{
    QPointer<QWidget> guarda(vista);
    AunSinVista<T> r;
    try {
        T valor = co_await std::move(tarea);
        r.valor.emplace(std::move(valor));
    } catch (const std::exception& e) {
        avisarFallo(guarda.data(), aviso, e);
    }
    r.viva = !guarda.isNull();
    co_return r;
}

inline QCoro::Task<AunSinVista<void>> esperarAunSinVista(QWidget* vista, QCoro::Task<> tarea, AvisoDeFallo aviso = {})
{
    QPointer<QWidget> guarda(vista);
    AunSinVista<void> r;
    try {
        co_await std::move(tarea);
        r.hecha = true;
    } catch (const std::exception& e) {
        avisarFallo(guarda.data(), aviso, e);
    }
    r.viva = !guarda.isNull();
    co_return r;
}

// Built on esperarAunSinVista: the value is let go of when the view is gone.
template<class T>
QCoro::Task<EnVista<T>> esperarEnVista(QWidget* vista, QCoro::Task<T> tarea, AvisoDeFallo aviso = {})
{
    auto espera = esperarAunSinVista(vista, std::move(tarea), std::move(aviso));
    AunSinVista<T> r = co_await std::move(espera);
    EnVista<T> e;
    e.viva = r.viva;
    if (r.viva)
        e.valor = std::move(r.valor);
    co_return e;
}

// For a step without a value: true when it completed and the view still exists.
inline QCoro::Task<EnVista<void>> esperarEnVista(QWidget* vista, QCoro::Task<> tarea, AvisoDeFallo aviso = {})
{
    auto espera = esperarAunSinVista(vista, std::move(tarea), std::move(aviso));
    const AunSinVista<void> r = co_await std::move(espera);
    co_return EnVista<void>{r.hecha, r.viva};
}

// Lets `tarea` run to its end without anyone awaiting it; a failure is logged after `contexto`
// ("Clase.metodo"), never lost.
void dejarCorrer(QCoro::Task<> tarea, QString contexto);
