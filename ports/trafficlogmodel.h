#pragma once

#include "ports/trafficlog.h"

#include <QAbstractListModel>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <span>

// One traffic log as a one-column list model. Writes reach the rows at once
// (Save and readers of log() see them immediately); views learn of new rows a
// moment later, many rows in one notification, so a fast stream of traffic
// costs the views little. rowCount() is always the count announced to views.
class TrafficLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kDefaultCoalesceMs = 50;

    explicit TrafficLogModel(const QString& heading, QObject* parent = nullptr);

    // Row on top: label (a literal with static lifetime) and message bytes.
    void insertTop(const char* label, std::span<const std::uint8_t> bytes);
    void insertTopText(const QString& text);
    // Row at the bottom (the Windows back end's device rows).
    void appendText(const QString& text);
    // Removes every row, at once for views too.
    void clear();

    const TrafficLog& log() const { return log_; }
    const QString& heading() const { return heading_; }

    // Tells views about every row not yet announced, now.
    void flush();
    // How long new rows wait before views are told; 0 tells them at once.
    void setCoalesceInterval(int ms);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void rowsAdded();

    TrafficLog log_;
    QString heading_;
    QTimer timer_;
    std::size_t pendingTop_ = 0;     // rows 0..pendingTop_-1 of log_ not yet announced
    std::size_t pendingBottom_ = 0;  // the last pendingBottom_ rows of log_ not yet announced
    int interval_ = kDefaultCoalesceMs;
};
