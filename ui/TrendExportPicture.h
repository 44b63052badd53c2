#pragma once

#include <QImage>
#include <QString>
#include <string>

#include "model/TrendData.h"
#include "ui/TrendGeometry.h"

namespace quillon {

// The title of an exported picture: "Customer: ACME   Reference: R-17   Started: 2027-01-02
// 08:54:14   Shown: 0:00:00 to 0:05:00"; facts the run has not are left out, and a log's picture
// names the log's file (LogName) in their place.
std::string TrendTitle(const TTrendFacts& Facts, const std::string& LogName,
                       const TTrendView& View);

// The picture Export PNG saves: Title in a row above Plot, the trend as drawn with its volt and
// time labels, and a row below it naming the axes.
QImage TrendExportPicture(const QImage& Plot, const QString& Title);

}  // namespace quillon
