#pragma once

// The online catalogue: the card that fetches the business's public link, lets the owner choose how
// prices show on the page and shares the link, and the owner's section that holds it. The settings
// screen shows the same card. The clipboard and the URL launcher are hooks, so that tests read what
// would have been copied or opened.

#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class ClienteNube;
class CuentaService;
class QVBoxLayout;
class Segmented;

namespace catalogo_en_linea {
// Empty: the system clipboard and QDesktopServices::openUrl. Their outcomes are not looked at.
inline std::function<void(const QString&)> copiarTexto;
inline std::function<void(const QUrl&)> abrirEnlace;
} // namespace catalogo_en_linea

class CatalogoEnLinea : public QWidget {
    Q_OBJECT
public:
    enum class Estado { pendiente, fallido, listo };

    // Asks for the link at once. The backend client is the app's own while it is set up; `cuenta`
    // gives the business.
    explicit CatalogoEnLinea(CuentaService& cuenta, QWidget* parent = nullptr);

    Estado estado() const { return _estado; }
    QString enlace() const { return _enlace; }
    QString moneda() const { return _moneda; }
    // The choice on screen (null while the link is not there).
    Segmented* segmentos() const { return _segmentos; }

    // "Reintentar": a new link request, with the progress indicator meanwhile.
    QCoro::Task<> reintentar();
    // A segment was chosen: shown at once, then saved; a failed save puts the old option back.
    QCoro::Task<> _cambiarMoneda(QString moneda);
    void copiar();
    void enviarPorWhatsApp();
    void ver();

Q_SIGNALS:
    // After every rebuild.
    void cambiado();

private:
    QCoro::Task<> _cargar();
    void _reconstruir();
    QWidget* _vistaListo();
    QWidget* _vistaFallo();
    QWidget* _vistaPendiente();

    CuentaService& _cuenta;
    Estado _estado = Estado::pendiente;
    QString _enlace;
    QString _moneda;
    // Counts the link requests, so that only the newest one's answer is shown.
    int _peticion = 0;
    QVBoxLayout* _raiz = nullptr;
    QWidget* _contenido = nullptr;
    Segmented* _segmentos = nullptr;
};

// The owner's section "Catálogo en línea": the page header over the card, at most 720 wide.
class CatalogoEnLineaScreen : public QWidget {
    Q_OBJECT
public:
    explicit CatalogoEnLineaScreen(CuentaService& cuenta, QWidget* parent = nullptr);

    CatalogoEnLinea* tarjeta() const { return _tarjeta; }

private:
    CatalogoEnLinea* _tarjeta = nullptr;
};
