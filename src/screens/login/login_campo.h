#pragma once

// A field of the login form: the stock line edit with a leading icon and its label floating, inside the
// field while it is empty and unfocused, on its upper edge otherwise. A password field shows "•" for every
// character while hidden and ends in an eye button that asks to show or hide it.

#include <QLineEdit>

class QToolButton;

class CampoLogin : public QLineEdit {
    Q_OBJECT
public:
    CampoLogin(const QString& etiqueta, const QString& icono, bool clave = false, QWidget* parent = nullptr);

    QString etiqueta() const { return _etiqueta; }
    bool esClave() const { return _ojo != nullptr; }
    // For a password field: whether it shows its text. The field does not flip itself; the eye asks.
    void setVerClave(bool ver);
    QToolButton* ojo() const { return _ojo; }

Q_SIGNALS:
    void ojoPulsado();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool flotando() const;
    void pintarOjo();

    QString _etiqueta;
    QString _icono;
    QToolButton* _ojo = nullptr;
    bool _ver = false;
};
