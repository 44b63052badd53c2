/*
 * Builds the title and the XMP packet that go into a run report's PDF. The subject and keywords
 * take their verdict from RunVerdict, so they match the verdict drawn on the page. The document ID
 * is hashed from the program, the run's times, the customer and the reference; the dates and the
 * instance ID are made anew on each call.
 */
#include "app/ReportMetadata.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <cstdlib>

#include "run/record/JsonTime.h"
#include "run/record/RunVerdict.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

QString Q(const std::string& Text) {
    return QString::fromStdString(Text);
}

std::string ReportSubject(const TRunReport& Report) {
    return std::string("Bench test run: ") + VerdictWord(RunVerdict(Report).Kind) +
           (Report.Unit.empty() ? "" : ", unit " + Report.Unit) +
           (Report.Simulated ? ", on the simulated bench" : "");
}

std::string ReportKeywords(const TRunReport& Report) {
    std::string Keywords = std::string("run report, ") + VerdictWord(RunVerdict(Report).Kind);
    // An empty field is left out together with its comma, so no gaps show in the list.
    for (const std::string& Word :
         {Report.Plan.CustomerStr, Report.Plan.RefNumStr, Report.Unit, Report.Lab}) {
        Keywords += Word.empty() ? "" : ", " + Word;
    }
    return Keywords + (Report.Simulated ? ", simulated" : "");
}

}  // namespace

// The PDF writer's own title is set from this too, which keeps it equal to the one in the XMP.
std::string ReportTitle(const TRunReport& Report) {
    return "Run report " + LocalTimeText(Report.Ended);
}

// The XMP metadata PDF/A asks for: Qt 6.4 writes the title, the creating program, the dates,
// the producer and the PDF/A part of its own, but no author, subject, keywords or document ID.
// Its dates are taken as Qt takes those of the document's information, local time with its
// offset, so that the two agree.
QByteArray ReportXmp(const TRunReport& Report) {
    // Customer, unit and lab are free text and land both in elements and in quoted attributes, so
    // &, <, > and the double quote must be escaped.
    const auto Text = [](const std::string& Value) { return Q(Value).toHtmlEscaped(); };
    // The time of drawing, not of the run.
    const QDateTime Local = QDateTime::currentDateTime();
    // Seconds to minutes, signed. An offset of -12600 s gives -210, written "-03:30": the sign is
    // set apart and the hours and minutes come from the absolute value, else both would carry a
    // minus.
    const int Offset = Local.offsetFromUtc() / 60;
    const QString Now = Local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                        (Offset == 0 ? QStringLiteral("Z")
                                     : QStringLiteral("%1%2:%3")
                                           .arg(Offset < 0 ? '-' : '+')
                                           .arg(std::abs(Offset) / 60, 2, 10, QChar('0'))
                                           .arg(std::abs(Offset) % 60, 2, 10, QChar('0')));
    // The same report drawn again is the same document; each drawing an instance of its own.
    const QString Document =
        QUuid::createUuidV5(QUuid(), Q(Report.Program + "|" + JsonTimeText(Report.Started) + "|" +
                                       JsonTimeText(Report.Ended) + "|" + Report.Plan.CustomerStr +
                                       "|" + Report.Plan.RefNumStr))
            .toString(QUuid::WithoutBraces);
    // Random, so two drawings of one report share the document ID but differ here.
    const QString Instance = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The nine values go in through a single arg call, which replaces all the places in one pass:
    // a "%2" inside a customer's name stays as typed. Chained calls would fill it in. The
    // arguments' order must follow the numbers, and %5 serves all three dates.
    const QString Xmp =
        QStringLiteral(
            "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
            "<dc:format>application/pdf</dc:format>\n"
            "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
            "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
            "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%3</rdf:li></rdf:Alt>"
            "</dc:description>\n"
            "</rdf:Description>\n"
            "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
            "xmp:CreatorTool=\"%4\" xmp:CreateDate=\"%5\" xmp:ModifyDate=\"%5\" "
            "xmp:MetadataDate=\"%5\"/>\n"
            "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" "
            "pdf:Producer=\"Qt %6\" pdf:Keywords=\"%7\"/>\n"
            "<rdf:Description rdf:about=\"\" xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\" "
            "xmpMM:DocumentID=\"uuid:%8\" xmpMM:InstanceID=\"uuid:%9\"/>\n"
            "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" "
            "pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>\n"
            "</rdf:RDF>\n"
            "</x:xmpmeta>\n"
            "<?xpacket end='w'?>")
            .arg(Text(ReportTitle(Report)), Text(Report.Lab.empty() ? Report.Program : Report.Lab),
                 Text(ReportSubject(Report)), Text(Report.Program), Now, QString(qVersion()),
                 Text(ReportKeywords(Report)), Document, Instance);
    // The packet names no encoding, and XML without one is read as UTF-8.
    return Xmp.toUtf8();
}

}  // namespace quillon
