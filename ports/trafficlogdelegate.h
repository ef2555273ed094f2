#pragma once

#include <QStyledItemDelegate>

// Paints a traffic log row as one plain line of text, clipped at the column's
// edge: the rows are long hex texts and a log repaints many times a second,
// so the style's eliding text layout is left out.
class TrafficLogDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
