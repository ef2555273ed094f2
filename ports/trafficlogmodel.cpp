#include "ports/trafficlogmodel.h"

#include <algorithm>
#include <climits>

TrafficLogModel::TrafficLogModel(const QString& heading, QObject* parent)
    : QAbstractListModel(parent), heading_(heading)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TrafficLogModel::flush);
}

void TrafficLogModel::insertTop(const char* label, std::span<const std::uint8_t> bytes)
{
    log_.insertTop(label, bytes);
    ++pendingTop_;
    rowsAdded();
}

void TrafficLogModel::insertTopText(const QString& text)
{
    log_.insertTopText(text);
    ++pendingTop_;
    rowsAdded();
}

void TrafficLogModel::appendText(const QString& text)
{
    log_.appendText(text);
    ++pendingBottom_;
    rowsAdded();
}

void TrafficLogModel::clear()
{
    timer_.stop();
    beginResetModel();
    log_.clear();
    pendingTop_ = pendingBottom_ = 0;
    endResetModel();
}

void TrafficLogModel::rowsAdded()
{
    if (interval_ <= 0)
        flush();
    else if (!timer_.isActive())
        timer_.start(interval_);
}

void TrafficLogModel::flush()
{
    timer_.stop();
    if (pendingTop_) {
        beginInsertRows(QModelIndex(), 0, static_cast<int>(pendingTop_ - 1));
        pendingTop_ = 0;
        endInsertRows();
    }
    if (pendingBottom_) {
        const int first = rowCount();
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(pendingBottom_ - 1));
        pendingBottom_ = 0;
        endInsertRows();
    }
}

void TrafficLogModel::setCoalesceInterval(int ms)
{
    interval_ = ms;
    if (interval_ <= 0)
        flush();
}

int TrafficLogModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const std::size_t announced = log_.size() - pendingTop_ - pendingBottom_;
    return static_cast<int>(std::min<std::size_t>(announced, INT_MAX));
}

QVariant TrafficLogModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.column() != 0 || index.row() < 0
        || index.row() >= rowCount())
        return {};
    return log_.rowText(static_cast<std::size_t>(index.row()) + pendingTop_);
}

QVariant TrafficLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return heading_;
    return QAbstractListModel::headerData(section, orientation, role);
}
