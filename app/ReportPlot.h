#pragma once

#include <QPainter>
#include <QRectF>
#include <cstdint>
#include <string>
#include <vector>

#include "run/files/ReportTrend.h"
#include "run/record/RunReport.h"

namespace quillon {

// The report's voltage plots, one per relay in use: the run's whole trend from its store, or
// without one from its statistics rows, drawn as the trend window draws it but on paper, with the
// band, the min/max envelope, readings out of the band in red at their value and the run's marks;
// the volt and the time axis as the PDF's own text around the picture.
class TReportPlots {
  public:
    // Reads the store or the statistics files Report names, beside it in Folder.
    TReportPlots(const TRunReport& Report, const std::string& Folder);

    // How many plots to draw: none when no row of the run could be read.
    int32_t Count() const;
    // The height in points a plot takes, its title and axes included.
    static double Height();
    // Draws the plot of relay Relay into Box, in points.
    void Draw(QPainter& Painter, const QRectF& Box, int32_t Relay) const;
    // What to say under the plots: what could not be read, how the marks are drawn, or in one
    // line that there is nothing to plot.
    std::vector<std::string> Notes() const;

  private:
    const TRunReport& Report_;
    TReportTrend Read_;
    const TStatsTrend& Trend_;
};

}  // namespace quillon
