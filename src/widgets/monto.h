#pragma once

// How every amount of money is typed, and the bolívar line shown under dollar amounts.

#include "base/monto_logica.h"
#include "theme/t_texto_pintado.h"

#include <QLineEdit>
#include <QValidator>
#include <QWidget>

#include <optional>

class Tasa;

// The money rule on a line edit: every edit (typing, deleting, pasting, undo) goes through
// `MontoFormatter`, so the field always shows a whole amount and the caret ends after it. It remembers
// the field's last text, so each field has its own.
class ValidadorMonto : public QValidator {
    Q_OBJECT
public:
    explicit ValidadorMonto(QObject* parent = nullptr) : QValidator(parent) {}

    State validate(QString& texto, int& cursor) const override;
    void empezarCon(const QString& texto) { _anterior = texto; }

private:
    mutable QString _anterior = QStringLiteral("0,00");
};

// Puts the money rule and a numeric keyboard on any line edit and formats what it holds.
void montoFormatters(QLineEdit* campo);

// A money field: the amount as `formatearMonto` writes it, with its currency shown in front ("$ " or
// "Bs "), read back with `monto()` (that is, `leerMonto` of the text).
class CampoMonto : public QLineEdit {
    Q_OBJECT
public:
    explicit CampoMonto(double valor = 0, const QString& prefijo = QStringLiteral("$ "), QWidget* parent = nullptr);

    double monto() const { return leerMonto(text()); }
    void setMonto(double valor) { setText(formatearMonto(valor)); }

    QString prefijo() const { return _prefijo; }
    void setPrefijo(const QString& prefijo);

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void ajustarMargen();
    void ajustarAlto();

    QString _prefijo;
    // The height this field took for its type, above the theme's field height; none while it has that.
    int _altoPropio = 0;
};

// The bolívar equivalent of a dollar amount in muted semi-bold type ("Bs 1.234,56"), at `tasa` when it is
// given and above 0 (the rate an order stored), else at the day's rate. It follows the rate service it
// is given (`hoy`) itself, hidden or not, and takes no room at all while there is no rate or bolívar
// display is off.
class Bolivares : public QWidget {
    Q_OBJECT
public:
    Bolivares(const Tasa& hoy, double amountUsd, std::optional<double> tasa = std::nullopt, double fontSize = 12,
              Qt::Alignment textAlign = Qt::AlignLeft, QWidget* parent = nullptr);

    double amountUsd() const { return _usd; }
    void setAmountUsd(double usd);
    void setTasa(std::optional<double> tasa);

    // What it shows right now; none while it is hidden.
    std::optional<QString> texto() const { return _texto; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    void actualizar();

    const Tasa& _hoy;
    double _usd;
    std::optional<double> _tasa;
    Qt::Alignment _alineacion;
    std::optional<QString> _texto;
    // The text as the width cuts it: every repaint of the window paints it again.
    LineaCortada _cortado;
    bool _ocultadoPorMi = false;
};
