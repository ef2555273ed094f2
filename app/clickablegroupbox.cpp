/*
 * Reports the press in whole pixels before QGroupBox handles it as usual.
 */
#include "app/clickablegroupbox.h"

#include <QMouseEvent>

void ClickableGroupBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit mouseDown(at.x(), at.y());
    QGroupBox::mousePressEvent(event);
}
