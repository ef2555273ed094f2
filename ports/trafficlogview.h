#pragma once

#include <QTableView>
#include <QString>

class TrafficLogModel;

// A traffic log on screen: one column headed by the log's heading, fixed row
// heights, single selection, no horizontal scroll bar, a vertical one when
// needed. The view owns its model; the ports window writes rows through it.
class TrafficLogView : public QTableView {
    Q_OBJECT
public:
    explicit TrafficLogView(const QString& heading, QWidget* parent = nullptr);

    TrafficLogModel* logModel() const { return model_; }

private:
    TrafficLogModel* model_;
};

// A Windows-style device's row: at the bottom of its log, when it has one.
void appendDeviceRow(TrafficLogView* list, const QString& text);
