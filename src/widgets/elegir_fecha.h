#pragma once

// "Seleccionar fecha" (or what the day is for): the month calendar every form picks a day with (invoice, goal, task, expense and
// debt dates), painted from the theme.

#include <QDate>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QCalendarWidget;

// A month calendar from `primero` to `ultimo` with `inicial` selected, headed by `ayuda` (what the day is
// for; "Seleccionar fecha" unless a form says more). None when it is closed without "Aceptar".
QCoro::Task<std::optional<QDate>> elegirFecha(QWidget* contexto, QDate inicial, QDate primero, QDate ultimo,
                                              QString ayuda = QStringLiteral("Seleccionar fecha"));

class SelectorFecha : public QWidget {
    Q_OBJECT
public:
    SelectorFecha(QDate inicial, QDate primero, QDate ultimo, QWidget* parent = nullptr);
    QCalendarWidget* calendario() const { return _calendario; }

Q_SIGNALS:
    void elegida(const QDate& dia);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void pintarCalendario();

    QCalendarWidget* _calendario;
};
