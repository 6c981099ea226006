#pragma once

#include "data/fecha.h"
#include "data/tasa_vigente.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

// The day's dollar rate, in bolívares per dollar: fetched from the rate service, cached in the
// preferences so the app starts with a rate even offline, refreshed once it is more than an hour old.
// It also remembers whether the user wants bolívar amounts shown.
class Tasa : public QObject, public TasaVigente {
    Q_OBJECT
public:
    // The app's instance, built on first use. Tests build their own and install it for their duration;
    // the destructor uninstalls it.
    static Tasa& i();
    static void instalar(Tasa* tasa);

    explicit Tasa(QObject* parent = nullptr);
    ~Tasa() override;

    // `actual` (from TasaVigente) is what the record getters divide bolívar amounts by; this service
    // keeps it in step with valor().

    std::optional<double> valor() const { return _valor; }
    // Keeps `actual` in step.
    void setValor(std::optional<double> valor);

    std::optional<FechaHora> actualizada; // when the source says the rate was published
    QString fuente;                       // the source's own words about the rate
    bool verBolivares = true;
    bool cargando = false;               // a fetch is running
    std::optional<FechaHora> consultada; // local time of the last successful fetch

    // Restores the cached rate, refreshes it when due and starts the hourly check. Without `consultar`
    // the refresh is left to the caller (start-up asks once the window has painted: setting up the first
    // request costs the first frame several milliseconds).
    QCoro::Task<> iniciar(bool consultar = true);
    // Fetches only when there is no rate or the last fetch is more than an hour old.
    QCoro::Task<> actualizarSiHaceFalta();
    // Fetches now; true when a new rate was stored. A call while a fetch runs gives false at once.
    QCoro::Task<bool> actualizar();
    QCoro::Task<> mostrarBolivares(bool valor);

    // Emits the change notice.
    void notifyListeners() { Q_EMIT cambio(); }

    // Where the rate service lives and how long a whole fetch may take; tests point them elsewhere.
    QString urlBase;
    std::chrono::milliseconds limiteConsulta{20000};
    // Aborts the request in flight, so that its awaiting steps end now instead of staying suspended
    // when the event loop stops (the app quits while the service is still answering).
    void cancelarConsulta();

    // Runs actualizarSiHaceFalta on every tick once iniciar has started it.
    QTimer revisionHoraria;

Q_SIGNALS:
    void cambio();

private:
    QCoro::Task<bool> _consultar();
    void _leerPreferencias();
    QString _guardar() const;

    std::optional<double> _valor;
    QNetworkAccessManager* _red = nullptr;
};

// Whether `x` can be the day's rate, in bolívares per dollar: finite, at least one cent (a smaller rate
// shows as "Bs 0,00" and turns every bolívar amount into an absurd number of dollars) and at most the
// largest amount a money field holds. The rate service's replies and the cached rate are taken only
// within it, and so are the rates that turn a typed bolívar amount into dollars.
inline constexpr double tasaMinima = 0.01;
bool tasaAceptable(double x);

// A bolívar amount: "Bs 1.234,50", "−Bs 2,00".
QString fmtBs(double x);

// The bolívar text of a dollar amount at `tasa` (when given and above 0, such as the rate an order
// stored) or else at `hoy`'s rate; none while no rate is known or `hoy`'s bolívar display is off. The rate
// is handed in: a view shows the bolívars of the rate it was given, never the app's service behind it.
std::optional<QString> enBs(const Tasa& hoy, double usd, std::optional<double> tasa = {});
