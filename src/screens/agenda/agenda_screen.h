#pragma once

// The owner's section "Agenda": a week strip to pick a day, that day's tasks, the next pending tasks, and
// the task form.

#include "screens/agenda/agenda_logica.h"
#include "theme/t_texto_pintado.h"
#include "widgets/refresco.h"

#include <QAbstractButton>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <array>
#include <memory>
#include <vector>

class EmptyState;
class PageHeader;
class QVariantAnimation;
class QVBoxLayout;
class RelojApp;
class Store;
class TCard;
class TEtiqueta;

// One day of the week strip; its look blends over 180 ms when it becomes (or stops being) the chosen day.
class DiaChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit DiaChip(QWidget* parent = nullptr);
    void mostrar(const agenda::Chip& chip);
    const agenda::Chip& datos() const { return _chip; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    agenda::Chip _chip;
    double _eleccion = 0; // 0 not chosen … 1 chosen
    QVariantAnimation* _animacion = nullptr;
};

// One task: done box, title and note, priority dot, time (or date), delete. A tap elsewhere opens it.
class TareaFila : public QWidget {
    Q_OBJECT
public:
    // `conFecha`: the row says the task's day instead of its hour (the upcoming ones).
    TareaFila(Store& store, bool conFecha, std::function<void(const std::shared_ptr<Tarea>&)> alTocar,
              QWidget* parent = nullptr);
    void mostrar(const std::shared_ptr<Tarea>& tarea);
    const std::shared_ptr<Tarea>& tarea() const { return _tarea; }
    QAbstractButton* casilla() const { return _casilla; }
    QAbstractButton* botonEliminar() const { return _eliminar; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    Store& _store;
    std::function<void(const std::shared_ptr<Tarea>&)> _alTocar;
    std::shared_ptr<Tarea> _tarea;
    bool _conFecha = false;
    QAbstractButton* _casilla = nullptr;
    QAbstractButton* _eliminar = nullptr;
    // The title and the note as the row's width cuts them: every hover and tick paints them again.
    LineaCortada _titulo, _nota;
};

class AgendaScreen : public QWidget, public PantallaReiniciable {
    Q_OBJECT
public:
    AgendaScreen(Store& store, RelojApp& reloj, QWidget* parent = nullptr);

    // Coming back to the section opens on today, whatever week was picked before.
    void reiniciar() override;

    PageHeader* encabezado() const { return _encabezado; }
    Refresco* refresco() const { return _refresco; }
    const FechaHora& dia() const { return _dia; }
    void setDia(const FechaHora& dia);
    void semanaAnterior();
    void semanaSiguiente();
    TEtiqueta* etiquetaSemana() const { return _semana; }
    const std::array<DiaChip*, 7>& chips() const { return _chips; }
    TEtiqueta* tituloDia() const { return _tituloDia; }
    TEtiqueta* subtituloDia() const { return _subtituloDia; }
    QList<TareaFila*> filasDia() const;
    QList<TareaFila*> filasProximas() const;
    bool diaLibre() const;
    bool sinProximas() const;

    QCoro::Task<> _editar(std::shared_ptr<Tarea> tarea = nullptr);
    void recalcular();

private:
    void llenar(std::vector<TareaFila*>& filas, QVBoxLayout* columna, const Lista<Tarea>& tareas, bool conFecha);

    Store& _store;
    FechaHora _dia;
    PageHeader* _encabezado = nullptr;
    TEtiqueta* _semana = nullptr;
    std::array<DiaChip*, 7> _chips{};
    TEtiqueta* _tituloDia = nullptr;
    TEtiqueta* _subtituloDia = nullptr;
    QVBoxLayout* _columnaDia = nullptr;
    QWidget* _libre = nullptr;
    QVBoxLayout* _columnaProximas = nullptr;
    TEtiqueta* _nadaProximo = nullptr;
    std::vector<TareaFila*> _filasDia;
    std::vector<TareaFila*> _filasProximas;
    Refresco* _refresco = nullptr;
};
