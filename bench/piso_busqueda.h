#pragma once

// The floor both search benchmarks measure against: a bare substring filter over the same product names
// in a plain list, in a window of the app's size.

#include "data/models.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWidget>

struct PisoBusqueda {
    QWidget ventana;
    QLineEdit* campo;
    QListView* vista;
    QStringListModel modelo;
    QSortFilterProxyModel filtro;

    explicit PisoBusqueda(const Lista<Producto>& productos)
    {
        QStringList nombres;
        for (const auto& p : productos)
            nombres << p->nombre;
        modelo.setStringList(nombres);
        filtro.setSourceModel(&modelo);
        filtro.setFilterCaseSensitivity(Qt::CaseInsensitive);
        ventana.resize(1280, 800);
        auto* l = new QVBoxLayout(&ventana);
        campo = new QLineEdit(&ventana);
        vista = new QListView(&ventana);
        vista->setModel(&filtro);
        vista->setUniformItemSizes(true);
        l->addWidget(campo);
        l->addWidget(vista, 1);
        QObject::connect(campo, &QLineEdit::textChanged, &filtro, &QSortFilterProxyModel::setFilterFixedString);
        ventana.show();
        QCoreApplication::processEvents();
        vista->viewport()->repaint();
    }
    void escribir(const QString& t) { campo->setText(t); }
    QListView* lista() const { return vista; }
};
