#include "ports/trafficlogview.h"

#include "ports/trafficlogdelegate.h"
#include "ports/trafficlogmodel.h"

#include <QHeaderView>

TrafficLogView::TrafficLogView(const QString& heading, QWidget* parent)
    : QTableView(parent), model_(new TrafficLogModel(heading, this))
{
    setModel(model_);
    setItemDelegate(new TrafficLogDelegate(this));
    // Fixed row heights keep an insert from measuring the rows already held.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 2);
    rows->setMinimumSectionSize(1);
    QHeaderView* heads = horizontalHeader();
    heads->setStretchLastSection(true);
    heads->setSectionsClickable(false);
    heads->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::StyledPanel);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTextElideMode(Qt::ElideRight);
}

void appendDeviceRow(TrafficLogView* list, const QString& text)
{
    if (list)
        list->logModel()->appendText(text);
}
