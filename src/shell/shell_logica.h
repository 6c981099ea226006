#pragma once

// What the shell shows, worked out without a widget: the two fixed lists of sections, the current
// section and `irA`, the sidebar's rows with their group headers and badges, the breadcrumb, and the
// reading of the sync status for the cloud notice.

#include "screens/navegacion.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class CuentaService;
class Store;

// One section of the shell. The screen it shows is not part of the record: the shell keeps one factory per
// id (see AdminShell::registrarPantalla), so that the lists stay plain data the core can test. The title is
// only what the sidebar and the page header write.
struct Seccion {
    QString titulo;
    QString icono;
    QString iconoActivo;
    // Empty: no group (the sidebar puts no header, the breadcrumb reads "Tendalia").
    QString grupo;
    // What the screens ask for (screens/navegacion.h).
    IdSeccion id = IdSeccion::inicio;
};

// Built once, on first use, and never changed.
const std::vector<Seccion>& seccionesDueno();
const std::vector<Seccion>& seccionesVendedor();

// The owner's index of "Catálogo en línea": fixed, whether the sidebar lists it or not.
inline constexpr int kIndiceCatalogoEnLinea = 2;

// The index of the section `id`, or none when the list has no such section.
std::optional<int> indiceDe(const std::vector<Seccion>& lista, IdSeccion id);

// The current section: an index into the list in force. It is not saved; every start begins at 0.
class SeccionActual : public QObject {
    Q_OBJECT
public:
    explicit SeccionActual(QObject* parent = nullptr);

    int valor() const { return _valor; }
    // Emits cambio() only when the value changes.
    void fijar(int indice);

    // Whether a seller is signed in, which picks the list in force. The shell that shows the sections
    // installs it for its lifetime; without one the owner's list is in force. A shell that replaces
    // another may be built before the old one is gone, so only the installer's own release clears it.
    void instalarEsVendedor(const void* dueno, std::function<bool()> esVendedor);
    void soltarEsVendedor(const void* dueno);
    bool esVendedor() const { return _esVendedor && _esVendedor(); }

Q_SIGNALS:
    void cambio(int indice);

private:
    int _valor = 0;
    const void* _dueno = nullptr;
    std::function<bool()> _esVendedor;
};

SeccionActual& seccionActual();

// The list in force: the seller's while a seller is signed in, the owner's otherwise, read at each call.
const std::vector<Seccion>& secciones();

// The section that either list titles exactly `titulo` (accents and capitals count), or none: the one
// place a visible title is read back as a section.
std::optional<IdSeccion> idDeTitulo(const QString& titulo);

// Switches the shell to the section `id` in the list in force (what the screens' navigation does); a
// section the list does not hold changes nothing.
void irA(IdSeccion id);
// The same for the section titled `titulo`, as the user reads it; an unknown title changes nothing.
void irA(const QString& titulo);

// The index in force: the current value, or 0 when it is beyond the list.
int indiceEnVigor(int valor, const std::vector<Seccion>& lista);

// True when the online catalogue is offered: an account is open, it is not a seller's sign-in, not the
// demo account, and the backend client was set up.
bool mostrarCatalogoEnLinea(const CuentaService& cuenta, bool nubeLista);

// ---- Sidebar -------------------------------------------------------------------------------------------

struct FilaSidebar {
    enum class Tipo { seccion, reportar, salir };
    Tipo tipo = Tipo::seccion;
    // The section's index in the list in force (-1 for the two action rows).
    int indice = -1;
    QString titulo;
    QString icono;
    bool seleccionada = false;
    // 0: no badge.
    int insignia = 0;
    // The group header placed ahead of this row, in capitals; empty for none.
    QString encabezado;
    bool operator==(const FilaSidebar&) const = default;
};

struct ContenidoSidebar {
    std::vector<FilaSidebar> filas;
    // "Ajustes", "Reportar un problema", "Cerrar sesión", in that order, as present.
    std::vector<FilaSidebar> pie;
    // "<name> · vendedor" while a seller is signed in; empty for the owner.
    QString lineaVendedor;
};

struct DatosSidebar {
    bool vendedor = false;
    QString nombreVendedor;
    bool mostrarCatalogo = false;
    bool puedeReportar = false;
    int indice = 0;
    // Only read for the owner's list (see insigniaDe).
    int pedidosPendientes = 0;
    int alertas = 0;
};

ContenidoSidebar contenidoSidebar(const DatosSidebar& datos);

// The badge of the section `id`'s row (0: none): the orders waiting on the owner's "Órdenes", the alerts
// on his "Alertas"; a seller's rows carry none.
int insigniaDe(IdSeccion id, const DatosSidebar& datos);

// The figures the owner's badges show, read from the Store.
struct Insignias {
    int pedidosPendientes = 0;
    int alertas = 0;
    int notificacionesNuevas = 0;
};
Insignias insigniasDe(const Store& store);

// ---- Top bar, avatar and cloud notice -------------------------------------------------------------------

// Group (or "Tendalia") and title.
QStringList migas(const Seccion& seccion);

// The avatar's letter and second line.
QString letraAvatar(const QString& usuario);
QString segundaLineaAvatar(const QString& negocio, bool vendedor);

struct AvisoNube {
    enum class Tipo { ninguno, sinConexion, rechazado };
    Tipo tipo = Tipo::ninguno;
    QString titulo;
    QString texto;
    // The status without its first "error: ", shown below the text when the server refused.
    QString detalle;
};
AvisoNube avisoNube(const QString& estado);
