#pragma once

// QCoro::waitFor (0.8) never returns when the task throws: its inner coroutine keeps the exception and
// the loop never quits. These wrappers catch it inside the awaited coroutine and throw it again here.

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace prueba {

template<class T>
QCoro::Task<> capturar(QCoro::Task<T> tarea, std::optional<T>* resultado, std::exception_ptr* error)
{
    try {
        resultado->emplace(co_await std::move(tarea));
    } catch (...) {
        *error = std::current_exception();
    }
}

inline QCoro::Task<> capturarVacio(QCoro::Task<> tarea, std::exception_ptr* error)
{
    try {
        co_await std::move(tarea);
    } catch (...) {
        *error = std::current_exception();
    }
}

template<class T>
T esperar(QCoro::Task<T>&& tarea)
{
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor(capturarVacio(std::move(tarea), &error));
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> resultado;
        QCoro::waitFor(capturar(std::move(tarea), &resultado, &error));
        if (error)
            std::rethrow_exception(error);
        return std::move(*resultado);
    }
}

} // namespace prueba
