#pragma once

// The pieces the shell is made of: the sidebar and its rows, the icon buttons of the bars, the top bar,
// the narrow app bar and the drawer. Each paints from the palette; none reads a service: the shell hands
// them their view data.

#include "shell/shell_logica.h"
#include "theme/t_texto_pintado.h"
#include "theme/t_theme.h"
#include "widgets/fila_tocable.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;
class TEtiqueta;

// One row of the sidebar: icon, title and, when its count is above 0, a badge.
class ShellFila : public FilaTocable {
    Q_OBJECT
public:
    explicit ShellFila(const FilaSidebar& fila, QWidget* parent = nullptr);
    const FilaSidebar& fila() const { return _fila; }
    void setFila(const FilaSidebar& fila);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FilaSidebar _fila;
    // The title as the row's width cuts it, in the idle and in the selected type (a cut line is kept for
    // one font): every hover and selection paints it again.
    LineaCortada _titulo[2];
};

class ShellSidebar : public QWidget {
    Q_OBJECT
public:
    // With `conCierre` it is the drawer's (280 wide).
    explicit ShellSidebar(bool conCierre, QWidget* parent = nullptr);
    void mostrar(const ContenidoSidebar& contenido);
    const ContenidoSidebar& contenido() const { return _contenido; }
    QList<ShellFila*> filas() const;
    ShellFila* fila(const QString& titulo) const;

Q_SIGNALS:
    void filaTocada(const FilaSidebar& fila);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool _conCierre;
    ContenidoSidebar _contenido;
    QWidget* _lista = nullptr;
    QVBoxLayout* _columnaLista = nullptr;
    QWidget* _pie = nullptr;
    QVBoxLayout* _columnaPie = nullptr;
};

// A round icon button in a palette role, with an optional count badge on `peligro`.
class BotonIcono : public FilaTocable {
    Q_OBJECT
public:
    BotonIcono(const QString& icono, double px, TColor color, const QString& tooltip, QWidget* parent = nullptr);
    void setIcono(const QString& icono, TColor color);
    void setInsignia(int cuenta);
    int insignia() const { return _insignia; }
    QString icono() const { return _icono; }
    TColor color() const { return _color; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void pulsado();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString _icono;
    double _px;
    TColor _color;
    int _insignia = 0;
};

// The buttons both bars carry: notifications (owner only), the cloud notice and the theme switch.
struct BotonesBarra {
    BotonIcono* alertas = nullptr;
    BotonIcono* nube = nullptr;
    BotonIcono* tema = nullptr;
};
BotonesBarra crearBotonesBarra(QWidget* parent);
// Shows the badge, the cloud notice for `estado` and the theme's icon.
void actualizarBotones(const BotonesBarra& b, bool vendedor, int notificacionesNuevas, const QString& estado);

// The cloud notice's dialog: "Cerrar", and "Reintentar", which closes it and runs `reintentar`.
void abrirAvisoNube(QWidget* contexto, const AvisoNube& aviso, std::function<void()> reintentar);

// The avatar: the brand-gradient circle with the user's first letter beside the name and second line.
class ShellAvatar : public QWidget {
    Q_OBJECT
public:
    explicit ShellAvatar(QWidget* parent = nullptr);
    void mostrar(const QString& usuario, const QString& segundaLinea);
    QString letra() const { return _letra; }

protected:
    void paintEvent(QPaintEvent*) override;
    QSize sizeHint() const override;

private:
    QString _letra;
    TEtiqueta* _nombre;
    TEtiqueta* _linea;
};

class ShellBarra : public QWidget {
    Q_OBJECT
public:
    explicit ShellBarra(QWidget* parent = nullptr);
    void mostrarSeccion(const Seccion& seccion);
    QStringList migas() const;
    BotonesBarra botones;
    ShellAvatar* avatar;

private:
    TEtiqueta* _grupo;
    TEtiqueta* _titulo;
};

class ShellBarraMovil : public QWidget {
    Q_OBJECT
public:
    explicit ShellBarraMovil(QWidget* parent = nullptr);
    void mostrarSeccion(const Seccion& seccion);
    QString titulo() const;
    BotonesBarra botones;
    BotonIcono* menu;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TEtiqueta* _titulo;
};

// The drawer of the narrow layout: a veil over the window with the sidebar at its left edge. A click on
// the veil or Escape closes it.
class ShellCajon : public QWidget {
    Q_OBJECT
public:
    explicit ShellCajon(QWidget* ventana);
    ShellSidebar* sidebar() const { return _sidebar; }
    void recolocar();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    ShellSidebar* _sidebar;
};
