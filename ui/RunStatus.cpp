#include "ui/RunStatus.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "support/TheseUtils.h"

namespace quillon {

namespace {

// Walks a date or time format and hands each run of the field letter outside quoted text to
// edit, with the text so far, the run's start and the position after it; edit returns where
// the walk goes on. Everything else is copied.
template <typename TEdit>
QString EditFields(const QString& format, QChar letter, TEdit edit) {
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        if (ch == u'\'') {
            quoted = !quoted;
        } else if (!quoted && ch == letter) {
            qsizetype next = i;
            while (next < format.size() && format[next] == letter) {
                ++next;
            }
            i = edit(result, i, next) - 1;
            continue;
        }
        result += ch;
    }
    return result;
}

// The time-zone field, with the brackets or the blank that set it apart; quoted text is kept.
QString WithoutTimeZone(const QString& format) {
    return EditFields(format, u't', [&format](QString& result, qsizetype, qsizetype next) {
        if (result.endsWith(u'(') && next < format.size() && format[next] == u')') {
            result.chop(1);
            ++next;
        }
        if (!result.isEmpty() && result.back().isSpace()) {
            while (!result.isEmpty() && result.back().isSpace()) {
                result.chop(1);
            }
        } else {
            while (next < format.size() && format[next].isSpace()) {
                ++next;
            }
        }
        return next;
    });
}

// The clock's reading plus secs, as a plain date and time: no zone, no daylight saving jump.
QDateTime AddSecs(const QDateTime& base, double secs) {
    return base.addMSecs(static_cast<qint64>(std::llround(secs * 1000.0)));
}

}  // namespace

QString MakeDateTimeFormat(const QLocale& locale) {
    return WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)) + " @ " +
           WithFourDigitYear(locale.dateFormat(QLocale::ShortFormat));
}

QString WithFourDigitYear(const QString& format) {
    return EditFields(format, u'y', [&format](QString& result, qsizetype start, qsizetype next) {
        // 12/15/26 could be 1926 as well as 2026.
        result += next - start == 2 ? QStringLiteral("yyyy") : format.mid(start, next - start);
        return next;
    });
}

QString WithAsciiDigits(const QString& text) {
    QString result;
    // By code point: some scripts' digits (Chakma, Adlam) lie beyond 16 bits.
    for (const char32_t code : text.toUcs4()) {
        // Marks that only steer the direction of the text around them: left-to-right,
        // right-to-left, Arabic letter, and the embeddings and isolates.
        const bool directionMark = code == 0x200E || code == 0x200F || code == 0x061C ||
                                   (code >= 0x202A && code <= 0x202E) ||
                                   (code >= 0x2066 && code <= 0x2069);
        if (directionMark) {
            continue;
        }
        if (QChar::isDigit(code)) {
            result += QChar(u'0' + QChar::digitValue(code));
        } else {
            result += QString::fromUcs4(&code, 1);
        }
    }
    return result;
}

std::string LogDateText(const QLocale& locale, int32_t year, int32_t month, int32_t day) {
    const QString format = WithFourDigitYear(locale.dateFormat(QLocale::ShortFormat));
    return WithAsciiDigits(locale.toString(QDate(year, month, day), format)).toStdString();
}

QString CountdownText(int32_t overallLeftSecs) {
    return "Overall Left: " + QString::fromStdString(SecsToStr(overallLeftSecs, sfShortest));
}

TDoneTexts DoneTexts(const TLocalTime& now, int32_t repeatCycleSecs, double cycleSecs,
                     int32_t countdownTotalSecs, double overallSecs, const QString& dateTimeFormat,
                     const QLocale& locale) {
    const QDateTime base(QDate(now.Year, now.Month, now.Day),
                         QTime(now.Hour, now.Minute, now.Second, now.Millisecond), Qt::UTC);
    const QDateTime cycleEnd = AddSecs(base, repeatCycleSecs - cycleSecs);
    const QDateTime runEnd = AddSecs(base, countdownTotalSecs - overallSecs);
    return {"Cycle Done: " + WithAsciiDigits(locale.toString(cycleEnd, dateTimeFormat)),
            "Overall Done: " + WithAsciiDigits(locale.toString(runEnd, dateTimeFormat))};
}

QString ViewLabelText(int32_t viewCycles) {
    return viewCycles == 1 ? QString("View 1 cycle")
                           : "View " + QString::number(viewCycles) + " cycles";
}

int32_t ViewTrackMax(int32_t countdownTotalSecs, int32_t repeatCycleSecs) {
    return repeatCycleSecs > 0 ? countdownTotalSecs / repeatCycleSecs : 0;
}

}  // namespace quillon
