#include "widgets/dialogo_archivo.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include <coroutine>

namespace {

class EsperaDialogo {
public:
    explicit EsperaDialogo(QDialog* dialogo) : _dialogo(dialogo) {}

    bool await_ready() const { return !_dialogo; }

    void await_suspend(std::coroutine_handle<> h)
    {
        // Not QCoro's wait on a signal: it resumes through a call queued on the dialog itself, which
        // is dropped when the dialog is deleted first, and the task would then wait forever.
        auto reanudar = [this, h](int resultado) {
            QObject::disconnect(_fin);
            QObject::disconnect(_destruido);
            _resultado = resultado;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
        };
        _fin = QObject::connect(_dialogo, &QDialog::finished, reanudar);
        _destruido = QObject::connect(_dialogo, &QObject::destroyed, [reanudar] { reanudar(QDialog::Rejected); });
    }

    int await_resume() const { return _resultado; }

private:
    QPointer<QDialog> _dialogo;
    int _resultado = QDialog::Rejected;
    QMetaObject::Connection _fin;
    QMetaObject::Connection _destruido;
};

// While the dialog is open, the window under it cannot be used; when that window is brought to the
// front all the same (a click on it, a raise by some other program), the dialog comes back above it.
// Without a window manager that keeps a dialog over its window, it would stay hidden behind a window
// that ignores every click.
class DialogoEncima : public QObject {
public:
    DialogoEncima(QDialog* dialogo, QWidget* ventana) : QObject(dialogo), _dialogo(dialogo)
    {
        if (ventana)
            ventana->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate && _dialogo && _dialogo->isVisible()) {
            _dialogo->raise();
            _dialogo->activateWindow();
        }
        return false;
    }

private:
    QPointer<QDialog> _dialogo;
};

} // namespace

QCoro::Task<int> esperarDialogo(QDialog* dialogo) { co_return co_await EsperaDialogo(dialogo); }

QString carpetaDelUsuario(QStandardPaths::StandardLocation tipo)
{
    const QString carpeta = QStandardPaths::writableLocation(tipo);
    if (!carpeta.isEmpty() && QFileInfo(carpeta).isDir())
        return carpeta;
    return QDir::homePath();
}

QCoro::Task<std::optional<QString>> elegirArchivo(QFileDialog* dialogo)
{
    QPointer<QFileDialog> d(dialogo);
    if (!d)
        co_return std::nullopt;
    QPointer<QWidget> ventana = d->parentWidget() ? d->parentWidget()->window() : nullptr;
    QPointer<QWidget> foco = ventana ? ventana->focusWidget() : nullptr;
    // Read after the answer: a dialog that deleted itself on close would be gone by then.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    new DialogoEncima(d, ventana);
    d->open();
    const int resultado = co_await esperarDialogo(d);
    const QStringList elegidos = d ? d->selectedFiles() : QStringList();
    if (d)
        d->deleteLater();
    // The keyboard goes back to the window the dialog covered, where it was: a window manager does
    // that when a dialog closes, but without one the keys would go nowhere, and the next click would
    // first have to bring the window back.
    if (ventana && ventana->isVisible() && !QApplication::activePopupWidget()) {
        ventana->activateWindow();
        if (foco && foco->isVisible() && foco->window() == ventana)
            foco->setFocus(Qt::ActiveWindowFocusReason);
    }
    if (resultado != QDialog::Accepted || elegidos.isEmpty() || elegidos.first().isEmpty())
        co_return std::nullopt;
    co_return elegidos.first();
}
