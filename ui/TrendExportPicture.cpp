/*
 * Composes the picture of an exported trend and the title line over it. The title is joined from
 * the facts that are set, or the log's name, and the view's times. The plot is copied pixel for
 * pixel between a title strip above and a caption strip below, so neither text covers it.
 */
#include "ui/TrendExportPicture.h"

#include <QPainter>
#include <array>
#include <cstdio>

#include "ui/TrendPicture.h"

namespace quillon {

namespace {

constexpr int32_t kTitleHeight = 26;
constexpr int32_t kCaptionHeight = 20;
constexpr int32_t kTitleFontPixels = 13;
constexpr int32_t kCaptionFontPixels = 11;
constexpr int32_t kMargin = 6;

std::string TimeText(const TLocalTime& T) {
    std::array<char, 32> Text{};
    std::snprintf(Text.data(), Text.size(), "%04d-%02d-%02d %02d:%02d:%02d", T.Year, T.Month, T.Day,
                  T.Hour, T.Minute, T.Second);
    return Text.data();
}

}  // namespace

std::string TrendTitle(const TTrendFacts& Facts, const std::string& LogName,
                       const TTrendView& View) {
    std::string Title;
    const auto Add = [&Title](const std::string& Name, const std::string& Value) {
        // An empty value adds neither its name nor a separator, so the title has no gaps.
        if (!Value.empty()) {
            Title += (Title.empty() ? "" : "   ") + Name + ": " + Value;
        }
    };
    if (!LogName.empty()) {
        Add("Log", LogName);
    } else {
        Add("Customer", Facts.Customer);
        Add("Reference", Facts.Reference);
        Add("Started", Facts.Started ? TimeText(*Facts.Started) : "");
    }
    // A tenth of the span: decimals only for a view of seconds.
    const double Step = View.SpanSecs / 10;
    // A 5 s view from the start steps by 0.5 s and reads 0:00:00.0 to 0:00:05.0.
    Add("Shown", RunTimeText(View.FromSecs, Step) + " to " +
                     RunTimeText(View.FromSecs + View.SpanSecs, Step));
    return Title;
}

QImage TrendExportPicture(const QImage& Plot, const QString& Title) {
    QImage Image(Plot.width(), kTitleHeight + Plot.height() + kCaptionHeight, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the two strips need this fill.
    Image.fill(kTrendBackground);
    QPainter Painter(&Image);
    Painter.drawImage(0, kTitleHeight, Plot);
    QFont Font = Painter.font();
    Font.setPixelSize(kTitleFontPixels);
    Font.setBold(true);
    Painter.setFont(Font);
    Painter.setPen(QColor::fromRgb(kTrendTitle));
    Painter.drawText(QRect(kMargin, 0, Image.width() - 2 * kMargin, kTitleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, Title);
    Font.setPixelSize(kCaptionFontPixels);
    // The same font object served the title, so its bold has to be taken off.
    Font.setBold(false);
    Painter.setFont(Font);
    Painter.setPen(QColor::fromRgb(kTrendVoltLabel));
    Painter.drawText(
        QRect(kMargin, kTitleHeight + Plot.height(), Image.width() - 2 * kMargin, kCaptionHeight),
        Qt::AlignCenter,
        QStringLiteral("Run time (h:mm:ss) across; each lane in volts (V), its band shaded"));
    return Image;
}

}  // namespace quillon
