#pragma once

#include <QGroupBox>

// A group box that reports a mouse press anywhere on it, its title and the
// controls inside that do not take the press themselves included.
class ClickableGroupBox final : public QGroupBox {
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;

signals:
    // In the box's own coordinates.
    void mouseDown(int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
