#pragma once

// The painted parts of the login screen: the brand panel of the wide layout with its pills, and the main
// button with its gradient and its spinner.

#include <QAbstractButton>
#include <QWidget>

class QVariantAnimation;

// A pill of the brand panel: white at a low opacity with a faint white outline, on `barra`.
class PildoraLogin : public QWidget {
    Q_OBJECT
public:
    explicit PildoraLogin(const QString& texto, QWidget* parent = nullptr);
    QString texto() const { return _texto; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString _texto;
};

// The left half of the wide layout: `barra` with two large faint circles cut by its edges, the logo at
// the top and the headline, the text and the pills at the foot.
class PanelLogin : public QWidget {
    Q_OBJECT
public:
    explicit PanelLogin(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// The form's main button: full width, the aqua gradient, its label or, while busy, a spinner; disabled
// while busy.
class BotonLogin : public QAbstractButton {
    Q_OBJECT
public:
    explicit BotonLogin(QWidget* parent = nullptr);

    void setOcupado(bool ocupado);
    bool ocupado() const { return _ocupado; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool _ocupado = false;
    double _giro = 0;
    QVariantAnimation* _animacion = nullptr;
};
